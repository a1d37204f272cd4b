// The words a sysop types by hand: --help, --version, --check, --history, --serve, and unknown options.
#include "driver/sysop_words.h"

#include <string>
#include <vector>

#include "driver/check.h"
#include "driver/history_command.h"
#include "driver/serve.h"
#include "driver/startup.h"
#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "platform/host/standard_output.h"

// What the help says differently on each host: its folders, where the screen is drawn and
// what ends a run.
#ifdef _WIN32
#define TABUL_HELP_HOST "Windows"
// These macros are string literals that the compiler joins with their neighbours inside kHelpText,
// so each must stay a plain literal. A name defined for one host must be defined for the other
// too, or the help no longer compiles there.
#define TABUL_HELP_TERMINAL "console"
#define TABUL_HELP_MORE "README.txt"
#define TABUL_HELP_SERVE_ENDED "Ctrl-C or a log-off"
// Begins in the middle of a line: kHelpText puts the 21 blanks before it, so only the second line
// carries its own indent. The doubled backslashes halve in print, and the example reads
// \\?\C:\BBS\history.csv.
#define TABUL_HELP_HISTORY                                                       \
  "per reported area, e.g. \\\\?\\C:\\BBS\\history.csv (a\n"                  \
  "                     Windows path; C:\\BBS\\history.csv lies on the board's C:)\n"
// Whole lines with their own indent and line end, so it has to follow a "\n" in the help and needs
// none after it.
#define TABUL_HELP_DRIVE                                                             \
  "  TABUL_DRIVE_X      the Windows folder of DOS drive X:, e.g.\n"                  \
  "                     TABUL_DRIVE_C=D:\\DOSBox\\c; a drive without its variable\n" \
  "                     does not exist, whatever drives Windows has\n"
#define TABUL_HELP_SCREEN                                                      \
  "  The screen is drawn in the console window only (a scheduled task draws\n" \
  "  nothing), and TERM=dumb gets nothing.\n"
// The reasons stand in the order of the codes: 129 for the closed console, 130 for the two keys,
// 143 for log-off or shutdown.
#define TABUL_HELP_ENDED                                                         \
  "  129, 130, 143  ended by closing the console, by Ctrl-C or Ctrl-Break, by\n" \
  "                 a log-off or shutdown\n"
#else
#define TABUL_HELP_HOST "host"
#define TABUL_HELP_TERMINAL "terminal"
#define TABUL_HELP_MORE "tabul(1)"
// Laid out like its Windows twin, without a first indent and with a line end, because the same
// place in kHelpText takes either.
#define TABUL_HELP_HISTORY                                                       \
  "per reported area, e.g. ~/tabul/history.csv (~/: the\n"                    \
  "                     running user's home; its folder must be there)\n"
#define TABUL_HELP_DRIVE                                                           \
  "  TABUL_DRIVE_X      the host folder of DOS drive X: (an upper-case letter),\n" \
  "                     e.g. TABUL_DRIVE_C=/srv/dosbox/c; a drive without its\n"   \
  "                     variable does not exist\n"
#define TABUL_HELP_SCREEN                                                          \
  "  The screen is drawn on the controlling terminal only; a locale that is not\n" \
  "  UTF-8 gets ASCII stand-ins for its glyphs, and TERM=dumb gets nothing.\n"
// Each code is 128 plus the signal's number: SIGHUP is 1 and gives 129, SIGINT is 2 and gives 130,
// SIGTERM is 15 and gives 143.
#define TABUL_HELP_ENDED "  129, 130, 143  ended by SIGHUP, SIGINT, SIGTERM\n"
// A phrase within a sentence, so unlike the line blocks above it has no indent and no line end.
#define TABUL_HELP_SERVE_ENDED "SIGTERM or SIGINT"
#endif

