// The board as its own emulator sees it: TaBuL on the host around an import that DOS does in
// DOSBox, on a board whose host names are partly in lower case, and dos-batch itself: the
// board's drives, the batch's folder, its ERRORLEVEL, the time limit and what it refuses.
// Skipped where DOSBox cannot start, never under CI (scripts/install-deps test installs it).
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/dos_batch.h"
#include "tests/harness.h"

namespace harness {
namespace {

// Writes `batch` to drive C: as the file `name` and runs it in DOSBox with drive C: mounted.
int RunDos(const Board& board, const std::string& name, const std::string& batch,
           std::string* messages) {
  WriteFile(board.c + "/" + name, batch);
  return RunDosBatch("TABUL_DRIVE_C=" + ShellQuote(board.c), "C:\\" + name, messages);
}

// Skips the test where DOSBox cannot start, but never under CI, whose set-up brings it.
#define TABUL_SKIP_WITHOUT_DOSBOX(board)                                         \
  do {                                                                           \
    std::string said;                                                            \
    int probe = RunDos(board, "PROBE.BAT", "echo ok> C:\\PROBE.TXT\r\n", &said); \
    const char* ci = std::getenv("CI");                                          \
    if (probe == 77 && !(ci && std::string(ci) == "true")) GTEST_SKIP() << said; \
    ASSERT_EQ(probe, 0) << said;                                                 \
    ASSERT_EQ(ReadFile(board.c + "/PROBE.TXT"), "ok\r\n");                       \
  } while (0)

using DosBoxTest = BoardTest;

TEST_F(DosBoxTest, ImportThroughTheEmulatorIsReportedAndDosReadsWhatTaBuLWrote) {
  // Host names as a sysop may have them: the GENERAL area and the netmail area in lower case.
  WriteFile(board.gt + "/GT.CNF", kGtCnf);
  WriteRouting(board, {RoutingLine("GENERAL", "General Chat"), RoutingLine("TECH", "Tech Talk")});
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~C:\\GT\\MSG\\NETMAIL Netmail"}));
  WriteControlFile(board.gt + "/msg/general/message.ctl", 1, 10);
  WriteControlFile(board.gt + "/msg/TECH/MESSAGE.CTL", 1, 20);
  WriteControlFile(board.gt + "/msg/netmail/message.ctl", 1, 5);
  // The mail packets: 3, 1 and 2 records of 128 bytes.
  WriteFile(board.c + "/IN/R3.BIN", std::string(3 * 128, '\x01'));
  WriteFile(board.c + "/IN/R1.BIN", std::string(128, '\x01'));
  WriteFile(board.c + "/IN/R2.BIN", std::string(2 * 128, '\x01'));

  TABUL_SKIP_WITHOUT_DOSBOX(board);
  std::string messages;

  ASSERT_EQ(RunTabul(board, Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                                 {"c/GT/msg/general/10.HMN", "c/GT/msg/TECH/20.HMN",
                                  "c/GT/msg/netmail/5.HMN"}))
                .exitCode,
            0);

  // The import as DOS does it. DOSBox's copy appends only in the form "copy /b A+B" (no
  // blanks, no target): "A + B" or a target of A empties A.
  ASSERT_EQ(RunDos(board, "IMPORT.BAT",
                   Lines({"copy /b C:\\GT\\MSG\\GENERAL\\MESSAGE.CTL+C:\\IN\\R3.BIN",
                          "copy /b C:\\GT\\MSG\\TECH\\MESSAGE.CTL+C:\\IN\\R1.BIN",
                          "copy /b C:\\GT\\MSG\\NETMAIL\\MESSAGE.CTL+C:\\IN\\R2.BIN",
                          "echo A new message> C:\\GT\\MSG\\GENERAL\\11.MSG"}),
                   &messages),
            0)
      << messages;
  // DOS kept the host's name for the file it appended to, and gave the new file its own case.
  EXPECT_EQ(ReadFile(board.gt + "/msg/general/message.ctl").size(), 13u * 128);
  EXPECT_FALSE(Exists(board.gt + "/msg/general/MESSAGE.CTL"));
  EXPECT_EQ(ReadFile(board.gt + "/msg/general/11.MSG"), "A new message\r\n");

