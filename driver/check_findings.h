// The pieces of --check that its files share: what it has found so far, how a finding is said,
// and the small checks each step of the run gets. CheckRun (check.h) calls them in the run's
// order; each adds its findings and never fails.
#ifndef TABUL_DRIVER_CHECK_FINDINGS_H_
#define TABUL_DRIVER_CHECK_FINDINGS_H_

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/stops.h"
#include "driver/command_line.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"

namespace check {

enum class Level { kOk, kNote, kWarning, kProblem };

/// One line of the report, without its level's tag.
struct Finding {
  Level level = Level::kOk;
  std::string text;
};

/// What a drive is used for by the command line checked.
struct DriveUse {
  bool gtHome = false;
  int areas = 0;
  bool netmail = false;
  bool bulletins = false;
};
enum class Use { kGtHome, kArea, kNetmail, kBulletins };

/// Everything the check has learnt so far.
struct Check {
  int problems = 0, warnings = 0;
  std::string heading;                    ///< the report's first line, with its LF
  std::vector<Finding> drives, findings;  ///< the drive lines lead, though they are known last
  std::string user;                       ///< "user NAME"
  RunWords words;                         ///< the run's own reading of its words
  bool wordsValid = false;
  bool beforeMail = false, afterMail = false;
  DosText gtPath;
  bool gtHomeFound = false;
  std::string bulletinAsTyped;
  int areaLinesShown = 0, areaLinesHidden = 0;
  std::set<std::string> variantsTold;
  std::set<std::string> parentsTold;
  std::map<char, DriveUse> driveUses;
  std::vector<std::string> unmarked;  ///< areas AFTERMAIL would leave out, by label
  int areasChecked = 0;
  int markersLookedFor = 0;  ///< areas whose control file was read
  bool netmailChecked = false;
};

// Saying what was found.

/// Adds a finding to `*to` and counts it.
void Say(Check* c, std::vector<Finding>* to, Level level, const std::string& text);
/// Adds a finding to the body of the report.
void Say(Check* c, Level level, const std::string& text);
/// A finding about one area: counted always, shown only for the first few of them.
void SayArea(Check* c, Level level, const std::string& text);
/// `s` in double quotes.
std::string Quoted(std::string_view s);
/// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items);
/// Notes what uses the drive of `path`, if it has one.
void UseDrive(Check* c, std::string_view path, Use use);
/// Tells each set of names on the way to `name` (its last part only, with `lastOnly`) that
/// differ only in letter case, once per set.
void TellCaseVariants(Check* c, const std::string& label, std::string_view name, bool lastOnly);

// The run's stops as the report quotes them.

/// The missing-file stop of `name`, quoted.
std::string MissingFileStop(std::string_view name);
/// The stop `text`, quoted, and where it is logged.
std::string LoggedStop(std::string_view text);
/// The logged stop of a failed lenient operation on `name`, quoted, and where it is logged.
std::string FileErrorStop(std::string_view name);
/// The runtime error `code` at `location`, quoted.
std::string RuntimeErrorStop(int code, const char* location);
/// The stop of a plan, quoted as one of the above; empty for kNone.
std::string StopText(const RunStop& stop);

// The steps, in the run's order.

/// The words after --check as the run started as `programPath` reads them.
void CheckWords(Check* c, const std::vector<std::string>& words, std::string_view programPath);
/// GTPATH, the GT home and GT.CNF, then the areas and the netmail area.
void CheckGtHome(Check* c);
/// Opens one of the GT home's text files as the run does (OpenAsTheRunDoes, `checkedFirst`
/// for its search first). False, with the finding said, when the run would stop there.
[[nodiscard]] bool OpenHomeFile(Check* c, const std::string& label, const DosText& name,
                                bool checkedFirst, TextFile* file);
/// Says why the home file `name` does not open, where the run stops with `stop`.
void SayUnopened(Check* c, const std::string& label, const DosText& name, const RunStop& stop);
/// The routing file, its section and every area in it.
void CheckRoutingAreas(Check* c);
/// gtmdir.bbs and the netmail area.
void CheckNetmail(Check* c);
/// Looks at one area as ReadHighMessage and then MarkArea or the marker reading would.
void CheckArea(Check* c, const std::string& label, const DosText& messagePath);
/// The one line for all areas in place, when none of them had a finding.
void SayAreasInPlace(Check* c);
/// The areas AFTERMAIL would leave out for want of a marker.
void CheckUnmarked(Check* c);
/// Both bulletins of an AFTERMAIL run.
void CheckBulletins(Check* c);
/// The error log in the GT home.
void CheckErrorLog(Check* c);
/// The history in TABUL_HISTORY, when it is set.
void CheckHistory(Check* c);
/// `tabul --history DAYS BULLETIN` with `words` the words after --history: DAYS, the history
/// it reads, GT.CNF and the three bulletins it writes.
void CheckPeriodBulletins(Check* c, const std::vector<std::string>& words);
/// The drive variables and the drives the command line uses.
void CheckDrives(Check* c);

}  // namespace check

#endif  // TABUL_DRIVER_CHECK_FINDINGS_H_