// One literal, put together at compile time. The header's extern declaration gives it external
// linkage; a const array at namespace scope would otherwise be private to its source file. Exit
// codes and defaults are typed here as plain digits, so a change to one, such as
// kUnknownOptionExitCode (64), must be repeated in this text by hand.
const char kHelpText[] =
    "TaBuL v.08: the incoming echomail of a GT board, counted around each import.\n"
    "\n"
    "Usage:\n"
    "  tabul GT15|GT14|GT16 BEFOREMAIL ROUTING\n"
    "  tabul GT15|GT14|GT16 AFTERMAIL ROUTING [BULLETIN [P]]\n"
    "  tabul --check GT15|GT14|GT16 BEFOREMAIL|AFTERMAIL ROUTING [BULLETIN [P]]\n"
    "  tabul --history [DAYS [BULLETIN]]\n"
    "  tabul --serve\n"
    "  tabul --help | -h | --version\n"
    "\n"
    "Modes:\n"
    "  BEFOREMAIL  before the mail import: keeps each area's high message number\n"
    "              as an empty marker file N.HMN in the area's folder, and lists\n"
    "              the areas on the screen.\n"
    "  AFTERMAIL   after the import: counts each area's new messages since its\n"
    "              marker and writes the \"Message Traffic Report of incoming\n"
    "              EchoMail\" to the bulletin, to its ANSI twin BULLETIN.CBS and\n"
    "              onto the screen.\n"
    "\n"
    "Arguments (upper-cased as on DOS and split at blanks; quotes mean nothing):\n"
    "  GT15, GT16  the board's GT version: area folders hold MESSAGE.CTL\n"
    "  GT14        GT version 14: area folders hold GTMESSAG.CTL\n"
    "  ROUTING     the routing file in the GT home folder; its MESSAGE\n"
    "              DISTRIBUTION section lists one echomail area a line, up to END\n"
    "  BULLETIN    the bulletin, a DOS path (C:\\GT\\BULL\\NEWS) or a " TABUL_HELP_HOST
    " path,\n"
    "              cut at its first \".\"; without one: TaBuL and TaBuL.CBS\n"
    "  P           accepted, changes nothing\n"
    "\n"
    "  --check     reads what the run with the words after it would read and\n"
    "              tells, in plain lines, what would stop it or leave something\n"
    "              out; it creates, changes and locks nothing. Exit code 0: the\n"
    "              run would complete with every area; 1: the run would stop;\n"
    "              2: warnings only.\n"
    "  --history   the traffic of the last DAYS days (default 7, at most 3660) from\n"
    "              the history that TABUL_HISTORY names, as a table on standard\n"
    "              output; with BULLETIN, as the bulletins BULLETIN and\n"
    "              BULLETIN.CBS in the nightly layout and the page BULLETIN.HTM.\n"
    "              Exit code 0; 1: it failed (one line on standard error); 2:\n"
    "              lines of the history were skipped; 64: too many words.\n"
    "  --serve     answers the board's event batch in DOS (TABUL.COM): runs each\n"
    "              request found in the request folder TABUL_SERVE (a DOS folder,\n"
    "              default C:\\GT\\TABUL) as a run of its own, one at a time,\n"
    "              and answers with its screen and exit code. Only the board's\n"
    "              own commands run, from GT, ROUTING, BULLETIN and WEEKLY (the\n"
    "              mail event's settings): GT BEFOREMAIL ROUTING, GT AFTERMAIL\n"
    "              ROUTING BULLETIN, --check GT AFTERMAIL ROUTING BULLETIN and\n"
    "              --history 7 WEEKLY; TABUL_SERVE_COMMANDS narrows them. Anything\n"
    "              else is answered with exit code 64. One line per request on\n"
    "              standard error; " TABUL_HELP_SERVE_ENDED " ends it after the run in\n"
    "              hand.\n"
    "  --help, -h  this text.    --version  the name and version.\n"
    "  These words count as the first argument only, in any letter case; any\n"
    "  other first argument that begins with \"-\" is refused (exit code 64).\n"
    "\n"
    "Environment:\n"
    "  GTPATH             the GT home folder as the board sees it (C:\\GT), or a\n"
    "                     " TABUL_HELP_HOST " path\n" TABUL_HELP_DRIVE
    "  TABUL_SCREEN_DUMP  a " TABUL_HELP_HOST
    " file that every exit replaces with the final\n"
    "                     screen\n"
    "  TABUL_LOCK_WAIT    seconds to wait while another run works on the same GT\n"
    "                     home (default 60)\n"
    "  TABUL_HISTORY      a file to which every complete AFTERMAIL adds one CSV line\n"
    "                     " TABUL_HELP_HISTORY
    "  NO_COLOR           when set and not empty, the " TABUL_HELP_TERMINAL
    " gets no colours\n" TABUL_HELP_SCREEN
    "\n"
    "Exit codes:\n"
    "  0              a complete run\n"
    "  1              an orderly stop: GTPATH not set, the usage screen, a wrong\n"
    "                 version or mode word, \"SYSOP:  File NOT found:  \",\n"
    "                 \"File error:  \", \"Invalid message path:  \", another run\n"
    "                 still working on the board, the GT home cannot be opened to\n"
    "                 lock it\n"
    "  2, 3, 4, 5     a runtime error of a file operation: file not found, path\n"
    "                 not found, too many open files, access denied\n"
    "  100            a control file shorter than one 128-byte record, or a file\n"
    "                 that cannot be read\n"
    "  101            a write failed (disk full)\n"
    "  103            a file was not open\n"
    "  203            the area list does not fit the memory\n" TABUL_HELP_ENDED
    "  64             an unknown option: nothing was run\n"
    "\n"
    "Failures are logged in tabul.err in the GT home folder. More in " TABUL_HELP_MORE ".\n";

