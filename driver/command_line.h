// The command line and its usage screen, read once for the run and for --check alike.
#ifndef TABUL_DRIVER_COMMAND_LINE_H_
#define TABUL_DRIVER_COMMAND_LINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_config.h"
#include "platform/core/text.h"

/// Argument 0 of a development run, and the bulletin that such a run writes.
constexpr const char kDevelopmentLauncher[] = "C:\\DEV\\TABUL.EXE";
constexpr const char kDevelopmentBulletin[] = "C:\\DEV\\BULLETIN";
/// The routing file of a development run.
constexpr const char kDevelopmentRouting[] = "routing.bbs";
/// The control file of an area on GT15 and GT16, and on GT14.
constexpr const char kControlFileName[] = "\\MESSAGE.CTL";
constexpr const char kGt14ControlFileName[] = "\\GTMESSAG.CTL";

/// A kind of board, as its version word names it.
struct BoardKind {
  const char* versionWord;      ///< as the command line gives it, upper-cased
  uint8_t gtVersion;            ///< as the run counts it: 14, or 15 for the later boards
  const char* controlFileName;  ///< the control file of its areas, from the "\\" on
  const char* hint;             ///< the question --check asks of a folder that holds it
};
/// Every kind of board the run knows, in the order the words name them.
constexpr BoardKind kBoardKinds[] = {
    {"GT15", 15, kControlFileName, "is the board GT15 or GT16?"},
    {"GT14", 14, kGt14ControlFileName, "is the board GT14?"},
    {"GT16", 15, kControlFileName, "is the board GT15 or GT16?"},
};
/// The kind that version word `word` names exactly; none for any other word. Never fails.
const BoardKind* BoardKindOf(std::string_view word);
/// The first kind whose areas hold another control file than `controlFileName`. Never fails.
const BoardKind& OtherBoardKind(std::string_view controlFileName);
/// The version words, as "GT15, GT14, GT16". Never fails.
std::string VersionWords();
/// The first line of the complaint about wrong words; argument 0 follows on the next line.
constexpr const char kIncorrectParameter[] = "Incorrect parameter on commandline:  ";

/// What the words make of a run.
enum class WordsVerdict {
  kGood,       ///< the run goes on
  kTooFew,     ///< fewer than two words: the usage screen
  kIncorrect,  ///< a version or mode word the run does not know: the complaint
};

/// The arguments of a run as they are read.
struct CommandLine {
  DosText params[6];       ///< params[1] to params[5]: arguments 1 to 5, upper-cased
  uint8_t gtVersion = 15;  ///< its kind's, otherwise 15
  WordsVerdict verdict = WordsVerdict::kGood;
};

/// What a run takes from argument 0 and its words.
struct RunWords {
  bool development = false;  ///< argument 0 is kDevelopmentLauncher: the words count for nothing
  CommandLine line;          ///< the words as read; untouched for a development run
  RunMode mode = RunMode::kAfterMail;
  DosText routingName;       ///< params[3]
  DosText controlFileName;   ///< kControlFileName or kGt14ControlFileName
  DosText bulletinArgument;  ///< params[4]
};

/// True for the version words of kBoardKinds, exactly. Never fails.
bool IsVersionWord(std::string_view word);
/// True for the mode words "AFTERMAIL" and "BEFOREMAIL", exactly. Never fails.
bool IsModeWord(std::string_view word);

/// Arguments 1 to ParamCount() as the process got them. Never fails.
std::vector<std::string> CommandWords();
/// Reads `words` (arguments 1 on, as typed) into arguments 1 to 5 and judges them; shows
/// nothing. Never fails.
CommandLine ReadCommandLine(const std::vector<std::string>& words);
/// What a run started as `programPath` with the arguments `words` takes from them: a
/// development run its fixed settings, any other run those of ReadCommandLine. Shows nothing;
/// never fails.
RunWords ReadRunWords(std::string_view programPath, const std::vector<std::string>& words);

/// Returns when `line`'s words are good; otherwise shows the usage screen (too few) or the
/// two-line complaint, restores the normal attribute and stops with exit code 1.
void ParseCommandLine(const CommandLine& line);

#endif  // TABUL_DRIVER_COMMAND_LINE_H_
