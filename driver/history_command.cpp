// The --history command: its words, the summary of the history, and where it goes.
#include "driver/history_command.h"

#include "base/file_exists.h"
#include "colours/colour_config.h"
#include "driver/check_reasons.h"
#include "driver/startup.h"
#include "history/history_file.h"
#include "history/history_name.h"
#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/clock.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/core/signals.h"
#include "platform/core/text.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/lock.h"
#include "platform/dosfs/staged.h"
#include "platform/host/file_lock.h"
#include "platform/host/host_fs.h"
#include "platform/host/standard_output.h"
#include "report/history_page.h"
#include "report/history_text.h"
#include "report/weekly_bulletin.h"

namespace {

constexpr char kPrefix[] = "tabul: --history: ";

// One line on standard error; the exit code 1.
int Fail(const std::string& line) {
  (void)StandardErrorWrite(kPrefix + ShownText(line, StandardOutputTakesUtf8()) + "\n");
  // Returned so that a caller can report and leave in one statement, return Fail(...).
  return 1;
}

// Why the history `name` gave `err` on opening or reading.
std::string WhyNoHistory(const std::string& name, int err) {
  // A missing file needs no reason beside its name; a missing folder keeps it from being made.
  if (err == kDosFileNotFound)
    return "the history " + WithHost(name) + " is not there yet; AFTERMAIL starts it at its " +
           "next complete run with " + kHistoryVariable + " set to it";
  if (err == kDosPathNotFound)
    return "the history " + name + " cannot be there: " + WhyNotThere(name) +
           "; make that folder, and AFTERMAIL starts the history at its next complete run";
  if (err == kDosLockViolation)
    return "the history " + name +
           " stays locked by another run adding its night (TABUL_LOCK_WAIT seconds waited); "
           "nothing is read";
  if (err == kDosReadPastEnd)
    return "the history " + name + " cannot be read: it opened, but a read of it failed";
  if (err == kDosAccessDenied)
    return "the history " + name +
           " cannot be read: " + WhyUnreadable(name, "user " + HostUserName());
  return "the history " + name + " cannot be read (DOS error " + NumberText(err) + ")";
}

// A signal noted: the bulletins not yet in place are removed, and the exit code tells it.
int Stopped() {
  StagedDiscardAll();
  return 128 + SignalsPending();
}

// The period's three bulletins, written whole under the board's lock held from before the
// history is read until they are in place; empty, or why they are not written. A signal before
// they are put in place leaves the old three (the exit code in *code); the renames hold signals.
std::string WriteBulletins(const std::string& name, int days, const std::string& bulletin,
                           int* code) {
  DosText gtPath(EnvironmentGet("GTPATH"));
  if (gtPath.empty())
    return "GTPATH is not set: the bulletins take their colours from GT.CNF in the GT home, as "
           "the nightly ones do";
  if (gtPath.At(gtPath.size()) != '\\') gtPath.Append('\\');
  const BulletinNames names = NameBulletins(UpperCased(bulletin));
  // The names as they would be whole: one too long for a DOS name is told, never cut.
  const std::string base = names.plain.str();
  const std::string wholeNames[] = {base, base + ".CBS", base + ".HTM"};
  for (const std::string& whole : wholeNames) {
    if (whole.size() > 255)
      return "the bulletin " + whole +
             " cannot be written (its name is longer than 255 "
             "characters)";
    if (NamesOneFile(whole, name))
      return "the bulletin " + whole + " is the history " + name +
             "; the bulletins are not written, the history is kept";
  }
  const int state = FolderLockTry(gtPath);
  if (state == kLockRefused) return "The GT home cannot be opened to lock it:  " + gtPath.str();
  if (state == kLockBusy && !FolderLockWait(LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT")))) {
    if (SignalsPending()) {
      *code = Stopped();
      return "";
    }
    return "another TaBuL run is still working on " + gtPath.str() +
           "; the bulletins are not written";
  }
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  TrafficSummary summary;
  if (int err =
          SummariseHistory(name, days, DayNumber(today.year, today.month, today.day), &summary)) {
    if (SignalsPending()) {
      *code = Stopped();
      return "";
    }
    return WhyNoHistory(name, err);
  }
  ReportColours colours;
  const DosText config = Join(gtPath, "GT.CNF");
  if (TryReadColours(gtPath, &colours) != kDosOk) {
    // A signal ends a read as a failed one.
    if (SignalsPending()) {
      *code = Stopped();
      return "";
    }
    return "GT.CNF " + config.str() + " cannot be read: " +
           (FileExists(config) ? WhyUnreadable(config, "user " + HostUserName())
                               : WhyNotThere(config));
  }
  const Text<80> title = WeeklyTitle(summary.days, today);
  const WeeklyBulletins bulletins = LayWeeklyBulletins(summary, colours, title);
  const std::string html = HistoryPage(summary);
  const DosText targets[] = {names.plain, names.colour, DosText(wholeNames[2])};
  const std::string* const bytes[] = {&bulletins.plain, &bulletins.colour, &html};
  for (int i = 0; i < 3; ++i) {
    TextFile file;
    int err = TextCreateStaged(&file, targets[i]);
    if (!err) err = TextWrite(&file, *bytes[i]);
    if (!err) err = TextClose(&file);
    if (SignalsPending()) {
      *code = Stopped();
      return "";
    }
    if (err) {
      StagedDiscardAll();
      bool willCreate = false;
      int whyCode = 0;
      const std::string why =
          WhyNotWritable(targets[i], "user " + HostUserName(), &willCreate, &whyCode);
      return "the bulletin " + wholeNames[i] + " cannot be written (" +
             (why.empty() ? "DOS error " + NumberText(err) : why) + ")";
    }
  }
  if (int err = StagedCommit())
    return "the bulletins " + base + " cannot be put in place (DOS error " + NumberText(err) + ")";
  (void)StandardErrorWrite(SkippedText(summary, name, StandardOutputTakesUtf8()));
  *code = summary.skippedCount > 0 ? 2 : 0;
  return "";
}

}  // namespace

bool ReadHistoryDays(const std::string& word, int* days) {
  if (word.empty() || word.size() > 4) return false;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *days = value;
  return value >= 1 && value <= kLongestPeriod;
}

int RunHistoryCommand(const std::vector<std::string>& words) {
  if (words.size() > 2) {
    (void)StandardErrorWrite(
        "tabul: --history takes at most DAYS and BULLETIN: tabul --history [DAYS [BULLETIN]] "
        "(try 'tabul --help')\n");
    return kUsageExitCode;
  }
  int days = 7;
  if (!words.empty() && !ReadHistoryDays(words[0], &days))
    return Fail("DAYS is a number of days from 1 to " + NumberText(kLongestPeriod) + ", not " +
                words[0]);
  const std::string name = HistoryFileName();
  if (name.empty())
    return Fail(std::string(kHistoryVariable) + " is not set: name a file there (such as " +
                kHistoryExample + ") and every complete AFTERMAIL run adds its night to it");
  if (words.size() == 2) {
    // Signals are noted from the start (main), never at the host's default: one ends it with
    // its exit code and no temporary file left, the old bulletins in place.
    if (SignalsPending()) return Stopped();
    int code = 1;
    if (std::string why = WriteBulletins(name, days, words[1], &code); !why.empty())
      return Fail(why);
    return code;
  }
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  TrafficSummary summary;
  if (int err =
          SummariseHistory(name, days, DayNumber(today.year, today.month, today.day), &summary))
    return Fail(WhyNoHistory(name, err));
  const bool utf8 = StandardOutputTakesUtf8();
  if (!StandardOutputWrite(TrafficText(summary, utf8))) return 1;
  (void)StandardErrorWrite(SkippedText(summary, name, utf8));
  return summary.skippedCount > 0 ? 2 : 0;
}
