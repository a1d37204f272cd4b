// `tabul --check` as a sysop uses it: in front of the event's own command line, on a good board
// and on boards set up wrongly in each of the ways a sysop meets. It answers on standard output
// and leaves every file as it was, whatever it finds.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// The running user as the check names it.
std::string RunningUser() {
  // The effective user is asked for, since its rights decide what a process may write. A user id
  // with no entry in the user database gives a null result, and the name becomes "user uid 1234".
  const passwd* pw = getpwuid(geteuid());
  return "user " + (pw ? std::string(pw->pw_name) : "uid " + std::to_string(geteuid()));
}

// `text` with ROOT standing for the board's root and USER for the running user. A Windows
// build writes a host path as Windows does (ShownPath): the whole path after ROOT with it.
std::string Placed(std::string text, const Board& board, const std::string& user) {
  // The Windows pass comes first because it must see the whole path after ROOT, to turn its
  // slashes as well; the plain replacement further down would put in the root and leave the rest
  // as written.
  if (ProgramIsWindows()) {
    // The step of one after each hit is what the skip of UPPERROOT relies on: `continue` comes
    // back here and the search goes on just past the word's first letter.
    for (std::size_t at = text.find("ROOT"); at != std::string::npos;
         at = text.find("ROOT", at + 1)) {
      // In UPPERROOT the letter before ROOT is an R, so the hit is left for the replacement loop
      // below. A text that put any other R directly before ROOT would be skipped here too.
      if (at > 0 && text[at - 1] == 'R') continue;  // UPPERROOT
      // The path runs from the four letters of ROOT to the first blank, comma, semicolon, closing
      // bracket or quote. In "(ROOT/c/GT)" it is /c/GT and the bracket stays in the text. A host
      // path with a blank in it would be cut short.
      std::size_t end = at + 4;
      while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != ';' &&
             text[end] != ')' && text[end] != '"')
        ++end;
      const std::string shown = ShownPath(board.root + text.substr(at + 4, end - at - 4));
      text.replace(at, end - at, shown);
      // The loop adds one more, so the search resumes just behind the path put in: with a hit at
      // 10 and a shown path of 20 characters, `at` becomes 29 and the next search starts at 30. A
      // board root that itself contains ROOT is thus not replaced again.
      at += shown.size() - 1;
    }
  }
  // The program upper-cases the bulletin name it is given, so a host path used as one comes back
  // in capitals. Only the letters a to z are changed here; other bytes stay as they are.
  std::string upperRoot = board.root;
  for (char& ch : upperRoot)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // UPPERROOT must come before ROOT, which is part of it: the other way round it would turn into
  // "UPPER" followed by the board's root.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"UPPERROOT", upperRoot},
                                 std::pair<std::string, std::string>{"ROOT", board.root},
                                 std::pair<std::string, std::string>{"USER", user}}) {
    // The search goes on behind the text put in, so a replacement that contains its own
    // placeholder cannot make the loop run for ever. An empty replacement, as when SetUpBoard
    // passes no user, just removes the word.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// Each line, the last one included, ends in a bare LF, which is how the check writes its report.
// No lines give an empty string.
std::string LfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The plan of a check: `args` are the words of the run's own command line, and --check goes in
// front of them. TheRunDoesWhatTheCheckForetold depends on that place, as it drops the first word
// to get the run's command line back. With no words the plan holds --check alone, and SetUpBoard
// adds the rest.
RunPlan CheckPlan(std::vector<std::string> args) {
  args.insert(args.begin(), "--check");
  RunPlan plan = Plan(std::move(args));
  // A check has no screen to dump, and its answer is read from standard output. Plans for the run
  // itself keep what Plan sets, and their tests read the screen from the dump.
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  return plan;
}

// Lays the sample board over the test's drive C. Without overwrite_existing the copy would throw
// on the first file that the board already holds; a missing sample folder throws too and so fails
// the test.
void CopySample(const Board& board) {
  std::filesystem::copy(
      TABUL_SOURCE_DIR "/sample/c", board.c,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

using CheckTest = BoardTest;

// Checks the sample first for BEFOREMAIL, then makes that run for real, then checks for AFTERMAIL.
// The order matters: without the markers of the real run the second check would warn and not exit
// with 0.
TEST_F(CheckTest, TheSampleBoardPassesInBothModes) {
  CopySample(board);
  const std::string user = RunningUser();
  RunResult before = RunTabul(board, CheckPlan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}));
  EXPECT_EQ(before.exitCode, 0);
  // The whole report is compared, so an extra, missing or moved line fails the test. This is the
  // one place where the order of the lines is pinned from the heading to the verdict.
  EXPECT_EQ(before.out,
            Placed(LfLines({
                       "TaBuL v.08 checks the run: tabul GT15 BEFOREMAIL ROUTING.BBS",
                       "ok       drive C: is ROOT/c (TABUL_DRIVE_C), used by GTPATH, 5 areas and "
                       "the netmail area",
                       "ok       GTPATH C:\\GT: the GT home folder is ROOT/c/GT",
                       "ok       GT.CNF: C:\\GT\\GT.CNF is ROOT/c/GT/GT.CNF",
                       "ok       routing file: C:\\GT\\ROUTING.BBS is ROOT/c/GT/ROUTING.BBS",
                       "ok       MESSAGE DISTRIBUTION section: 5 areas; the memory holds up to "
                       "16383",
                       "ok       gtmdir.bbs: C:\\GT\\gtmdir.bbs is ROOT/c/GT/gtmdir.bbs",
                       "ok       netmail area: C:\\GT\\MSG\\NETMAIL, shown as \"Netmail\"",
                       "ok       5 areas and the netmail area: folders and control files in "
                       "place; USER may write the markers",
                       "ok       error log: C:\\GT\\tabul.err is ROOT/c/GT/tabul.err, not there "
                       "yet; USER may create it",
                       "0 problems, 0 warnings: the run would complete and mark every area.",
                   }),
                   board, user));

  // The markers of a BEFOREMAIL run are what AFTERMAIL needs.
  std::set<std::string> markers;
  // Six markers, for the sample's five areas and its netmail area. The paths are relative to the
  // board's root, as Plan takes the files that a run creates.
  for (const char* m : {"GENERAL/1120.HMN", "PROGRAM/557.HMN", "SYSOPS/12.HMN", "TECH/340.HMN",
                        "FORSALE/79.HMN", "NETMAIL/1009.HMN"})
    markers.insert(std::string("c/GT/MSG/") + m);
  EXPECT_EQ(RunTabul(board, Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, markers)).exitCode, 0);
  // The fourth word is the bulletin name. It stands for two files, NEWS and NEWS.CBS, and the
  // report has a line for each.
  RunResult after =
      RunTabul(board, CheckPlan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"}));
  EXPECT_EQ(after.exitCode, 0) << after.out;
  // Only lines that an AFTERMAIL check words differently, or adds, are looked for. The drive line
  // now names the bulletins, and the areas line no longer says that the user may write the
  // markers, since this run writes none.
  for (const char* line : {
           "ok       drive C: is ROOT/c (TABUL_DRIVE_C), used by GTPATH, 5 areas, the netmail area "
           "and the bulletins",
           "ok       5 areas and the netmail area: folders and control files in place",
           "ok       bulletin: C:\\GT\\NEWS is ROOT/c/GT/NEWS, new; USER may create it",
           "ok       bulletin: C:\\GT\\NEWS.CBS is ROOT/c/GT/NEWS.CBS, new; USER may create it",
           "0 problems, 0 warnings: the run would complete and report every area.",
       })
    EXPECT_NE(after.out.find(Placed(line, board, user) + "\n"), std::string::npos) << line;
}

// A board of two echomail areas and the netmail area, each with its marker in place, on which
// both runs complete.
void GoodBoard(const Board& board) {
  // The name is left empty here, and the report then calls the area "Netmail". In these plans the
  // two numbers fit the marker's name: 5 and 1 go with 5.HMN, 10 and 1 with 10.HMN, 5 and 2 with
  // 6.HMN (5 + 2 - 1). So BEFOREMAIL replaces each marker by one of the same name and creates no
  // new file.
  AreaPlan netmail{"NET", "", 5, 1, {"5.HMN"}};
  Populate(board, {{"GEN", "General", 10, 1, {"10.HMN"}}, {"TECH", "Tech Talk", 5, 2, {"6.HMN"}}},
           &netmail);
}

// `rel` is relative to the board's root, not to drive C. A folder goes with all it holds. A path
// that does not exist is no error, so a misspelt one leaves the board good without a word.
void RemovePath(const Board& board, const std::string& rel) {
  std::filesystem::remove_all(board.root + "/" + rel);
}

// One way to set a board up wrongly: how, the command line and environment of the check, and
// the lines it must print (ROOT and USER placed) with its exit code.
struct BrokenBoard {
  // The label is also the last part of the test's name, so it must be unique and hold only
  // letters, digits and underscores. SetUpBoard knows two of the rows by their labels.
  const char* label;
  // Called on a board that GoodBoard has just filled. It is a plain function because SetUpBoard
  // compares the pointer to find the rows that a Windows build must skip.
  void (*spoil)(const Board&);
  // The command line without --check. ROOT may stand in it and is placed before use.
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // ROOT placed in the values
  // Variables taken out of the environment. DriveVariableInLowerCase needs this together with
  // `env`: the upper-case name goes, the lower-case one is set.
  std::set<std::string> unsetEnv;
  // Whole lines that the report must contain, in no set order. The report may hold others, so a
  // row lists just those that tell the cause.
  std::vector<std::string> lines;
  // The exit code of the check, not of the run. In the table it is 1 where the lines name a
  // problem and 2 where they hold warnings but no problem.
  int exitCode;
  // False leaves GTPATH unset, which only the row GtpathUnset wants. The fields from here on have
  // defaults, so most rows can stop at the exit code.
  bool setGtPath = true;
  // What the run itself leaves on the board (relative to the root), for the check-against-run
  // comparison: the files it creates.
  std::set<std::string> runCreates = {};
};

// GoogleTest finds this by the type's namespace and uses it to name the parameter in its messages;
// without it a failure would show the bytes of the struct.
void PrintTo(const BrokenBoard& c, std::ostream* os) {
  *os << c.label;
}

// These two lists are copied into the table below while the program starts. Objects of one source
// file are initialised in the order in which they stand, so both must stay above the table.
const std::vector<std::string> kBefore = {"GT15", "BEFOREMAIL", "ROUTING.BBS"};
const std::vector<std::string> kAfter = {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"};

// For rows whose mistake lies in the command line or the environment and not on the board.
void Nothing(const Board&) {}
// The three names are the markers that GoodBoard makes and must change with them. All have to go:
// with even one left, the report would speak of single areas and not of a board without any
// marker.
void NoMarkers(const Board& board) {
  for (const char* m : {"GEN/10.HMN", "TECH/6.HMN", "NET/5.HMN"})
    RemovePath(board, "c/GT/MSG/" + std::string(m));
}
// The area line is still there and only the heading is wrong, in brackets and mixed case. This
// lets the check say that a line comes close.
void NoSection(const Board& board) {
  WriteFile(board.gt + "/ROUTING.BBS",
            Lines({"[Message Distribution]", RoutingLine("GEN", "General"), "END"}));
}
void GtCnfMissing(const Board& board) {
  RemovePath(board, "c/GT/GT.CNF");
}
// The file must go first, as a folder cannot be made under a name that is taken.
void GtCnfFolder(const Board& board) {
  RemovePath(board, "c/GT/GT.CNF");
  MakeDir(board.gt + "/GT.CNF");
}
// Reading /dev/zero never comes to an end, so a check that read the file before asking what kind
// it is would hang here.
void GtCnfDevice(const Board& board) {
  RemovePath(board, "c/GT/GT.CNF");
  symlink("/dev/zero", (board.gt + "/GT.CNF").c_str());
}
// /dev/null takes any write without an error. The refusal must therefore come from the kind of the
// file and not from a write that fails. GoodBoard makes no NEWS, so the name is free for the link.
void BulletinDevice(const Board& board) {
  symlink("/dev/null", (board.gt + "/NEWS").c_str());
}
void RoutingFolder(const Board& board) {
  RemovePath(board, "c/GT/ROUTING.BBS");
  MakeDir(board.gt + "/ROUTING.BBS");
}
void GtmdirMissing(const Board& board) {
  RemovePath(board, "c/GT/gtmdir.bbs");
}
// The third character of the one line left is a blank, not "~", so it counts as an ordinary area
// and the board has no netmail line.
void NoNetmailLine(const Board& board) {
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"01 C:\\GT\\MSG\\LOCAL Local Messages"}));
}
void AreaFolderMissing(const Board& board) {
  RemovePath(board, "c/GT/MSG/TECH");
}
// The folder keeps a control file, but under the name that a GT14 board uses. The check for GT15
// looks for MESSAGE.CTL and can only point to the other file as a hint.
void Gt14ControlFile(const Board& board) {
  std::filesystem::rename(board.gt + "/MSG/TECH/MESSAGE.CTL", board.gt + "/MSG/TECH/GTMESSAG.CTL");
}
// 100 bytes are less than one record of 128, so there is a file to open but no full record to
// read.
void ShortControlFile(const Board& board) {
  WriteFile(board.gt + "/MSG/TECH/MESSAGE.CTL", std::string(100, 'x'));
}
// The twin has a control file of its own, so both folders would serve and only the name decides.
// The routing line says GEN, and the row expects the folder spelt exactly so. The two can exist
// side by side only where the file system tells letter case apart.
void TwinFolders(const Board& board) {
  MakeDir(board.gt + "/MSG/gen");
  WriteControlFile(board.gt + "/MSG/gen/MESSAGE.CTL", 1, 1);
}
// The other two areas keep their markers, so the warning must name area 2 alone, unlike the
// board-wide one after NoMarkers.
void OneMarkerMissing(const Board& board) {
  RemovePath(board, "c/GT/MSG/TECH/6.HMN");
}
// The empty line counts as an area: it stands second in the section and is reported as area 2,
// with its empty text in quotes.
void BlankAreaLine(const Board& board) {
  WriteRouting(board, {RoutingLine("GEN", "General"), ""});
}
// 16384 is one more than the 16383 areas that the memory holds, the smallest number that must
// fail. The lines may all be alike, since it is their number that counts.
void TooManyAreas(const Board& board) {
  std::vector<std::string> lines(16384, RoutingLine("GEN", "General"));
  WriteRouting(board, lines);
}
// The row asks for bulletins at C:\GT\bbs.d\news. That becomes C:\GT\BBS.D\NEWS and is cut at its
// first ".", inside the folder's name, which leaves C:\GT\BBS. The folder is made so that the name
// as typed looks right to a sysop.
void DottedFolder(const Board& board) {
  MakeDir(board.gt + "/BBS.D");
}
// The row expects the stop for root too, whom the host's mode bits would not keep from writing: a
// file with no write bit counts as read-only whoever runs the check.
void BulletinReadOnly(const Board& board) {
  WriteFile(board.gt + "/NEWS", "old bulletin\r\n");
  chmod((board.gt + "/NEWS").c_str(), 0444);
}
// Only the second of the two bulletin files is blocked, so a check that looked at NEWS alone would
// miss it.
void BulletinFolder(const Board& board) {
  MakeDir(board.gt + "/NEWS.CBS");
}
// lchown changes the owner of the link itself, where chown would follow it to the file behind.
// That file exists and belongs to the running user, so the link's owner is the only thing wrong.
// Giving a link away needs root, hence the skip in SetUpBoard.
void BulletinForeignLink(const Board& board) {
  WriteFile(board.root + "/elsewhere", "");
  symlink((board.root + "/elsewhere").c_str(), (board.gt + "/NEWS").c_str());
  lchown((board.gt + "/NEWS").c_str(), 65534, 65534);
}
// Only the folder GT changes hands, and the files and folders in it keep their owner, since the
// warning goes by the owner of the GT home itself.
void GtHomeOfAnotherUser(const Board& board) {
  chown(board.gt.c_str(), 65534, 65534);
}
// BEFOREMAIL has to erase an area's old marker before it leaves the new one, so a marker that
// cannot be erased stops the run in that area.
void MarkerReadOnly(const Board& board) {
  chmod((board.gt + "/MSG/TECH/6.HMN").c_str(), 0444);
}
// The folder's name fits *.HMN, so it is taken for an old marker beside the real one, 10.HMN,
// which could be erased without trouble.
void MarkerFolder(const Board& board) {
  MakeDir(board.gt + "/MSG/GEN/OLD.HMN");
}
// A run that completes has no use for the error log. That is why this gives a warning and exit
// code 2, and no problem.
void ErrorLogFolder(const Board& board) {
  MakeDir(board.gt + "/tabul.err");
}