  RunResult after = RunTabul(board, Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"},
                                         {"c/GT/NEWS", "c/GT/NEWS.CBS"}));
  ASSERT_EQ(after.exitCode, 0);
  std::string plain = ReadFile(board.gt + "/NEWS");
  EXPECT_NE(plain.find("    3 General Chat                           1 Tech Talk\r\n"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("    2 Netmail\r\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Total Messages Received:  6 "), std::string::npos) << plain;

  // DOS lists TaBuL's marker and copies both bulletins byte for byte.
  ASSERT_EQ(RunDos(board, "READ.BAT",
                   Lines({"md C:\\OUT", "dir C:\\GT\\MSG\\GENERAL > C:\\OUT\\DIR.TXT",
                          "copy /b C:\\GT\\NEWS C:\\OUT\\NEWS.TXT",
                          "copy /b C:\\GT\\NEWS.CBS C:\\OUT\\NEWS.CBS"}),
                   &messages),
            0)
      << messages;
  std::string dir = ReadFile(board.c + "/OUT/DIR.TXT");
  EXPECT_TRUE(std::regex_search(dir, std::regex("\n10 +HMN +0 "))) << dir;
  EXPECT_TRUE(std::regex_search(dir, std::regex("\nMESSAGE +CTL +1,?664 "))) << dir;
  EXPECT_EQ(ReadFile(board.c + "/OUT/NEWS.TXT"), plain);
  EXPECT_EQ(ReadFile(board.c + "/OUT/NEWS.CBS"), ReadFile(board.gt + "/NEWS.CBS"));
}

// The board's ERRLEVEL.COM, from the build, as C:\BIN\ERRLEVEL.COM: a batch sets its level.
void PutErrlevel(const Board& board) {
  WriteFile(board.c + "/BIN/ERRLEVEL.COM",
            ReadFile(std::string(TABUL_INSTALL_BUILD_DIR) + "/dos/ERRLEVEL.COM"));
}

TEST_F(DosBoxTest, BatchRunsInItsFolderWithEveryDriveAndEndsWithItsErrorlevel) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
  TABUL_SKIP_WITHOUT_DOSBOX(board);
  PutErrlevel(board);
  const std::string d = board.root + "/d";
  WriteFile(d + "/IN/PKT.TXT", "a packet\r\n");
  MakeDir(d + "/OUT");
  const std::string drives =
      "TABUL_DRIVE_C=" + ShellQuote(board.c) + " TABUL_DRIVE_D=" + ShellQuote(d);
  for (int level : {5, 0}) {
    SCOPED_TRACE(level);
    RemoveTree(d + "/OUT/DONE.TXT");
    RemoveTree(board.gt + "/HERE.TXT");
    // A name without a folder lands in the batch's own folder, C:\GT.
    WriteFile(board.gt + "/IMPORT.BAT",
              Lines({"copy D:\\IN\\PKT.TXT HERE.TXT", "echo done> D:\\OUT\\DONE.TXT",
                     "C:\\BIN\\ERRLEVEL " + std::to_string(level)}));
    std::string said;
    EXPECT_EQ(RunDosBatch(drives, "C:\\GT\\IMPORT.BAT", &said), level) << said;
    EXPECT_EQ(ReadFile(board.gt + "/HERE.TXT"), "a packet\r\n");
    EXPECT_EQ(ReadFile(d + "/OUT/DONE.TXT"), "done\r\n");
    EXPECT_EQ(said, level ? "dos-batch: C:\\GT\\IMPORT.BAT ended with ERRORLEVEL 5\n" : "")
        << "DOSBox's own messages only on a failure";
  }
}

// ERRLEVEL.COM in DOSBox: N sets the level; with a file name, or none, it writes the level it
// finds and ends with it, so the batch's ERRORLEVEL stays as it was.
TEST_F(DosBoxTest, ErrlevelHandsTheLevelOn) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
  TABUL_SKIP_WITHOUT_DOSBOX(board);
  PutErrlevel(board);
  const struct {
    const char* word;
    int level;
  } cases[] = {{"0", 0}, {"3", 3}, {"64", 64}, {"255", 255}, {"300", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string level = std::to_string(c.level) + "\r\n";
    std::string said;
    EXPECT_EQ(RunDos(board, "LEVEL.BAT",
                     Lines({std::string("C:\\BIN\\ERRLEVEL ") + c.word,
                            "C:\\BIN\\ERRLEVEL C:\\FILE.TXT", "C:\\BIN\\ERRLEVEL > C:\\SHOWN.TXT"}),
                     &said),
              c.level)
        << said;
    EXPECT_EQ(ReadFile(board.c + "/FILE.TXT"), level);
    EXPECT_EQ(ReadFile(board.c + "/SHOWN.TXT"), level);
  }
}