// Starts from a std::string so that the pieces after it can be appended with +. Each of the three
// lines ends in "\n" here, because AnswerSysopWord writes the text as it is.
std::string VersionText() {
  // The screens keep their own title; the release number is the package's.
  return std::string("TaBuL ") + TABUL_VERSION + " (its screens say " + kProgramTitle +
         ")\n"
         "Copyright (c) 2026-2027 The TaBuL project\n"
         "MIT License: free to use, copy, change and pass on; no warranty.\n";
}

// Compares the whole word, so abbreviations do not count: "--Help" becomes "--HELP" and gives
// kHelp, while "--hel" gives kUnknownOption. "GT15" and an empty argument give kNone, which means
// an ordinary run.
SysopWord SysopWordOf(std::string_view firstArgument) {
  // The literals below must be in upper case, since a lower-case one could never equal this copy.
  const Text<255> word = UpperCased(firstArgument);
  if (word == "--HELP" || word == "-H") return SysopWord::kHelp;
  if (word == "--VERSION") return SysopWord::kVersion;
  if (word == "--CHECK") return SysopWord::kCheck;
  if (word == "--HISTORY") return SysopWord::kHistory;
  if (word == "--SERVE") return SysopWord::kServe;
  // Must come after the known words, which begin with "-" as well and would all be refused here. A
  // lone "-" is refused too.
  if (firstArgument.starts_with('-')) return SysopWord::kUnknownOption;
  return SysopWord::kNone;
}

// History and serve return their own exit codes at once; help, version and check fill `text` and
// share the single write at the end. kNone must not be passed, because the last branch takes
// whatever is left and would treat it as a check.
int AnswerSysopWord(SysopWord word) {
  std::string text;
  // The refused word is read again from the command line, so `word` has to come from argument 1
  // for the message to name the right one.
  if (word == SysopWord::kUnknownOption) {
    // Nowhere else to say it: the exit code still tells.
    (void)StandardErrorWrite("tabul: unknown option '" + ParamStr(1) + "' (try 'tabul --help')\n");
    return kUnknownOptionExitCode;
  }
  // Stays 0 for help and version; only the check replaces it.
  int code = 0;
  std::vector<std::string> words;
  // Argument 1 is the sysop word itself, so collecting starts at 2 and includes the last. "tabul
  // --check GT15 AFTERMAIL ROUTING" leaves three words, and a bare "tabul --history" leaves none.
  for (int i = 2; i <= ParamCount(); ++i) words.push_back(ParamStr(i));
  // Returned as it is, so the history's codes never pass through the write result below.
  if (word == SysopWord::kHistory) return RunHistoryCommand(words);
  // The server is told only how many words followed, not what they were.
  if (word == SysopWord::kServe) return RunServer(static_cast<int>(words.size()));
  if (word == SysopWord::kHelp) {
    text = kHelpText;
  } else if (word == SysopWord::kVersion) {
    text = VersionText();
  } else {
    // Text and exit code are both drawn from this one report, so what the sysop reads and what a
    // batch file tests cannot disagree.
    const CheckReport report = CheckRun(words, ProgramPath());
    text = report.text;
    code = CheckExitCode(report);
  }
  // A failed write overrides the code: a check that ended with warnings (2) gives 1 when its
  // report could not be written.
  return StandardOutputWrite(text) ? code : 1;
}