// A plain character array, which cannot be added to a string literal with +; the rows therefore
// wrap it in std::string. The text below is a std::string already and needs no wrapping, but it
// must stay above the table, which reads it at start-up.
const char kNoDriveC[] = "; nothing on the drive is found";
const std::string kGtHomeGone =
    "; the run stops with \"SYSOP:  File NOT found:  C:\\GT\\GT.CNF\", and nothing in the GT "
    "home can be checked";

// Each row serves two tests: one compares the check's report with `lines` and `exitCode`, the
// other makes the run itself and compares it with what the report foretold. A new row must
// therefore also list in `runCreates` what the real run leaves behind: tabul.err for a stop that
// logs, the two bulletins for an AFTERMAIL run that completes, nothing where the markers are only
// replaced.
const BrokenBoard kBrokenBoards[] = {
    {"DriveVariableUnset",
     Nothing,
     kBefore,
     {},
     {"TABUL_DRIVE_C"},
     {"problem  drive C: is not mapped, used by GTPATH: TABUL_DRIVE_C is not set" +
          std::string(kNoDriveC),
      "problem  GTPATH C:\\GT leads to no folder: drive C: is not mapped (TABUL_DRIVE_C is not "
      "set)" +
          kGtHomeGone},
     1},
    {"DriveFolderMissing",
     Nothing,
     kBefore,
     {{"TABUL_DRIVE_C", "ROOT/nowhere"}},
     {},
     {"problem  drive C: is ROOT/nowhere (TABUL_DRIVE_C), used by GTPATH, but there is no such "
      "folder" +
          std::string(kNoDriveC),
      "problem  GTPATH C:\\GT leads to no folder: a folder on the way to it is not there" +
          kGtHomeGone},
     1},
    {"DriveIsAFile",
     Nothing,
     kBefore,
     {{"TABUL_DRIVE_C", "ROOT/c/GT/GT.CNF"}},
     {},
     {"problem  drive C: is ROOT/c/GT/GT.CNF (TABUL_DRIVE_C), used by GTPATH, but that is not a "
      "folder" +
      std::string(kNoDriveC)},
     1},
    {"DriveVariableNamesTheGtHome",
     Nothing,
     kBefore,
     {{"TABUL_DRIVE_C", "ROOT/c/GT"}},
     {},
     {"problem  GTPATH C:\\GT leads to no folder: the folder C:\\GT is not there: ROOT/c/GT holds "
      "no "
      "folder GT in any letter case (the folder of drive C: holds GT.CNF itself: should "
      "TABUL_DRIVE_C name the folder above it?)" +
      kGtHomeGone},
     1},
    {"DriveVariableInLowerCase",
     Nothing,
     kBefore,
     {{"TABUL_DRIVE_c", "ROOT/c"}},
     {"TABUL_DRIVE_C"},
     {"problem  drive C: is not mapped, used by GTPATH: TABUL_DRIVE_C is not set; TABUL_DRIVE_c "
      "is set, but is ignored: the letter must be upper case" +
      std::string(kNoDriveC)},
     1},
    {"GtpathUnset",
     Nothing,
     kBefore,
     {},
     {},
     {"problem  GTPATH is not set; the run stops with \"Please set the GTPATH before running "
      "TaBuL v.08\", and nothing in the GT home can be checked"},
     1,
     false},
    {"AfterMailBeforeAnyBeforeMail",
     NoMarkers,
     kAfter,
     {},
     {},
     {"warning  no area has a marker (*.HMN): AFTERMAIL before any BEFOREMAIL writes an empty "
      "report; run BEFOREMAIL before the import",
      "0 problems, 1 warning: the run would complete, but see the warnings."},
     2,
     true,
     {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
    {"NoMessageDistributionSection",
     NoSection,
     kAfter,
     {},
     {},
     {"warning  the routing file has no line \"MESSAGE DISTRIBUTION\" (the line \"[Message "
      "Distribution]\" comes close: the heading stands alone on its line); the run has no "
      "echomail areas and reports the netmail area alone"},
     2,
     true,
     {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
    {"GtCnfMissing",
     GtCnfMissing,
     kBefore,
     {},
     {},
     {"problem  GT.CNF C:\\GT\\GT.CNF: ROOT/c/GT/GT.CNF is not there; the run stops with "
      "\"SYSOP:  File NOT found:  C:\\GT\\GT.CNF\""},
     1},
    {"GtCnfIsAFolder",
     GtCnfFolder,
     kBefore,
     {},
     {},
     {"problem  GT.CNF C:\\GT\\GT.CNF: ROOT/c/GT/GT.CNF is a folder; the run stops with \"File "
      "error:  C:\\GT\\GT.CNF\" (logged in tabul.err)"},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"GtCnfIsADevice",
     GtCnfDevice,
     kBefore,
     {},
     {},
     {"problem  GT.CNF C:\\GT\\GT.CNF: ROOT/c/GT/GT.CNF is not an ordinary file (a FIFO, socket or "
      "device); the run stops with \"File error:  C:\\GT\\GT.CNF\" (logged in tabul.err)"},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"RoutingFileMissing",
     Nothing,
     {"GT15", "BEFOREMAIL", "NONE.BBS"},
     {},
     {},
     {"problem  routing file C:\\GT\\NONE.BBS: ROOT/c/GT/NONE.BBS is not there; the run stops "
      "with \"SYSOP:  File NOT found:  C:\\GT\\NONE.BBS\""},
     1},
    {"RoutingFileIsAFolder",
     RoutingFolder,
     kBefore,
     {},
     {},
     {"problem  routing file C:\\GT\\ROUTING.BBS: ROOT/c/GT/ROUTING.BBS is a folder; the run "
      "stops with \"File error:  C:\\GT\\ROUTING.BBS\" (logged in tabul.err)"},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"GtmdirMissing",
     GtmdirMissing,
     kBefore,
     {},
     {},
     {"problem  gtmdir.bbs C:\\GT\\gtmdir.bbs: ROOT/c/GT/gtmdir.bbs is not there; the run stops "
      "with \"File error:  C:\\GT\\gtmdir.bbs\" (logged in tabul.err)"},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"NoNetmailLineBeforeMail",
     NoNetmailLine,
     kBefore,
     {},
     {},
     {"problem  gtmdir.bbs has no netmail line (one whose third character is \"~\"), or it names "
      "no folder; the run marks every area and then stops with \"Invalid message path:  \""},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"NoNetmailLineAfterMail",
     NoNetmailLine,
     kAfter,
     {},
     {},
     {"warning  gtmdir.bbs has no netmail line (one whose third character is \"~\"), or it names "
      "no folder; the report leaves the netmail area out"},
     2,
     true,
     {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
    {"AreaFolderMissing",
     AreaFolderMissing,
     kBefore,
     {},
     {},
     {"problem  area 2 \"Tech Talk\" (C:\\GT\\MSG\\TECH): the folder is not found: "
      "ROOT/c/GT/MSG/TECH is not there; the run stops with \"Invalid message path:  "
      "C:\\GT\\MSG\\TECH\" (logged in tabul.err)"},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"ControlFileOfTheOtherVersion",
     Gt14ControlFile,
     kBefore,
     {},
     {},
     {"problem  area 2 \"Tech Talk\" (C:\\GT\\MSG\\TECH): no control file: "
      "ROOT/c/GT/MSG/TECH/MESSAGE.CTL is not there; the folder holds GTMESSAG.CTL: is the board "
      "GT14?; the run stops with \"SYSOP:  File NOT found:  C:\\GT\\MSG\\TECH\\MESSAGE.CTL\""},
     1},
    {"ControlFileShorterThanARecord",
     ShortControlFile,
     kAfter,
     {},
     {},
     {"problem  area 2 \"Tech Talk\" (C:\\GT\\MSG\\TECH): the control file "
      "C:\\GT\\MSG\\TECH\\MESSAGE.CTL is ROOT/c/GT/MSG/TECH/MESSAGE.CTL is shorter than one "
      "record of 128 bytes; the run stops with \"Runtime error 100 at ReadHighMessage.\""},
     1},
    {"FoldersDifferingOnlyInCase",
     TwinFolders,
     kBefore,
     {},
     {},
     {"warning  area 1 \"General\" (C:\\GT\\MSG\\GEN): ROOT/c/GT/MSG holds GEN and gen, which "
      "differ only in letter case; the run takes GEN"},
     2},
    {"OneAreaWithoutMarker",
     OneMarkerMissing,
     kAfter,
     {},
     {},
     {"warning  area 2 \"Tech Talk\" (C:\\GT\\MSG\\TECH): no marker (*.HMN), so the report leaves "
      "the area out (new since the last BEFOREMAIL run?)"},
     2,
     true,
     {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
    {"BlankLineInTheSection",
     BlankAreaLine,
     kBefore,
     {},
     {},
     {"problem  area 2 (line \"\"): the routing line gives no folder; the run stops with "
      "\"Invalid message path:  \""},
     1,
     true,
     {"c/GT/tabul.err"}},
    {"MoreAreasThanTheMemoryHolds",
     TooManyAreas,
     kBefore,
     {},
     {},
     {"problem  MESSAGE DISTRIBUTION section: 16384 areas; the memory holds up to 16383, so the "
      "run stops with \"Runtime error 203 at LoadAreaList.\""},
     1},
    {"WrongVersionWord",
     Nothing,
     {"GT13", "BEFOREMAIL", "ROUTING.BBS"},
     {},
     {},
     {"problem  the version word GT13 is none of GT15, GT14, GT16; the run stops with "
      "\"Incorrect parameter on commandline:  \""},
     1},
    {"OneWordOnly",
     Nothing,
     {"GT15"},
     {},
     {},
     {"problem  the run needs at least a version word and a mode word; it shows the usage "
      "screen"},
     1},
    {"BulletinCutInAFolderName",
     DottedFolder,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\bbs.d\\news"},
     {},
     {},
     {"note     the bulletin name C:\\GT\\bbs.d\\news is upper-cased, as on DOS: "
      "C:\\GT\\BBS.D\\NEWS",
      "warning  the bulletin name C:\\GT\\BBS.D\\NEWS is cut at its first \".\", which falls in a "
      "folder name: the bulletins are C:\\GT\\BBS and C:\\GT\\BBS.CBS",
      "ok       bulletin: C:\\GT\\BBS is ROOT/c/GT/BBS, new; USER may create it"},
     2,
     true,
     {"c/GT/BBS", "c/GT/BBS.CBS"}},
    {"BulletinFolderMissing",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\BULL\\NEWS"},
     {},
     {},
     {"problem  bulletin C:\\GT\\BULL\\NEWS: the folder C:\\GT\\BULL is not there: ROOT/c/GT holds "
      "no folder BULL in any letter case; the run stops with "
      "\"Runtime error 003 at BeginBulletins.\""},
     1},
    {"BulletinReadOnly",
     BulletinReadOnly,
     kAfter,
     {},
     {},
     {"problem  bulletin C:\\GT\\NEWS: ROOT/c/GT/NEWS is read-only; the run stops with "
      "\"Runtime error 005 at BeginBulletins.\""},
     1},
    {"BulletinIsADevice",
     BulletinDevice,
     kAfter,
     {},
     {},
     {"problem  bulletin C:\\GT\\NEWS: ROOT/c/GT/NEWS is not an ordinary file (a FIFO, socket or "
      "device); the run stops with \"Runtime error 005 at BeginBulletins.\""},
     1},
    {"BulletinIsAFolder",
     BulletinFolder,
     kAfter,
     {},
     {},
     {"problem  bulletin C:\\GT\\NEWS.CBS: ROOT/c/GT/NEWS.CBS is a folder; the run stops with "
      "\"Runtime error 005 at BeginBulletins.\""},
     1},
    {"BulletinNameDosCannotList",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\TRAFFICNEWS"},
     {},
     {},
     {"warning  bulletin C:\\GT\\TRAFFICNEWS: TRAFFICNEWS is not a DOS name (at most 8 characters, "
      "a \".\" and 3 more): DOS lists it as TRAFFI~1 or the like, and the board finds nothing "
      "under the name as written",
      "warning  bulletin C:\\GT\\TRAFFICNEWS.CBS: TRAFFICNEWS.CBS is not a DOS name (at most 8 "
      "characters, a \".\" and 3 more): DOS lists it as TRAFFI~1.CBS or the like, and the board "
      "finds nothing under the name as written",
      "0 problems, 2 warnings: the run would complete, but see the warnings."},
     2,
     true,
     {"c/GT/TRAFFICNEWS", "c/GT/TRAFFICNEWS.CBS"}},
    {"BulletinBackslashesTakenByTheShell",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:GTNEWS"},
     {},
     {},
     {"warning  bulletin C:GTNEWS: it has no \"\\\" after C:: did the shell take the "
      "backslashes? quote the name ('C:\\GT\\BULL\\NEWS')",
      "0 problems, 1 warning: the run would complete, but see the warnings."},
     2,
     true,
     {"c/GTNEWS", "c/GTNEWS.CBS"}},
    {"GtHomeOfAnotherUser",
     GtHomeOfAnotherUser,
     kAfter,
     {},
     {},
     {"warning  the GT home ROOT/c/GT belongs to user nobody, and this runs as user root: the "
      "markers, bulletins and tabul.err that a run makes now belong to root, and the board's own "
      "runs as nobody may not replace them; run TaBuL as nobody (sudo -u nobody)",
      "0 problems, 1 warning: the run would complete, but see the warnings."},
     2,
     true,
     {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
    {"BulletinLinkOfAnotherUser",
     BulletinForeignLink,
     kAfter,
     {},
     {},
     {"problem  bulletin C:\\GT\\NEWS: ROOT/c/GT/NEWS is a symbolic link owned by nobody, not by "
      "root: TaBuL does not write through it; the run stops with \"Runtime error 005 at "
      "BeginBulletins.\""},
     1},
    {"OldMarkerReadOnly",
     MarkerReadOnly,
     kBefore,
     {},
     {},
     {"problem  area 2 \"Tech Talk\" (C:\\GT\\MSG\\TECH): the old marker 6.HMN is read-only and "
      "cannot be erased; the run stops with \"Runtime error 005 at MarkArea.\""},
     1},
    {"OldMarkerIsAFolder",
     MarkerFolder,
     kBefore,
     {},
     {},
     {"problem  area 1 \"General\" (C:\\GT\\MSG\\GEN): the old marker OLD.HMN is a folder and "
      "cannot be erased; the run stops with \"Runtime error 005 at MarkArea.\""},
     1},
    // Names that no file can have: the run's create fails with 3 before it looks at the host.
    {"BulletinInTheFolderAboveADotDot",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\MSG\\..\\NEWS"},
     {},
     {},
     {"problem  bulletin C:\\GT\\MSG\\: it names no file; the run stops with \"Runtime error 003 "
      "at "
      "BeginBulletins.\""},
     1},
    {"BulletinCutAtADotFolder",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\.\\NEWS"},
     {},
     {},
     {"problem  bulletin C:\\: it names no file; the run stops with \"Runtime error 003 at "
      "BeginBulletins.\""},
     1},
    {"BulletinHostPathWithADotFolder",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "ROOT/c/GT/./NEWS"},
     {},
     {},
     {"problem  bulletin UPPERROOT/C/GT/: it names no file; the run stops with \"Runtime error 003 "
      "at BeginBulletins.\""},
     1},
    {"BulletinWithAWildcard",
     Nothing,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NE*S"},
     {},
     {},
     {"problem  bulletin C:\\GT\\NE*S: its name holds a wildcard (\"*\" or \"?\"); the run stops "
      "with \"Runtime error 003 at BeginBulletins.\"",
      "problem  bulletin C:\\GT\\NE*S.CBS: its name holds a wildcard (\"*\" or \"?\"); the run "
      "stops with \"Runtime error 003 at BeginBulletins.\""},
     1},
    {"ErrorLogIsAFolder",
     ErrorLogFolder,
     kBefore,
     {},
     {},
     {"warning  error log C:\\GT\\tabul.err: ROOT/c/GT/tabul.err is a folder; a stop that logs "
      "would end with no message on the screen"},
     2},
};

// GoogleTest makes a new fixture object for each test and row, so each test calls SetUpBoard
// itself and cannot build on what another one did.
class BrokenBoardTest : public BoardTest, public ::testing::WithParamInterface<BrokenBoard> {
 protected:
  // The board spoilt, and the run's plan with the board's arguments and environment; false
  // when this host cannot set the board up.
  bool SetUpBoard(RunPlan* plan) {
    const BrokenBoard& c = GetParam();
    // The rows are known by their spoil function, by the lower-case variable, or by a last word
    // that starts with ROOT. The test for an empty list guards back(), which must not be called on
    // one.
    if (ProgramIsWindows() &&
        (c.spoil == GtCnfDevice || c.spoil == BulletinDevice || c.spoil == BulletinForeignLink ||
         c.env.count("TABUL_DRIVE_c") || (!c.args.empty() && c.args.back().starts_with("ROOT"))))
      return false;  // no links, variable names read case-blind, host paths of another host
    // These two rows are found by label, so a label changed in the table must be changed here too;
    // otherwise the row would run for an ordinary user, whose attempt to give the file away fails.
    if ((std::string(c.label) == "BulletinLinkOfAnotherUser" ||
         std::string(c.label) == "GtHomeOfAnotherUser") &&
        (geteuid() != 0 || ProgramIsWindows()))
      return false;  // only root can give a file to another user; Windows has no owners here
    // The good board comes first, because most spoil functions remove or replace a part of it.
    GoodBoard(board);
    c.spoil(board);
    // The words are added to those already in the plan, so they follow the --check that CheckPlan
    // put there. No user is passed, as USER stands only in expected lines.
    for (const std::string& arg : c.args) plan->args.push_back(Placed(arg, board, ""));
    plan->setGtPath = c.setGtPath;
    for (const auto& [name, value] : c.env) plan->env[name] = Placed(value, board, "");
    plan->unsetEnv = c.unsetEnv;
    return true;
  }
};

// The exit code and the telling lines of each row. The check's plan names no created files,
// whatever the row lists for the run.
TEST_P(BrokenBoardTest, ChecksTellTheCauseAndChangeNothing) {
  const BrokenBoard& c = GetParam();
  RunPlan plan = CheckPlan({});
  if (!SetUpBoard(&plan)) GTEST_SKIP() << "this host cannot set the board up";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
  // The line feeds on both sides make this a match of a whole line: a detail added at its end or a
  // changed status word fails. The one in front also means that the heading, the report's first
  // line, could not be found this way.
  for (const std::string& line : c.lines)
    EXPECT_NE(r.out.find("\n" + Placed(line, board, RunningUser()) + "\n"), std::string::npos)
        << "missing: " << Placed(line, board, RunningUser()) << "\nin:\n"
        << r.out;
}

// The text that the first problem line naming the run's stop says it stops with.
std::string PredictedStop(const std::string& report) {
  // The line feed in front lets only a line that begins with "problem" count, so a warning's text
  // is never taken for a stop. Given a line that ends in: stops with "File error:  C:\GT\GT.CNF"
  // (logged in tabul.err), the result is the text between the two quotes.
  const std::string lead = "\nproblem  ", says = "stops with \"";
  for (std::size_t line = report.find(lead); line != std::string::npos;
       line = report.find(lead, line + 1)) {
    std::size_t from = report.find(says, line);
    // The words may have been found in a later line, past this one's end; then this problem names
    // no stop and the search moves on. With the drive unmapped, the drive line is passed over in
    // this way and the GTPATH line gives the answer.
    if (from == std::string::npos || from > report.find('\n', line + 1)) continue;
    from += says.size();
    // The text ends at the next quote, so a stop message with a quote inside would be cut there.
    return report.substr(from, report.find('"', from) - from);
  }
  // Empty means that no problem names a stop: either the run completes, or it ends in some other
  // way, such as with the usage screen. Callers must tell this apart before they search a screen,
  // for an empty text is found in any row.
  return "";
}

// The exit code of the stop that the check foretells, or of the check's verdict.
int PredictedExitCode(const std::string& stop, int checkExitCode) {
  const std::string runtime = "Runtime error ";
  // The three digits after the words are the exit code: "Runtime error 005 at MarkArea." gives 5
  // and "Runtime error 203 at LoadAreaList." gives 203. Leading zeros do no harm, as stoi reads
  // decimal.
  if (stop.starts_with(runtime)) return std::stoi(stop.substr(runtime.size(), 3));
  // Without a stop, verdicts 0 and 2 both mean that the run completes, so 0 is expected. Verdict 1
  // without a stop is the usage screen of OneWordOnly, which exits with 1, as do the stops that
  // are not runtime errors.
  return stop.empty() && checkExitCode != 1 ? 0 : 1;
}

// The run itself on the same board: it stops where the check said, with the error code the
// check named and that stop's line on its screen, or completes where the check found no
// problem.
TEST_P(BrokenBoardTest, TheRunDoesWhatTheCheckForetold) {
  const BrokenBoard& c = GetParam();
  RunPlan check = CheckPlan({});
  if (!SetUpBoard(&check)) GTEST_SKIP() << "this host cannot set the board up";
  // The check must come before the run, which changes the board: it replaces markers and writes
  // bulletins or the error log.
  const RunResult predicted = RunTabul(board, check);
  const std::string stop = PredictedStop(predicted.out);
  RunPlan run = Plan({}, c.runCreates);
  // The words and the environment are taken from the check's plan, where ROOT is already placed,
  // so that both start from the same command line and settings.
  run.args.assign(check.args.begin() + 1, check.args.end());  // without --check
  run.setGtPath = check.setGtPath;
  run.env = check.env;
  run.unsetEnv = check.unsetEnv;
  const RunResult r = RunTabul(board, run);
  EXPECT_EQ(r.exitCode, PredictedExitCode(stop, predicted.exitCode)) << predicted.out;
  // With no stop foretold there is no message to look for; the exit code and the files created are
  // the whole test.
  if (stop.empty()) return;
  bool shown = false;
  // The screen has 25 rows, counted from 1, and each is searched by itself, so a message is found
  // only if it stands whole in one row. Some messages, such as "Invalid message path:  ", end in
  // blanks that must match too.
  for (int row = 1; row <= 25; ++row)
    shown = shown || RowText(r.dump, row, false).find(stop) != std::string::npos;
  EXPECT_TRUE(shown) << "the run's screen lacks: " << stop;
}

// The label becomes the end of the test's name, so a single board can be picked out with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Boards, BrokenBoardTest, ::testing::ValuesIn(kBrokenBoards),
                         [](const auto& info) { return std::string(info.param.label); });

// Windows reads variable names without regard to letter case, so there a drive variable spelt
// in lower case is the drive variable: the run maps the drive, and the check must not call it
// ignored.
TEST_F(CheckTest, OnWindowsADriveVariableInLowerCaseMapsTheDrive) {
  if (!ProgramIsWindows()) GTEST_SKIP() << "only Windows reads variable names case-blind";
  GoodBoard(board);
  RunPlan check = CheckPlan(kBefore);
  check.env["TABUL_DRIVE_c"] = board.c;
  check.unsetEnv = {"TABUL_DRIVE_C"};
  RunResult r = RunTabul(board, check);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Only the start of the line is compared, as it goes on with the list of what uses the drive.
  EXPECT_NE(r.out.find("\nok       drive C: is " + ShownPath(board.c) + " (TABUL_DRIVE_C)"),
            std::string::npos)
      << r.out;
  // These are the words that the check uses elsewhere for the lower-case variable, in the row
  // DriveVariableInLowerCase.
  EXPECT_EQ(r.out.find("is set, but is ignored"), std::string::npos) << r.out;

  // Each area's marker is there already: the run replaces it by its like.
  RunPlan run = Plan(kBefore);
  run.env = check.env;
  run.unsetEnv = check.unsetEnv;
  EXPECT_EQ(RunTabul(board, run).exitCode, 0);
}

// Unlike the parameterised test above, the expected exit codes stand here as plain numbers, so a
// mistake in PredictedExitCode cannot hide a wrong one.
TEST_F(CheckTest, TheRunStopsAsTheCheckForetold) {
  // The run itself on some of the broken boards: its exit code and the line on its screen are
  // the ones that --check named, and the files it leaves are only those of the stop.
  struct Case {
    const char* label;
    void (*spoil)(const Board&);
    std::vector<std::string> args;
    std::set<std::string> unsetEnv;
    // The exit code of the run, where BrokenBoard holds that of the check: OldMarkerReadOnly has 1
    // there and 5 here.
    int exitCode;
    std::set<std::string> created;
  } cases[] = {
      {"DriveVariableUnset", Nothing, kBefore, {"TABUL_DRIVE_C"}, 1, {}},
      {"GtCnfIsAFolder", GtCnfFolder, kBefore, {}, 1, {"c/GT/tabul.err"}},
      {"RoutingFileIsAFolder", RoutingFolder, kAfter, {}, 1, {"c/GT/tabul.err"}},
      {"AreaFolderMissing", AreaFolderMissing, kBefore, {}, 1, {"c/GT/tabul.err"}},
      {"ControlFileOfTheOtherVersion", Gt14ControlFile, kBefore, {}, 1, {}},
      {"OldMarkerReadOnly", MarkerReadOnly, kBefore, {}, 5, {}},
      {"WrongVersionWord", Nothing, {"GT13", "BEFOREMAIL", "ROUTING.BBS"}, {}, 1, {}},
      // Last, so that the runs before them are the same on both hosts: a Windows board holds
      // no links to devices.
      {"GtCnfIsADevice", GtCnfDevice, kBefore, {}, 1, {"c/GT/tabul.err"}},
      {"BulletinIsADevice", BulletinDevice, kAfter, {}, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (ProgramIsWindows() && (c.spoil == GtCnfDevice || c.spoil == BulletinDevice)) continue;
    // All cases share one fixture, so each starts by replacing the board. A tabul.err or a spoilt
    // file left by the case before would otherwise change the outcome of the next.
    RemoveBoard(board);
    board = MakeBoard();
    GoodBoard(board);
    c.spoil(board);
    RunPlan check = CheckPlan(c.args);
    check.unsetEnv = c.unsetEnv;
    const std::string stop = PredictedStop(RunTabul(board, check).out);
    // An empty text would be found in the first row of any screen, and the search below would then
    // prove nothing.
    ASSERT_FALSE(stop.empty());
    RunPlan run = Plan(c.args, c.created);
    run.unsetEnv = c.unsetEnv;
    RunResult r = RunTabul(board, run);
    EXPECT_EQ(r.exitCode, c.exitCode);
    bool shown = false;
    for (int row = 1; row <= 25; ++row)
      shown = shown || RowText(r.dump, row, false).find(stop) != std::string::npos;
    EXPECT_TRUE(shown) << "the run's screen lacks: " << stop;
  }
}

TEST_F(CheckTest, TellsTheRunningUserWhatItMayNotWrite) {
  // CI runs as root, who may write anything: the check runs as nobody on a board of root's.
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoUsers);
  // Stays empty for an ordinary user, and the program is then started directly.
  std::vector<std::string> wrapper;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    // Tries beforehand whether nobody can reach the program at all; a build folder under a closed
    // home folder would make every case fail for a reason that has nothing to do with the check.
    // The path is quoted because std::system hands the line to a shell.
    const std::string probe =
        "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups test -x " +
        ShellQuote(TABUL_BINARY);
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "the user nobody cannot run the binary";
    // The same user, group and cleared extra groups as in the probe. If root's extra groups were
    // kept, group rights could still open to nobody what the cases need closed.
    wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "@COMMAND@"};
  }
  GoodBoard(board);
  // Another user must be able to pass through the board's root and the harness's own folder in it
  // before the check can look at anything below.
  chmod(board.root.c_str(), 0755);
  chmod((board.root + "/.harness").c_str(), 0755);
  // Under root only the started program changes its user while the test stays root, so RunningUser
  // would give the wrong name.
  const std::string user = geteuid() == 0 ? "user nobody" : RunningUser();
  // An ordinary user owns these folders and could write in them, so the write bits are taken away;
  // 0555 still lets the check list and enter them. Under root this is not needed, as nobody does
  // not own them.
  if (geteuid() != 0) {
    for (const char* folder : {"c/GT", "c/GT/MSG/GEN", "c/GT/MSG/TECH", "c/GT/MSG/NET"})
      chmod((board.root + "/" + folder).c_str(), 0555);
  }
  chmod((board.gt + "/ROUTING.BBS").c_str(), 0600);
  // A second routing file that stays readable gets the BEFOREMAIL case past that step and on to
  // the area folders.
  WriteFile(board.gt + "/OTHER.BBS",
            Lines({"MESSAGE DISTRIBUTION", RoutingLine("GEN", "General"), "END"}));

  struct Case {
    // The first case has no fourth word, so its bulletin goes by the name TaBuL and is looked for
    // in the current folder, as the expected line says.
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"GT15", "AFTERMAIL", "ROUTING.BBS"},
       {"problem  routing file C:\\GT\\ROUTING.BBS: USER may not read ROOT/c/GT/ROUTING.BBS; the "
        "run stops with \"File error:  C:\\GT\\ROUTING.BBS\" (logged in tabul.err)",
        "problem  bulletin TaBuL: USER may not create files in the current folder; the run stops "
        "with \"Runtime error 005 at BeginBulletins.\"",
        "warning  error log C:\\GT\\tabul.err: USER may not create files in ROOT/c/GT; a stop that "
        "logs would end with no message on the screen"}},
      {{"GT15", "BEFOREMAIL", "OTHER.BBS"},
       {"problem  area 1 \"General\" (C:\\GT\\MSG\\GEN): USER may not write in the folder "
        "ROOT/c/GT/MSG/GEN; the run stops with \"Runtime error 005 at MarkArea.\"",
        "problem  the netmail area \"Netmail\" (C:\\GT\\MSG\\NET): USER may not write in the "
        "folder ROOT/c/GT/MSG/NET; the run stops with \"Runtime error 005 at MarkArea.\""}},
  };
  for (const Case& c : cases) {
    RunPlan plan = CheckPlan(c.args);
    plan.wrapper = wrapper;
    RunResult r = RunTabul(board, plan);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // Nothing may come on standard error, where a complaint of the wrapper would also show up.
    EXPECT_EQ(r.err, "");
    for (const std::string& line : c.lines)
      EXPECT_NE(r.out.find("\n" + Placed(line, board, user) + "\n"), std::string::npos)
          << "missing: " << Placed(line, board, user) << "\nin:\n"
          << r.out;
  }
}

TEST_F(CheckTest, TakesNoLock) {
  // Another run holds the board; a run would give up at once, the check is not held up.
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsLockIsAMutex);
  GoodBoard(board);
  // The lock is on the GT home folder itself. O_CLOEXEC keeps the descriptor out of the started
  // program, which would otherwise share this very lock and might not be held up by it.
  const int fd = open(board.gt.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail at once, and not hang, should the lock be held already.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  RunPlan plan = CheckPlan(kBefore);
  // With no waiting time, a check that did ask for the lock would give up at once and show it in
  // its exit code, where a long wait would only slow the test.
  plan.env["TABUL_LOCK_WAIT"] = "0";
  RunResult r = RunTabul(board, plan);
  // Closing the only descriptor frees the lock, so it must stay open until the check has ended.
  close(fd);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\n0 problems, 0 warnings: "), std::string::npos) << r.out;
}

// Board files may hold any byte; a sysop reads the check on a terminal. An OSC 52 clipboard
// write in a routing line, a screen clear in an area's folder and a C1 CSI in the netmail name
// reach standard output as the PC screen shows them: code page 437 glyphs in a UTF-8 locale
// (and always on Windows, whose console takes every glyph), ASCII stand-ins otherwise, never
// as control bytes.
TEST_F(CheckTest, ControlBytesOfBoardFilesAreShownNeverSent) {
  // The literal is split after \x9b because a hexadecimal escape takes in every hex digit that
  // follows: the 3 and the 1 would become part of it.
  AreaPlan netmail{"NET",
                   "Net\x9b"
                   "31m\x1b[5m",
                   5,
                   1,
                   {"5.HMN"}};
  Populate(board, {{"GEN", "Gen\x1b]52;c;eA==\x07", 10, 1, {"10.HMN"}}}, &netmail);
  // Replaces the routing lines that Populate wrote. The first line gives no folder, so the report
  // quotes it whole; the second names a folder that is not there, so the report shows its path.
  // Together with the netmail name this covers three places where board text is printed.
  WriteRouting(board, {"\x1b]52;c;eA==\x07", "C:\\GT\\MSG\\\x1b[2J 1:100/1 ,;Gone\x1b[H"});
  // In code page 437, byte 1B is a left arrow, 07 a bullet and 9B a cent sign; here they stand in
  // UTF-8. The last text is split after \xA2 for the same reason as the name above.
  const std::vector<std::string> glyphs = {"(line \"\xE2\x86\x90]52;c;eA==\xE2\x80\xA2\")",
                                           "C:\\GT\\MSG\\\xE2\x86\x90[2J",
                                           "shown as \"Net\xC2\xA2"
                                           "31m\xE2\x86\x90[5m\""};
  // The same three bytes without UTF-8: the arrow becomes "<", the bullet "." and the cent sign
  // "c".
  const std::vector<std::string> standIns = {"(line \"<]52;c;eA==.\")", "C:\\GT\\MSG\\<[2J",
                                             "shown as \"Netc31m<[5m\""};
  for (const char* locale : {"C.UTF-8", ""}) {
    // A Windows console takes every glyph, whatever the locale.
    const bool utf8 = *locale || ProgramIsWindows();
    SCOPED_TRACE(utf8 ? "UTF-8" : "no UTF-8");
    RunPlan plan = CheckPlan(kBefore);
    // The empty name sets nothing, so LANG stays as the harness's plan has it.
    if (*locale) plan.env["LANG"] = locale;
    RunResult r = RunTabul(board, plan);
    // Both routing lines are problems, whatever the locale, so the verdict is 1 each time.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    for (const std::string& text : utf8 ? glyphs : standIns)
      EXPECT_NE(r.out.find(text), std::string::npos) << text << "\nin:\n" << r.out;
    for (std::size_t i = 0; i < r.out.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(r.out[i]);
      // The line feed is the only control byte allowed. Bytes from 80 up pass here, as UTF-8
      // glyphs need them, and are looked at by the two tests below.
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "byte " << int{b} << " at " << i;
      if (!utf8) {
        EXPECT_LT(b, 0x80) << "at " << i;
      }
      // UTF-8 writes the C1 controls U+0080 to U+009F as C2 followed by 80 to 9F, so after a C2
      // only A0 and above will do. The cent sign, C2 A2, passes. C2 can only begin a character, so
      // no byte is mistaken for it.
      if (utf8 && b == 0xC2 && i + 1 < r.out.size()) {
        EXPECT_GE(static_cast<unsigned char>(r.out[i + 1]), 0xA0) << "a C1 control at " << i;
      }
    }
  }
}

TEST_F(CheckTest, BeyondThirtyAreaFindingsTheRestAreCounted) {
  std::vector<std::string> lines;
  // Forty areas whose folders do not exist, so that each gives exactly one problem.
  for (int i = 0; i < 40; ++i) lines.push_back(RoutingLine("GONE" + std::to_string(i), "Gone"));
  // No marker is given, which is no finding here: only AFTERMAIL needs markers.
  AreaPlan netmail{"NET", "", 5, 1};
  Populate(board, {}, &netmail);
  WriteRouting(board, lines);
  RunResult r = RunTabul(board, CheckPlan(kBefore));
  EXPECT_EQ(r.exitCode, 1);
  // Areas count from 1 and the folder names from 0, so area 30 is GONE29, the last one shown in
  // full.
  EXPECT_NE(r.out.find("\nproblem  area 30 \"Gone\" (C:\\GT\\MSG\\GONE29): "), std::string::npos);
  EXPECT_EQ(r.out.find("area 31 "), std::string::npos);
  EXPECT_NE(r.out.find("\nnote     10 more findings about single areas are not shown\n"),
            std::string::npos);
  // The total counts the hidden findings as well: 30 shown and 10 not shown make 40 problems.
  EXPECT_NE(r.out.find("\n40 problems, 0 warnings: the run would stop.\n"), std::string::npos);
}

}  // namespace
}  // namespace harness