TEST_F(DosBoxTest, BatchThatNeverEndsIsEndedAtItsTimeLimit) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
  TABUL_SKIP_WITHOUT_DOSBOX(board);
  WriteFile(board.c + "/LOOP.BAT", Lines({":again", "goto again"}));
  std::string said;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunDosBatch("TABUL_DRIVE_C=" + ShellQuote(board.c), "C:\\LOOP.BAT", &said,
                        "DOS_BATCH_TIMEOUT=2"),
            124)
      << said;
  // The limit, then at most the five seconds DOSBox is given to end before it is killed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_NE(said.find("C:\\LOOP.BAT did not end within 2 seconds (DOS_BATCH_TIMEOUT)"),
            std::string::npos)
      << said;
}

// What dos-batch refuses, or cannot hand on, each with its one line and exit code; a folder
// with blanks is mounted quoted, one named beyond ASCII as it is.
TEST_F(DosBoxTest, BatchThatCannotRunAsAskedIsRefusedWithOneLine) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
  TABUL_SKIP_WITHOUT_DOSBOX(board);
  PutErrlevel(board);
  WriteFile(board.c + "/GT/EXIT.BAT", Lines({"exit"}));
  const std::string blanks = board.root + "/with blanks", quote = board.root + "/a\"quote",
                    accent = board.root + "/Caf\xC3\xA9";
  for (const std::string& folder : {blanks, accent}) {
    WriteFile(folder + "/BIN/ERRLEVEL.COM", ReadFile(board.c + "/BIN/ERRLEVEL.COM"));
    WriteFile(folder + "/NINE.BAT", Lines({"C:\\BIN\\ERRLEVEL 9"}));
  }
  MakeDir(quote);
  const std::string c = "TABUL_DRIVE_C=" + ShellQuote(board.c);
  const struct {
    const char* what;
    std::string drives, batch, env;
    int exitCode;
    std::string says;
  } cases[] = {
      {"a batch that is not there", c, "C:\\GT\\NONE.BAT", "", 64,
       "dos-batch: C:\\GT\\NONE.BAT is not there (drive C: is " + board.c + ")\n"},
      {"a drive that is not mapped", c, "D:\\IMPORT.BAT", "", 64,
       "dos-batch: drive D: of D:\\IMPORT.BAT is not mapped: TABUL_DRIVE_D is not set\n"},
      {"drive Y:, which dos-batch keeps", c + " TABUL_DRIVE_Y=" + ShellQuote(board.c),
       "C:\\GT\\EXIT.BAT", "", 64,
       "dos-batch: TABUL_DRIVE_Y is set, but drive Y: is taken (Y: by dos-batch, Z: by DOSBox)\n"},
      {"a folder with a double quote", c + " TABUL_DRIVE_E=" + ShellQuote(quote),
       "C:\\GT\\EXIT.BAT", "", 64,
       "dos-batch: drive E: cannot be mounted: DOSBox takes no folder whose path holds a double "
       "quote: " +
           quote + "\n"},
      {"a name with a blank", c, "C:\\GT\\MY BATCH.BAT", "", 64,
       "dos-batch: C:\\GT\\MY BATCH.BAT holds a character that DOSBox would read otherwise (a "
       "blank, a quote, < > | % or one above ASCII)\n"},
      {"a time limit that is no number", c, "C:\\GT\\EXIT.BAT", "DOS_BATCH_TIMEOUT=soon", 64,
       "dos-batch: DOS_BATCH_TIMEOUT is soon: it must be a number of seconds above 0\n"},
      {"a batch that ends DOSBox itself", c, "C:\\GT\\EXIT.BAT", "", 70,
       "dos-batch: DOSBox ended (exit code 0) before C:\\GT\\EXIT.BAT came back: an EXIT in the "
       "batch ends DOSBox. DOSBox said:\n"},
      {"a folder with blanks, mounted quoted", "TABUL_DRIVE_C=" + ShellQuote(blanks),
       "C:\\NINE.BAT", "", 9, "dos-batch: C:\\NINE.BAT ended with ERRORLEVEL 9\n"},
      {"a folder named beyond ASCII", "TABUL_DRIVE_C=" + ShellQuote(accent), "C:\\NINE.BAT", "", 9,
       "dos-batch: C:\\NINE.BAT ended with ERRORLEVEL 9\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string said;
    EXPECT_EQ(RunDosBatch(k.drives, k.batch, &said, k.env), k.exitCode) << said;
    EXPECT_EQ(said.substr(0, k.says.size()), k.says);
    if (k.exitCode != 70) {
      EXPECT_EQ(said, k.says) << "one line";
    }
  }
}

}  // namespace
}  // namespace harness
