// The server's requests and answers: the words a request asks for, the few commands a board's
// server runs, and the answer a DOS caller draws on its screen. Bytes only; the server's loop
// (serve.h) reads and writes the files.
//
// A request file is the caller's wait in seconds (decimal digits) and CR LF, then its command
// tail. While a request runs the file reads "RUNNING N" and CR LF, N counting the refreshes.
// The answer is "ANSWER CCC RR KK" and CR LF (exit code, cursor row and column, decimal, fixed
// width), the screen as video memory holds it (80 x 25 cells, each its character byte and its
// attribute byte), then "END " and the request's name without ".REQ", and CR LF.
#ifndef TABUL_DRIVER_SERVE_REQUEST_H_
#define TABUL_DRIVER_SERVE_REQUEST_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

/// What a request may ask for; kNone for anything else.
enum class ServeCommand { kBeforeMail, kAfterMail, kCheck, kHistory, kNone };
constexpr int kServeCommands = 4;

/// The server's settings, from its environment with the mail event's defaults.
struct ServeSettings {
  std::string gt = "GT15";
  std::string routing = "ROUTING.BBS";
  std::string bulletin = "C:\\GT\\BULL\\NEWS";
  std::string gtPath = "C:\\GT";
  std::string history;  ///< TABUL_HISTORY for the runs; empty: none kept; "~/" the home
  std::string weekly;   ///< the weekly bulletin after a good AFTERMAIL; empty: none
  std::string logDir = kDefaultLogDir;   ///< where a failed run's screen is kept; "~/" the home
  std::string folder = "C:\\GT\\TABUL";  ///< the request folder, as the board sees it
  bool allowed[kServeCommands] = {true, true, true, true};
  std::string problem;  ///< a setting the server cannot start with; empty when none
#ifdef _WIN32
  static constexpr const char* kDefaultLogDir = "C:\\BBS\\tabul-log";
#else
  static constexpr const char* kDefaultLogDir = "~/tabul/log";
#endif
};

/// The settings that `get` (an environment lookup: "" for a variable not set) gives; an empty
/// variable takes its default as in the mail event. A word of TABUL_SERVE_COMMANDS that is none
/// of BEFOREMAIL AFTERMAIL CHECK HISTORY sets `problem`. Never fails.
ServeSettings ServeSettingsFrom(std::string (*get)(std::string_view name));

/// The words a command runs with, each the setting's own; empty for kNone, and for kHistory
/// without WEEKLY. Never fails.
std::vector<std::string> ServeCommandWords(ServeCommand command, const ServeSettings& settings);

/// The largest request read; a longer one is refused.
constexpr std::size_t kServeRequestLimit = 1024;
/// The longest wait a caller may ask for, and the part of it a start needs left.
constexpr int kServeWaitLimit = 600;
constexpr int kServeStartMargin = 10;

/// A request as read from its file.
struct ServeRequest {
  int wait = 0;                    ///< seconds; 0 where the request is refused before its words
  std::vector<std::string> words;  ///< the command tail's words, as written
  std::string refusal;  ///< why it cannot be run at all (then the answer is 64); empty when it
                        ///< names words to compare
};

/// What the file's `bytes` ask; a request over kServeRequestLimit bytes, without its wait line,
/// with a wait that is not 1 to kServeWaitLimit, or with a byte 0x00 or 0x7F is refused. Words
/// are separated by runs of bytes 0x01 to 0x20. Never fails.
ServeRequest ParseServeRequest(std::string_view bytes);

/// The command whose words the request's equal, word by word without regard to ASCII case,
/// among those the settings allow; kNone when there is none. Never fails.
ServeCommand MatchServeRequest(const std::vector<std::string>& words,
                               const ServeSettings& settings);

/// The words joined by single spaces, each byte below 0x20, 0x7F and above 0x7E shown as
/// "\xNN", cut to `limit` bytes with "..." after: what the log and a refusal show. Never fails.
std::string ServeShownWords(const std::vector<std::string>& words, std::size_t limit = 200);

/// The line of a refused request: what was asked and what this board's server runs.
std::string ServeRefusalLine(const ServeRequest& request, const ServeSettings& settings);

/// An 80 x 25 screen as video memory holds it, with its cursor (from 1).
struct ServeScreen {
  std::array<char, 4000> cells{};
  int cursorRow = 1, cursorColumn = 1;
};

/// The screen of a screen dump; false when `dump` does not follow the dump's format.
bool ServeScreenFromDump(std::string_view dump, ServeScreen* screen);
/// Text (UTF-8, LF or CR LF line ends) laid on a blank screen from its top row in attribute
/// 0x07, a line longer than 80 columns going on on the next row, the last 24 rows where there
/// are more; each character as its code page 437 byte, those without one and every control
/// byte as "?". The cursor stands in column 1 of the row after the text. Never fails.
ServeScreen ServeScreenFromText(std::string_view text);

/// The answer's bytes for request `id` (its name without ".REQ"). Never fails.
std::string ServeAnswer(int exitCode, const ServeScreen& screen, std::string_view id);
/// The text of a running request after its `refreshes`-th refresh.
std::string ServeRunningText(int refreshes);

/// How a request file's bytes read.
enum class ServeFileState { kRequest, kRunning, kAnswered };
/// Never fails: anything that is neither running nor answered counts as a request.
ServeFileState ServeFileStateOf(std::string_view bytes);

#endif  // TABUL_DRIVER_SERVE_REQUEST_H_
