// --check on the history: whether an AFTERMAIL run can add to it and what it holds, and what
// `tabul --history DAYS BULLETIN` would meet.
#include <string>
#include <utility>

#include "base/file_exists.h"
#include "colours/colour_config.h"
#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "driver/history_command.h"
#include "driver/startup.h"
#include "history/history_file.h"
#include "history/history_name.h"
#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/clock.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/host/file_lock.h"
#include "report/history_text.h"

namespace check {

namespace {

// Why the history `name` that is there gave `err` on opening or reading it.
std::string WhyHistoryUnread(const std::string& name, int err, const std::string& user) {
  // Two error codes say enough by themselves. Any other sends WhyUnreadable to look at the file
  // for the reason.
  if (err == kDosLockViolation)
    return "another run holds it locked (adding its night) past TABUL_LOCK_WAIT";
  if (err == kDosReadPastEnd) return "it opens, but a read of it fails";
  return WhyUnreadable(name, user);
}

// Room for one record of the history: paths and descriptions of a routing file's usual length.
constexpr int64_t kRecordRoom = 128;

}  // namespace

// One that cannot be written costs the night's record, not the bulletins: a warning.
void CheckHistory(Check* c) {
  // Uses the bulletins' names and `areasChecked`, so it belongs after the command line and the
  // areas have been checked.
  const std::string name = HistoryFileName();
  // Without a name there is no history to keep, which is no finding.
  if (name.empty()) return;
  // One of the run's own outputs: the run stops before writing anything.
  const BulletinNames names = NameBulletins(c->words.bulletinArgument);
  const std::string dump = EnvironmentGet("TABUL_SCREEN_DUMP");
  const std::pair<std::string, std::string> outputs[] = {
      {"the bulletin " + names.plain.str(), names.plain.str()},
      {"the colour bulletin " + names.colour.str(), names.colour.str()},
      {"the screen dump TABUL_SCREEN_DUMP names", dump}};
  // Comes before any look at permissions, because the run would stop here before it writes
  // anything. One clash is enough, so the first is told and the check of the history ends.
  for (const auto& [what, file] : outputs) {
    if (!NamesOneFile(file, name)) continue;
    Say(c, Level::kProblem,
        "history " + name + " is also " + what +
            ", which would replace it; the run stops "
            "before writing anything with " +
            FileErrorStop(name));
    return;
  }
  bool willCreate = false;
  int code = kDosOk;
  // From here on the findings are warnings, with one exit for each: once the run cannot add its
  // night, what the history holds no longer matters to it.
  const std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (!why.empty()) {
    Say(c, Level::kWarning,
        "history " + name + ": " + why +
            "; the run puts its bulletins in place, then ends with exit code 1 and " +
            Quoted("File error:  " + DosText(name).str()) + " (logged in tabul.err)");
    return;
  }
  // A night of this board's areas; its journal goes without, where there is no room for it.
  const int64_t need = (c->areasChecked + 1) * kRecordRoom;
  // One record more than the areas checked is allowed for: 40 areas need (40 + 1) * 128 = 5248
  // bytes.
  int64_t room = 0;
  // If the free space cannot be learnt, the check goes on without a word about it. Exactly as much
  // room as needed is enough.
  if (HistoryFreeSpace(name, &room) == kDosOk && room < need) {
    Say(c, Level::kWarning,
        "history " + name + ": its file system has " + NumberText(room) +
            " bytes left, and a night of this board needs about " + NumberText(need) +
            "; the run puts its bulletins in place, then ends with exit code 1 and " +
            FileErrorStop(name));
    return;
  }
  // A file that is not there has no header or records to look at, so the check is complete.
  if (willCreate) {
    Say(c, Level::kOk,
        "history: " + WithHost(name) + ", not there yet; " + c->user + " may create it");
    return;
  }
  StartTime today;
  // The survey needs today's date to tell the records that are dated after it.
  ClockGetDate(&today.year, &today.month, &today.day);
  std::string firstLine;
  const HistoryStart start = LookAtHistoryStart(name, &firstLine);
  // Tested before the survey, so that a file of another kind is named as such and not reported as
  // a history full of lines that cannot be read.
  if (start == HistoryStart::kOther) {
    Say(c, Level::kWarning,
        "history " + name + ": its first line is " + Quoted(ShownText(firstLine, false)) +
            ", not the header " + Quoted(kHistoryHeader) +
            ", so it is no history and the run adds nothing to it; the run puts its bulletins "
            "in place, then ends with exit code 1 and " +
            FileErrorStop(name));
    return;
  }
  HistorySurvey survey;
  // The error code lives only in this branch; zero means that the survey is filled in and the
  // lines below may use it.
  if (int err = SurveyHistory(name, DayNumber(today.year, today.month, today.day), &survey)) {
    Say(c, Level::kWarning,
        "history " + name + ": " + WhyHistoryUnread(name, err, c->user) +
            "; the run cannot add to it and ends with exit code 1 after its bulletins");
    return;
  }
  // The first and last day are put into the text only when there are records, as an empty history
  // has no days to show.
  Say(c, Level::kOk,
      "history: " + WithHost(name) + ", there; " + c->user + " may add to it; " +
          (survey.records == 0
               ? std::string("no records yet")
               : NumberText(survey.records) + (survey.records == 1 ? " record" : " records") +
                     " from " + DayText(survey.firstRecordDay) + " to " +
                     DayText(survey.lastRecordDay)));
  // Only a note: the run still adds its night, without the protection of the journal.
  if (!JournalFolderWritable(name))
    Say(c, Level::kNote,
        "history " + name + ": " + c->user + " may not create files in its folder, so the run " +
            "appends without a journal (" + name + kJournalSuffix +
            "): a run killed while it appends could then leave a part of a night");
  if (survey.futureCount > 0)
    Say(c, Level::kWarning,
        NumberText(survey.futureCount) +
            (survey.futureCount == 1 ? " record of the history is"
                                     : " records of the history are") +
            " dated after today (a clock set wrong, then or now); "
            "tabul --history skips them and ends with exit code 2 until their day has passed");
  // `skipped` holds the lines that are told one by one, while `skippedCount` is the number of them
  // all.
  for (const SkippedLine& line : survey.skipped)
    Say(c, Level::kNote,
        "history line " + NumberText(line.line) + " (" + NumberText(line.fromEnd) +
            " from the end) cannot be read (" + line.why + "); tabul --history skips it");
  // The total is added only when it exceeds the lines listed. With 25 such lines and 10 of them
  // kept, ten notes are followed by one that says 25.
  if (survey.skippedCount > static_cast<int64_t>(survey.skipped.size()))
    Say(c, Level::kNote,
        NumberText(survey.skippedCount) + " lines of the history cannot be read in all");
}

namespace {

void CheckPeriodBulletin(Check* c, const std::string& name, const std::string& history) {
  // Comes before the test for writing, because a history that may be written would pass that test
  // and then be replaced by the bulletin.
  if (NamesOneFile(name, history)) {
    Say(c, Level::kProblem,
        "bulletin " + name + " is the history " + history +
            "; --history writes no bulletin and ends with exit code 1");
    return;
  }
  bool willCreate = false;
  int code = kDosOk;
  // The code has to be passed but is not quoted: --history ends with exit code 1 here, not with a
  // runtime error that would show it.
  const std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (!why.empty()) {
    Say(c, Level::kProblem,
        "bulletin " + name + ": " + why +
            "; --history writes none of the three and ends with exit code 1");
    return;
  }
  Say(c, Level::kOk,
      "bulletin: " + WithHost(name) + (willCreate ? ", new; " : ", there; ") + c->user +
          (willCreate ? " may create it" : " may replace it"));
}

}  // namespace

void CheckPeriodBulletins(Check* c, const std::vector<std::string>& words) {
  std::string shown;
  for (const std::string& w : words) shown += " " + w;
  c->heading = std::string(kProgramTitle) + " checks the run: tabul --history" + shown + "\n";
  c->afterMail = true;
  // Receives the number so that ReadHistoryDays can judge the word; the value itself is not used
  // by the check.
  int days = 7;
  // No words at all are valid. The first word is read only if there is one, and a third word is
  // refused before anything is read.
  if (words.size() > 2 || (!words.empty() && !ReadHistoryDays(words[0], &days))) {
    Say(c, Level::kProblem,
        "--history takes DAYS (1 to " + NumberText(kLongestPeriod) +
            ") and BULLETIN: tabul --history [DAYS [BULLETIN]]");
    return;
  }
  const std::string history = HistoryFileName();
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  HistorySurvey survey;
  // Unlike CheckHistory, which passes over a history that is not set and accepts one not there
  // yet, this treats both as problems, since the command has nothing else to read.
  if (history.empty()) {
    Say(c, Level::kProblem,
        std::string(kHistoryVariable) + " is not set: there is no history to read");
  } else if (int err =
                 SurveyHistory(history, DayNumber(today.year, today.month, today.day), &survey)) {
    // The two not-found codes ask why the path leads nowhere; the others concern a file that is
    // there and go to WhyHistoryUnread.
    Say(c, Level::kProblem,
        "history " + history + ": " +
            (err == kDosFileNotFound || err == kDosPathNotFound
                 ? WhyNotThere(history)
                 : WhyHistoryUnread(history, err, c->user)) +
            "; --history ends with exit code 1");
  } else {
    Say(c, Level::kOk,
        "history: " + WithHost(history) + ", " + NumberText(survey.records) +
            (survey.records == 1 ? " record" : " records") + "; " + c->user + " may read it");
    // Taking the first entry relies on the survey keeping at least one line in `skipped` whenever
    // it counts any.
    if (survey.skippedCount > 0)
      Say(c, Level::kWarning,
          NumberText(survey.skippedCount) + " lines of the history cannot be read (" +
              survey.skipped[0].why +
              ", the first); --history skips them and ends with exit code 2");
  }
  // A problem with the history does not end the check, so that the bulletins' own faults show in
  // the same report. Without a BULLETIN word there is nothing more to look at.
  if (words.size() < 2) return;
  const DosText gtPath = GtHomeOf(EnvironmentGet("GTPATH"));
  if (gtPath.empty()) {
    Say(c, Level::kProblem,
        "GTPATH is not set: the bulletins take their colours from GT.CNF in the GT home");
  } else {
    ReportColours colours;
    const DosText config = Join(gtPath, "GT.CNF");
    // The colours read are dropped; only whether the read works matters. FileExists then chooses
    // between a file that cannot be read and one that is not there.
    if (TryReadColours(gtPath, &colours) != kDosOk)
      Say(c, Level::kProblem,
          "GT.CNF " + config.str() + ": " +
              (FileExists(config) ? WhyUnreadable(config, c->user) : WhyNotThere(config)) +
              "; --history writes no bulletin and ends with exit code 1");
  }
  // The word is upper-cased and cut as an AFTERMAIL run does it, and the suffixes are put on the
  // result: news.txt gives NEWS, NEWS.CBS and NEWS.HTM.
  const std::string base = NameBulletins(UpperCased(words[1])).plain.str();
  SayBoardNames(c, {Text<255>(base), Text<255>(base + ".CBS"), Text<255>(base + ".HTM")});
  UseDrive(c, base, Use::kBulletins);
  // All three are checked even after one has failed, so that one report names everything in the
  // way of a command that writes all of them or none.
  for (const char* suffix : {"", ".CBS", ".HTM"}) CheckPeriodBulletin(c, base + suffix, history);
}

}  // namespace check
