// The board as its own emulator sees it: TaBuL on the host around an import that DOS does in
// DOSBox, on a board whose host names are partly in lower case. Skipped where DOSBox cannot
// start (scripts/install-deps test installs it).
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/harness.h"

namespace harness {
namespace {

// Runs `batch` (written to drive C: as the file `name`) in DOSBox with the board's drive C:
// mounted. The exit code of scripts/dos-batch, its messages in `messages`.
int RunDos(const Board& board, const std::string& name, const std::string& batch,
           std::string* messages) {
  WriteFile(board.c + "/" + name, batch);
  std::string command = ShellQuote(std::string(TABUL_SOURCE_DIR) + "/scripts/dos-batch") + " " +
                        ShellQuote(board.c) + " " + name + " 2>&1";
  messages->clear();
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) messages->append(buf, n);
  int rc = pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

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

  std::string messages;
  int probe = RunDos(board, "PROBE.BAT", "echo ok> C:\\IN\\PROBE.TXT\r\n", &messages);
  if (probe == 77) GTEST_SKIP() << messages;
  ASSERT_EQ(probe, 0) << messages;
  ASSERT_EQ(ReadFile(board.c + "/IN/PROBE.TXT"), "ok\r\n");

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

}  // namespace
}  // namespace harness
