// --check on the bulletins of an AFTERMAIL run: their names and whether the run may write them.
#include <string>

#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "driver/startup.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/staged.h"

namespace check {

namespace {

// The location that the runtime errors of creating the bulletins name.
constexpr char kBeginBulletins[] = "BeginBulletins";

// How the bulletin argument becomes the bulletins' names, where that is not plain to see.
void SayBulletinNames(Check* c, const BulletinNames& names) {
  // `given` is the argument as the run uses it. The branches below sort it by where its first "."
  // falls, and the common case, a name without one, needs no remark.
  const std::string given = c->words.bulletinArgument.str();
  const std::size_t dot = given.find('.');
  const std::size_t lastSeparator = given.find_last_of("\\/");
  // `bulletinAsTyped` keeps the word as it was entered, so a difference here comes from the
  // upper-casing.
  if (given != c->bulletinAsTyped)
    Say(c, Level::kNote,
        "the bulletin name " + c->bulletinAsTyped + " is upper-cased, as on DOS: " + given);
  if (given.empty()) {
    Say(c, Level::kNote, "no bulletin is named: the bulletins are TaBuL and TaBuL.CBS");
  } else if (dot == 0) {
    // A warning and not a note, because nothing of the name asked for is left in the bulletins'
    // names.
    Say(c, Level::kWarning,
        "the bulletin name " + given + " begins with \".\": the bulletins are TaBuL and TaBuL.CBS");
  } else if (dot != std::string::npos && lastSeparator != std::string::npos &&
             dot < lastSeparator) {
    // In C:\NEWS.DIR\TABUL the first "." is at index 7 and the last separator at 11, so the cut
    // loses the rest of the folder and the file name. Both results are shown since they land in
    // another place than asked.
    Say(c, Level::kWarning,
        "the bulletin name " + given +
            " is cut at its first \".\", which falls in a folder name: " + "the bulletins are " +
            names.plain.str() + " and " + names.colour.str());
  } else if (dot != std::string::npos) {
    // For NEWS.TXT the "." is at index 4 with no separator after it: only the extension is lost,
    // so a note is enough.
    Say(c, Level::kNote,
        "the bulletin name " + given + " is cut at its first \".\": " + names.plain.str());
  }
}

void CheckBulletin(Check* c, const DosText& name) {
  bool willCreate = false;
  int code = kDosOk;
  // WhyNotWritable returns the reason, empty if there is none, and also sets whether the file
  // would be new and the DOS error code that the quoted runtime error shows.
  const std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (!why.empty()) {
    Say(c, Level::kProblem,
        "bulletin " + name.str() + ": " + why + "; the run stops with " +
            RuntimeErrorStop(code, kBeginBulletins));
    return;
  }
  TellCaseVariants(c, "bulletin " + name.str(), name, false);
  Say(c, Level::kOk,
      "bulletin: " + WithHost(name) + (willCreate ? ", new; " : ", there; ") + c->user +
          (willCreate ? " may create it" : " may replace it"));
  // The line above speaks of the bulletin itself; this asks where the report can wait until the
  // run is complete. Having no place at all stops the run and is tested first; waiting in the
  // host's temporary folder is only a note.
  if (StagedHasNowhereToWait(name))
    Say(c, Level::kProblem,
        "bulletin " + name.str() + ": its folder takes no new file, and the host's folder for " +
            "temporary files takes none either; the run stops with " +
            RuntimeErrorStop(kDosAccessDenied, kBeginBulletins));
  else if (StagedWaitsElsewhere(name))
    Say(c, Level::kNote,
        "bulletin " + name.str() + ": its folder takes no new file, so the report waits in a " +
            "temporary file of the host's and is copied into the bulletin at the end of a " +
            "complete run");
}

}  // namespace

void CheckBulletins(Check* c) {
  const BulletinNames names = NameBulletins(c->words.bulletinArgument);
  SayBulletinNames(c, names);
  // The plain name is enough for both bulletins, because the drive keeps a flag for them and not a
  // count.
  UseDrive(c, names.plain, Use::kBulletins);
  CheckBulletin(c, names.plain);
  CheckBulletin(c, names.colour);
}

}  // namespace check
