// Saying what --check found: the findings, their counts and the run's stops as it quotes them.
#include "driver/check_findings.h"

#include "base/error_log.h"
#include "base/stops.h"
#include "driver/check_reasons.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/host/host_fs.h"
#include "platform/run/process.h"

namespace check {

namespace {

// Beyond this many findings about single areas the rest are only counted: a board whose
// drive is missing would otherwise bury the cause under thousands of alike lines.
constexpr int kAreaLinesShown = 30;

// kOk and kNote leave both counts alone, so neither has a part in the exit code.
void Count(Check* c, Level level) {
  if (level == Level::kWarning) ++c->warnings;
  if (level == Level::kProblem) ++c->problems;
}

}  // namespace

// The drive lines and the body have separate lists but share the counts, so a problem weighs the
// same in either.
void Say(Check* c, std::vector<Finding>* to, Level level, const std::string& text) {
  to->push_back(Finding{level, text});
  Count(c, level);
}

void Say(Check* c, Level level, const std::string& text) {
  Say(c, &c->findings, level, text);
}

void SayArea(Check* c, Level level, const std::string& text) {
  // The first 30 findings are shown. The 31st goes to `areaLinesHidden` but is still counted by
  // its level, so the totals do not depend on what is shown.
  if (c->areaLinesShown < kAreaLinesShown) {
    ++c->areaLinesShown;
    Say(c, level, text);
    return;
  }
  ++c->areaLinesHidden;
  Count(c, level);
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  // Three items build up as "a", "a, b", "a, b and c". With two, the second is already the last
  // and gets " and "; an empty list gives an empty text.
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

void UseDrive(Check* c, std::string_view path, Use use) {
  const char letter = DriveOf(path);
  if (!letter) return;
  // The entry is made at the first use, so a letter in `driveUses` always has at least one use to
  // name.
  DriveUse& d = c->driveUses[letter];
  if (use == Use::kGtHome) d.gtHome = true;
  // Areas are counted because the drive's line gives their number; the other uses are yes or no.
  if (use == Use::kArea) ++d.areas;
  if (use == Use::kNetmail) d.netmail = true;
  if (use == Use::kBulletins) d.bulletins = true;
}

void TellCaseVariants(Check* c, const std::string& label, std::string_view name, bool lastOnly) {
  std::vector<CaseTwins> found;
  // A search that fails adds nothing: it says nothing about twins, and this helper only adds
  // warnings.
  if (FindCaseTwins(name, lastOnly, &found) != kDosOk) return;
  for (const CaseTwins& variants : found) {
    // The key is the folder and the upper-cased name, so Msg and MSG in one folder share a key
    // however many areas lead through it, and the set is told once.
    std::string key = variants.folder + "/" + UpperCased(variants.names[0]).str();
    if (!c->variantsTold.insert(key).second) continue;
    // The one taken first, then the others in the folder's order.
    const std::string& chosen = variants.chosen.empty() ? variants.names[0] : variants.chosen;
    std::vector<std::string> names = {chosen};
    for (const std::string& n : variants.names)
      if (n != chosen) names.push_back(n);
    // Going through SayArea makes this count towards the limit on area lines, and it also keeps
    // SayAreasInPlace from saying that all is in place.
    SayArea(c, Level::kWarning,
            label + ": " +
                (variants.folder.empty() ? "the current folder" : HostShownPath(variants.folder)) +
                " holds " + Listed(names) + ", which differ only in letter case; the run takes " +
                chosen);
  }
}

std::string MissingFileStop(std::string_view name) {
  return Quoted(kFileNotFound + std::string(name));
}

std::string LoggedStop(std::string_view text) {
  return Quoted(text) + " (logged in " + kErrorLogName + ")";
}

std::string FileErrorStop(std::string_view name) {
  return LoggedStop(kFileError + std::string(name));
}

std::string RuntimeErrorStop(int code, const char* location) {
  return Quoted(RuntimeErrorText(code, location));
}

std::string StopText(const RunStop& stop) {
  switch (stop.kind) {
    // Both give the empty text. SayControlFile relies on being able to ask for the text before it
    // has looked at the fault.
    case StopKind::kNone:
    case StopKind::kSignal:
      break;
    case StopKind::kInvalidPath:
      // Only this stop and the file error are quoted as logged; the missing file and the runtime
      // error are quoted without the log's name.
      return LoggedStop(kInvalidMessagePath + stop.name.str());
    case StopKind::kMissingFile:
      return MissingFileStop(stop.name);
    case StopKind::kFileError:
      return FileErrorStop(stop.name);
    case StopKind::kRuntimeError:
      return RuntimeErrorStop(stop.code, stop.location);
  }
  return "";
}

}  // namespace check
