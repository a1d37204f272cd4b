// --check on the history an AFTERMAIL run appends to: whether it can be written, what it holds.
#include <string>
#include <utility>

#include "driver/check_findings.h"
#include "driver/check_reasons.h"
#include "driver/startup.h"
#include "history/history_file.h"
#include "history/history_name.h"
#include "history/history_text.h"
#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/clock.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"

// One that cannot be written costs the night's record, not the bulletins: a warning.
void CheckHistory(Check* c) {
  const std::string name = HistoryFileName();
  if (name.empty()) return;
  // One of the run's own outputs: the run stops before writing anything.
  const BulletinNames names = NameBulletins(c->words.bulletinArgument);
  const std::string dump = EnvironmentGet("TABUL_SCREEN_DUMP");
  const std::pair<std::string, std::string> outputs[] = {
      {"the bulletin " + names.plain.str(), names.plain.str()},
      {"the colour bulletin " + names.colour.str(), names.colour.str()},
      {"the screen dump TABUL_SCREEN_DUMP names", dump}};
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
  const std::string why = WhyNotWritable(name, c->user, &willCreate, &code);
  if (!why.empty()) {
    Say(c, Level::kWarning,
        "history " + name + ": " + why +
            "; the run puts its bulletins in place, then ends with exit code 1 and " +
            Quoted("File error:  " + Text<255>(name).str()) + " (logged in tabul.err)");
    return;
  }
  if (willCreate) {
    Say(c, Level::kOk,
        "history: " + WithHost(name) + ", not there yet; " + c->user + " may create it");
    return;
  }
  StartTime today;
  ClockGetDate(&today.year, &today.month, &today.day);
  std::string firstLine;
  const HistoryStart start = LookAtHistoryStart(name, &firstLine);
  if (start == HistoryStart::kOther) {
    Say(c, Level::kWarning,
        "history " + name + ": its first line is " + Quoted(ShownText(firstLine, false)) +
            ", not the header " + Quoted(kHistoryHeader) +
            ", so it is no history and the run adds nothing to it; the run puts its bulletins "
            "in place, then ends with exit code 1 and " +
            FileErrorStop(name));
    return;
  }
  TrafficSummary survey;
  if (SurveyHistory(name, DayNumber(today.year, today.month, today.day), &survey) != kDosOk) {
    Say(c, Level::kWarning,
        "history " + name + ": " + WhyUnreadable(name, c->user) +
            "; the run cannot add to it and ends with exit code 1 after its bulletins");
    return;
  }
  Say(c, Level::kOk,
      "history: " + WithHost(name) + ", there; " + c->user + " may add to it; " +
          (survey.records == 0
               ? std::string("no records yet")
               : NumberText(survey.records) + (survey.records == 1 ? " record" : " records") +
                     " from " + DayText(survey.firstRecordDay) + " to " +
                     DayText(survey.lastRecordDay)));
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
  for (const SkippedLine& line : survey.skipped)
    Say(c, Level::kNote,
        "history line " + NumberText(line.line) + " cannot be read (" + line.why +
            "); tabul --history skips it");
  if (survey.skippedCount > static_cast<int64_t>(survey.skipped.size()))
    Say(c, Level::kNote,
        NumberText(survey.skippedCount) + " lines of the history cannot be read in all");
}
