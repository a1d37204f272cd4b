// The --history command: its words, the summary of the history, and where it goes.
#include "driver/history_command.h"

#include "base/file_exists.h"
#include "colours/colour_config.h"
#include "driver/check_reasons.h"
#include "driver/startup.h"
#include "history/history_text.h"
#include "history/history_name.h"
#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/clock.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/inspect.h"
#include "platform/dosfs/lock.h"
#include "platform/dosfs/staged.h"
#include "platform/host/host_fs.h"
#include "platform/host/standard_output.h"
#include "report/weekly_bulletin.h"

namespace {

constexpr char kPrefix[] = "tabul: --history: ";

// One line on standard error; the exit code 1.
int Fail(const std::string& line) {
  (void)StandardErrorWrite(kPrefix + ShownText(line, StandardOutputTakesUtf8()) + "\n");
  return 1;
}

bool ReadDays(const std::string& word, int* days) {
  if (word.empty() || word.size() > 4) return false;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *days = value;
  return value >= 1 && value <= kLongestPeriod;
}

// Why the history `name` gave `err` on opening or reading.
std::string WhyNoHistory(const std::string& name, int err) {
  if (err == kDosFileNotFound || err == kDosPathNotFound) {
    return "the history " + name + " is not there (" + WhyNotThere(name) +
           "); AFTERMAIL starts it at its next complete run with " + kHistoryVariable +
           " set to it";
  }
  if (err == kDosAccessDenied)
    return "the history " + name +
           " cannot be read: " + WhyUnreadable(name, "user " + HostUserName());
  return "the history " + name + " cannot be read (DOS error " + NumberText(err) + ")";
}

// Writes the three bulletins whole under the board's lock; empty, or why they are not written.
std::string WriteBulletins(const TrafficSummary& summary, const std::string& bulletin) {
  Text<255> gtPath(EnvironmentGet("GTPATH"));
  if (gtPath.empty())
    return "GTPATH is not set: the bulletins take their colours from GT.CNF in the GT home, as "
           "the nightly ones do";
  if (gtPath.At(gtPath.size()) != '\\') gtPath.Append('\\');
  ReportColours colours;
  const Text<255> config = Join(gtPath, "GT.CNF");
  if (ReadColours(gtPath, &colours) != kDosOk) {
    return "GT.CNF " + config.str() + " cannot be read: " +
           (FileExists(config) ? WhyUnreadable(config, "user " + HostUserName())
                               : WhyNotThere(config));
  }
  const BulletinNames names = NameBulletins(UpperCased(bulletin));
  const Text<255> page = Join(names.plain, ".HTM");
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  const Text<80> title = WeeklyTitle(summary.days, today);
  const WeeklyBulletins bulletins = LayWeeklyBulletins(summary, colours, title);
  const std::string html = HistoryPage(summary, title);

  if (FolderLockTry(gtPath) == kLockBusy &&
      !FolderLockWait(LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT"))))
    return "another TaBuL run is still working on " + gtPath.str() +
           "; the bulletins are not written";
  const Text<255>* const targets[] = {&names.plain, &names.colour, &page};
  const std::string* const bytes[] = {&bulletins.plain, &bulletins.colour, &html};
  for (int i = 0; i < 3; ++i) {
    TextFile file;
    int err = TextCreateStaged(&file, *targets[i]);
    if (!err) err = TextWrite(&file, *bytes[i]);
    if (!err) err = TextClose(&file);
    if (err) {
      StagedDiscardAll();
      bool willCreate = false;
      int code = 0;
      const std::string why =
          WhyNotWritable(*targets[i], "user " + HostUserName(), &willCreate, &code);
      return "the bulletin " + targets[i]->str() + " cannot be written (" +
             (why.empty() ? "DOS error " + NumberText(err) : why) + ")";
    }
  }
  if (int err = StagedCommit())
    return "the bulletins " + names.plain.str() + " cannot be put in place (DOS error " +
           NumberText(err) + ")";
  return "";
}

}  // namespace

int RunHistoryCommand(const std::vector<std::string>& words) {
  if (words.size() > 2) {
    (void)StandardErrorWrite(
        "tabul: --history takes at most DAYS and BULLETIN: tabul --history [DAYS [BULLETIN]] "
        "(try 'tabul --help')\n");
    return kUsageExitCode;
  }
  int days = 7;
  if (!words.empty() && !ReadDays(words[0], &days))
    return Fail("DAYS is a number of days from 1 to " + NumberText(kLongestPeriod) + ", not " +
                words[0]);
  const std::string name = HistoryFileName();
  if (name.empty())
    return Fail(std::string(kHistoryVariable) +
                " is not set: name a file there (such as /var/lib/tabul/history.csv) and every "
                "complete AFTERMAIL run adds its night to it");
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  TrafficSummary summary;
  if (int err =
          SummariseHistory(name, days, DayNumber(today.year, today.month, today.day), &summary))
    return Fail(WhyNoHistory(name, err));
  const bool utf8 = StandardOutputTakesUtf8();
  const int code = summary.skippedCount > 0 ? 2 : 0;
  if (words.size() == 2) {
    if (std::string why = WriteBulletins(summary, words[1]); !why.empty()) return Fail(why);
  } else if (!StandardOutputWrite(TrafficText(summary, utf8))) {
    return 1;
  }
  (void)StandardErrorWrite(SkippedText(summary, name, utf8));
  return code;
}
