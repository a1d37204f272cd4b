// --check on the GT home: GTPATH, the folder it leads to, GT.CNF and the error log.
#include <string>

#include "base/error_log.h"
#include "base/file_exists.h"
#include "colours/colour_config.h"
#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "driver/startup.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/dosfs/entry_looks.h"
#include "platform/dosfs/files.h"

namespace check {

namespace {

// Checks the GT home in stages and turns each outcome into a finding on the shared Check.
// CheckGtHome fills c->gtPath first, because the folder check, the GT.CNF check and CheckErrorLog
// all join their file names to it. An unset GTPATH or an unreachable folder ends CheckGtHome
// early, before the mail checks. OpenHomeFile opens a file by the run's own rules and leaves the
// wording of a failure to SayUnopened.
constexpr char kNothingChecked[] = ", and nothing in the GT home can be checked";

// A drive variable that names the GT home itself rather than the drive is a common slip.
std::string NamedOneLevelDown(const DosText& gtPath) {
  // DriveOf gives 0 for a host path. The name built from that 0 is not looked up, because the
  // letter is tested before FileExists.
  const char letter = DriveOf(gtPath);
  const std::string config = std::string(1, letter) + ":\\" + kConfigFileName;
  if (!letter || !FileExists(config)) return "";
  return std::string(" (the folder of drive ") + letter + ": holds " + kConfigFileName +
         " itself: should " + DriveVariable(letter) + " name the folder above it?)";
}

// The folder GTPATH leads to: false, with the finding said, when the run would stop there.
bool CheckGtHomeFolder(Check* c, const std::string& gtEnvironment) {
  const DosText config = Join(c->gtPath, kConfigFileName);
  // The look is for GT.CNF inside the folder, so a missing folder shows up as trouble on the way.
  // A missing GT.CNF is a different trouble and passes here; CheckConfigFile reports it.
  const EntryLook home = LookForEntry(config);
  if (home.trouble == Trouble::kFolderOnTheWay || home.trouble == Trouble::kNameTooLong) {
    Say(c, Level::kProblem,
        "GTPATH " + gtEnvironment + " leads to no folder: " + WhyNotThere(config) +
            NamedOneLevelDown(c->gtPath) + "; the run stops with " + MissingFileStop(config) +
            kNothingChecked);
    return false;
  }
  Say(c, Level::kOk,
      "GTPATH " + gtEnvironment + ": the GT home folder is " +
          (home.folder.empty() ? "the current folder" : home.folder));
  // The last character is cut off for the comparison. CheckGtHome has already returned on an empty
  // gtPath, so size() - 1 cannot wrap round.
  TellCaseVariants(c, "GTPATH", c->gtPath.view().substr(0, c->gtPath.size() - 1), false);
  return true;
}

void CheckConfigFile(Check* c) {
  const DosText config = Join(c->gtPath, kConfigFileName);
  TextFile file;
  // OpenHomeFile has already said why the open failed; another finding here would report it twice.
  if (!OpenHomeFile(c, std::string(kConfigFileName) + " " + config.str(), config, true, &file))
    return;
  (void)TextClose(&file);  // only opened, to word the open's failure
  ReportColours colours;
  // A file that opens can still fail on reading, so the colours are read as well. Only the outcome
  // counts; the values are dropped.
  if (TryReadColours(c->gtPath, &colours) != kDosOk) {
    Say(c, Level::kProblem,
        "reading " + std::string(kConfigFileName) + " " + config.str() +
            " fails; the run stops with " + FileErrorStop(config));
    return;
  }
  Say(c, Level::kOk, std::string(kConfigFileName) + ": " + WithHost(config));
}

}  // namespace

void SayUnopened(Check* c, const std::string& label, const DosText& name, const RunStop& stop) {
  // An entry that cannot be found is explained by the lookup, even when the stop is of another
  // kind. Only an entry that is there is asked why it cannot be read.
  const std::string why = stop.kind == StopKind::kMissingFile || !FileExists(name)
                              ? WhyNotThere(name)
                              : WhyUnreadable(name, c->user);
  Say(c, Level::kProblem, label + ": " + why + "; the run stops with " + StopText(stop));
}

bool OpenHomeFile(Check* c, const std::string& label, const DosText& name, bool checkedFirst,
                  TextFile* file) {
  // On success the file stays open and the caller has to close it, as CheckConfigFile does.
  const RunStop stop = OpenAsTheRunDoes(file, name, checkedFirst);
  if (stop.kind != StopKind::kNone) {
    SayUnopened(c, label, name, stop);
    return false;
  }
  TellCaseVariants(c, label, name, true);
  return true;
}

void CheckGtHome(Check* c) {
  const std::string gtEnvironment = EnvironmentGet("GTPATH");
  c->gtPath = GtHomeOf(gtEnvironment);
  if (c->gtPath.empty()) {
    Say(c, Level::kProblem,
        "GTPATH is not set; the run stops with " + Quoted(std::string(kSetGtPath) + kProgramTitle) +
            kNothingChecked);
    return;
  }
  // This comes before the folder check, so the drive is handed on even when that check ends the
  // function.
  UseDrive(c, c->gtPath, Use::kGtHome);
  if (!CheckGtHomeFolder(c, gtEnvironment)) return;
  c->gtHomeFound = true;
  CheckConfigFile(c);
  if (c->wordsValid) CheckRoutingAreas(c);
  CheckNetmail(c);
  SayAreasInPlace(c);
  if (c->afterMail) CheckUnmarked(c);
}

void CheckErrorLog(Check* c) {
  const DosText name = Join(c->gtPath, kErrorLogName);
  bool willCreate = false;
  int code = kDosOk;
  std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  // An empty reason means the log could be written. Otherwise the finding is only a warning, since
  // it matters just when a run stops with something to log.
  if (why.empty())
    Say(c, Level::kOk,
        "error log: " + WithHost(name) + (willCreate ? ", not there yet; " : ", there; ") +
            c->user + (willCreate ? " may create it" : " may add to it"));
  else
    Say(c, Level::kWarning,
        "error log " + name.str() + ": " + why +
            "; a stop that logs would end with no message on the screen");
}

}  // namespace check
