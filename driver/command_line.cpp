// Reading the command line, and the usage screen and complaint of words the run refuses.
#include "driver/command_line.h"

#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

namespace {

// Turns argument 0 and the words after it into the settings of a run, and tells the user when the
// words are wrong. Reading and stopping are kept apart: ReadCommandLine records a verdict,
// ReadRunWords adds the settings, and ParseCommandLine alone acts on the verdict by printing and
// halting. A caller can therefore read bad words without ending the process. Version words,
// control files and version numbers all come from the kBoardKinds table.
struct UsageLine {
  int colour;
  const char* text;
};

// Line by line as the sysop sees it; the \xB3 column lines stand under the items of line 3.
constexpr UsageLine kUsage[] = {
    {11, "Specify correct parameters please:"},
    {11, ""},
    {14, "   TaBuL [GT15/GT14] [BeforeMail/AfterMail] [filename1] [filename2] [P]"},
    {11, "     \xB3        \xB3               \xB3                \xB3             \xB3"},
    {11, " Program  GTversion          Mode           \xDA\xC4\xC4\xD9    Bulletin filename"},
    {11, "                                            \xB3   (used with Aftermail only)"},
    {11, "                                            \xB3"},
    {11, "                                 Name of file that contains"},
    {11, "                              the MESSAGE DISTRIBUTION section"},
    {11, ""},
    {14, "Sample:  TaBuL GT15 AfterMail routing.bbs 33 p"},
};

[[noreturn]] void ShowUsage() {
  for (const UsageLine& line : kUsage) {
    ConsoleTextColour(line.colour);
    ConsoleWriteLn(line.text);
  }
  // The last usage line leaves its colour set, so the normal attribute has to be restored before
  // Halt ends the process.
  ConsoleNormVideo();
  Halt(1);
}

// The comparison is exact, so "AfterMail" matches only because ReadCommandLine upper-cases the
// words first.
bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> accepted) {
  for (std::string_view a : accepted)
    if (word == a) return true;
  return false;
}

}  // namespace

// The pointer leads into the constant table: it stays valid for the whole run and is not to be
// freed.
const BoardKind* BoardKindOf(std::string_view word) {
  for (const BoardKind& kind : kBoardKinds)
    if (word == kind.versionWord) return &kind;
  return nullptr;
}

const BoardKind& OtherBoardKind(std::string_view controlFileName) {
  // \MESSAGE.CTL skips GT15 and gives GT14; \GTMESSAG.CTL gives GT15. GT16 is not returned,
  // because it shares its control file with GT15, which stands earlier.
  for (const BoardKind& kind : kBoardKinds)
    if (controlFileName != kind.controlFileName) return kind;
  return kBoardKinds[0];
}

std::string VersionWords() {
  std::string words;
  for (const BoardKind& kind : kBoardKinds)
    words += (words.empty() ? "" : ", ") + std::string(kind.versionWord);
  return words;
}

bool IsVersionWord(std::string_view word) {
  return BoardKindOf(word) != nullptr;
}

bool IsModeWord(std::string_view word) {
  return IsOneOf(word, {"AFTERMAIL", "BEFOREMAIL"});
}

std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  for (int i = 1; i <= ParamCount(); ++i) words.push_back(ParamStr(i));
  return words;
}

CommandLine ReadCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  // params counts from 1 and words from 0, so params[3] comes from words[2]. Absent words become
  // empty and those after the fifth are dropped.
  for (std::size_t i = 1; i <= 5; ++i)
    line.params[i] = UpperCased(i <= words.size() ? words[i - 1] : "");
  // The number of words decides, not their content: two empty words are incorrect rather than too
  // few.
  if (words.size() < 2)
    line.verdict = WordsVerdict::kTooFew;
  else if (!IsVersionWord(line.params[1]) || !IsModeWord(line.params[2]))
    line.verdict = WordsVerdict::kIncorrect;
  // The version is taken even when the mode word is wrong: GT14 with an unknown mode gives 14 and
  // kIncorrect.
  if (const BoardKind* kind = BoardKindOf(line.params[1])) line.gtVersion = kind->gtVersion;
  return line;
}

RunWords ReadRunWords(std::string_view programPath, const std::vector<std::string>& words) {
  RunWords run;
  // Argument 0 must match exactly, letter case included. The early return leaves line.verdict at
  // kGood, whatever words were given.
  if (programPath == kDevelopmentLauncher) {
    run.development = true;
    run.mode = RunMode::kAfterMail;
    run.routingName = kDevelopmentRouting;
    run.controlFileName = kControlFileName;
    run.bulletinArgument = kDevelopmentBulletin;
    return run;
  }
  run.line = ReadCommandLine(words);
  const DosText* params = run.line.params;
  // Any word but AFTERMAIL, even a missing one, gives kBeforeMail, so the mode means something
  // only with a good verdict.
  run.mode = params[2] == "AFTERMAIL" ? RunMode::kAfterMail : RunMode::kBeforeMail;
  run.routingName = params[3];
  const BoardKind* kind = BoardKindOf(params[1]);
  // An unknown version word falls back to the GT15 control file, in step with the default
  // gtVersion of 15.
  run.controlFileName = kind ? kind->controlFileName : kControlFileName;
  run.bulletinArgument = params[4];
  return run;
}

void ParseCommandLine(const CommandLine& line) {
  if (line.verdict == WordsVerdict::kTooFew) ShowUsage();
  if (line.verdict == WordsVerdict::kIncorrect) {
    ConsoleWriteLn(std::string("\a") + kIncorrectParameter);
    ConsoleWriteLn(ProgramPath());
    ConsoleNormVideo();
    Halt(1);
  }
}
