// --check: the run's steps in the run's order, each adding its findings, then the report.
#include "driver/check.h"

#include "driver/check_findings.h"
#include "driver/startup.h"
#include "platform/core/cp437.h"
#include "platform/core/text.h"
#include "platform/dosfs/entry_facts.h"
#include "platform/host/host_fs.h"
#include "platform/screen/terminal.h"

namespace check {

namespace {

std::string Tagged(const Finding& f) {
  static const char* const kTags[] = {"ok       ", "note     ", "warning  ", "problem  "};
  return kTags[static_cast<int>(f.level)] + f.text + "\n";
}

std::string Verdict(const Check& c) {
  const int p = c.problems, w = c.warnings;
  std::string text = NumberText(p) + (p == 1 ? " problem, " : " problems, ") + NumberText(w) +
                     (w == 1 ? " warning: " : " warnings: ");
  if (p > 0) return text + "the run would stop.\n";
  if (w > 0) return text + "the run would complete, but see the warnings.\n";
  return text + "the run would complete and " + (c.beforeMail ? "mark" : "report") +
         " every area.\n";
}

// Board files, names and words may hold any byte; the reader's terminal gets none of their
// control bytes (a screen clear, a clipboard write), only what the screen would show.
CheckReport Report(const Check& c) {
  CheckReport report;
  std::string text = c.heading;
  for (const std::vector<Finding>* part : {&c.drives, &c.findings})
    for (const Finding& f : *part) text += Tagged(f);
  text += Verdict(c);
  report.text = Cp437PlainText(text, TerminalShowsUtf8());
  report.problems = c.problems;
  report.warnings = c.warnings;
  return report;
}

void SayIncorrectWords(Check* c, const std::vector<std::string>& words) {
  const DosText* params = c->words.line.params;
  if (!IsVersionWord(params[1]))
    Say(c, Level::kProblem,
        "the version word " + words[0] + " is none of " + VersionWords() + "; the run stops with " +
            Quoted(kIncorrectParameter));
  if (!IsModeWord(params[2]))
    Say(c, Level::kProblem,
        "the mode word " + words[1] + " is neither BEFOREMAIL nor AFTERMAIL; the run stops with " +
            Quoted(kIncorrectParameter));
}

}  // namespace

void CheckWords(Check* c, const std::vector<std::string>& words, std::string_view programPath) {
  std::string shown;
  for (const std::string& w : words) shown += " " + w;
  c->heading = std::string(kProgramTitle) + " checks the run: tabul" + shown + "\n";
  c->words = ReadRunWords(programPath, words);
  if (c->words.development) {
    Say(c, Level::kNote,
        "started as " + std::string(kDevelopmentLauncher) + ": the run ignores its words and " +
            "runs AFTERMAIL on " + c->words.routingName.str() + " with the bulletin " +
            c->words.bulletinArgument.str());
    c->bulletinAsTyped = c->words.bulletinArgument.str();
  } else if (c->words.line.verdict == WordsVerdict::kTooFew) {
    Say(c, Level::kProblem,
        "the run needs at least a version word and a mode word; it shows the usage screen");
    return;
  } else {
    if (words.size() >= 4) c->bulletinAsTyped = words[3];
    if (c->words.line.verdict == WordsVerdict::kIncorrect) {
      SayIncorrectWords(c, words);
      return;
    }
  }
  c->wordsValid = true;
  c->afterMail = c->words.mode == RunMode::kAfterMail;
  c->beforeMail = !c->afterMail;
}

CheckReport RunAll(const std::vector<std::string>& words, std::string_view programPath) {
  Check c;
  c.user = "user " + HostUserName();
  if (!words.empty() && UpperCased(words[0]) == "--HISTORY") {
    CheckPeriodBulletins(&c, std::vector<std::string>(words.begin() + 1, words.end()));
    CheckDrives(&c);
    return Report(c);
  }
  CheckWords(&c, words, programPath);
  CheckGtHome(&c);
  if (c.areaLinesHidden > 0)
    Say(&c, Level::kNote,
        NumberText(c.areaLinesHidden) + " more findings about single areas are not shown");
  if (c.afterMail) CheckBulletins(&c);
  if (c.gtHomeFound) CheckErrorLog(&c);
  if (c.afterMail) CheckHistory(&c);
  CheckDrives(&c);
  return Report(c);
}

}  // namespace check

CheckReport CheckRun(const std::vector<std::string>& words, std::string_view programPath) {
  return check::RunAll(words, programPath);
}

int CheckExitCode(const CheckReport& report) {
  if (report.problems > 0) return 1;
  return report.warnings > 0 ? 2 : 0;
}
