// The installed program and its manual page: what a sysop gets from `cmake --install`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::MakeTempFolder;
using testsupport::ReadFile;
using testsupport::RemoveTree;

std::string Shell(const std::string& command, int* status) {
  std::string output;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return output;
  }
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

struct InstallTest : ::testing::Test {
  std::string root, binary, page;
  void SetUp() override {
    root = MakeTempFolder("install");
    ASSERT_FALSE(root.empty());
    int status;
    std::string out = Shell(std::string("cmake --install '") + TABUL_INSTALL_BUILD_DIR +
                                "' --prefix '" + root + "/prefix'",
                            &status);
    ASSERT_EQ(status, 0) << out;
    binary = root + "/prefix/bin/tabul";
    page = root + "/prefix/share/man/man1/tabul.1";
    out =
        Shell("cp -r '" + std::string(TABUL_SOURCE_DIR) + "/sample' '" + root + "/board'", &status);
    ASSERT_EQ(status, 0) << out;
  }
  void TearDown() override { RemoveTree(root); }
};

TEST_F(InstallTest, InstalledProgramRunsTheSampleBoardAndItsManualPageRenders) {
  int status;
  std::string out;
  ASSERT_EQ(access(binary.c_str(), X_OK), 0);
  ASSERT_EQ(access(page.c_str(), R_OK), 0);
  ASSERT_EQ(access((root + "/prefix/share/doc/tabul/mail-event").c_str(), X_OK), 0);

  std::string env = "cd '" + root + "' && TABUL_DRIVE_C='" + root +
                    "/board/c' GTPATH='C:\\GT' TABUL_SCREEN_DUMP='" + root + "/dump' setsid -w ";
  out = Shell(env + "'" + binary + "' GT15 BEFOREMAIL ROUTING.BBS </dev/null", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");  // nothing on standard output or standard error
  out =
      Shell(env + "'" + binary + "' GT15 AFTERMAIL ROUTING.BBS 'C:\\GT\\NEWS' </dev/null", &status);
  EXPECT_EQ(status, 0) << out;
  std::string bulletin = ReadFile(root + "/board/c/GT/NEWS");
  EXPECT_NE(bulletin.find("Message Traffic Report of incoming EchoMail"), std::string::npos);
  EXPECT_NE(bulletin.find("Total Messages Received:  0"), std::string::npos);
  EXPECT_FALSE(ReadFile(root + "/board/c/GT/NEWS.CBS").empty());

  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  out =
      Shell("{ MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l '" + page + "' >/dev/null; }", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "") << "warnings while rendering the manual page";
  out = Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man -l '" + page + "'", &status);
  for (const char* section : {"SYNOPSIS", "ENVIRONMENT", "TABUL_DRIVE_", "TABUL_SCREEN_DUMP",
                              "EXIT STATUS", "EXAMPLE", "FILES"})
    EXPECT_NE(out.find(section), std::string::npos) << section;
}

// The README's mail-event script, as a sysop would install it, on the sample board.
TEST_F(InstallTest, MailEventScriptWritesTheBulletinAndKeepsTheScreenOfAFailedRun) {
  std::string script = root + "/prefix/share/doc/tabul/mail-event";
  // The README shows the script a sysop installs, word for word.
  EXPECT_NE(ReadFile(std::string(TABUL_SOURCE_DIR) + "/README.md").find(ReadFile(script)),
            std::string::npos);
  std::string import = root + "/import";
  std::ofstream(import) << "#!/bin/sh\nhead -c 640 /dev/zero >>'" << root
                        << "/board/c/GT/MSG/GENERAL/MESSAGE.CTL'\n";
  chmod(import.c_str(), 0755);
  std::string env = "cd '" + root + "' && PATH='" + root +
                    "/prefix/bin':\"$PATH\" TABUL_DRIVE_C='" + root + "/board/c' IMPORT='" +
                    import + "' LOGDIR='" + root + "/log' BULLETIN='C:\\GT\\NEWS' GTPATH='C:\\GT' ";
  int status;
  std::string out = Shell(env + "setsid -w '" + script + "'", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  std::string bulletin = ReadFile(root + "/board/c/GT/NEWS");
  EXPECT_NE(bulletin.find("    5 General Chat"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("Total Messages Received:  5 "), std::string::npos) << bulletin;
  EXPECT_EQ(Shell("ls -A '" + root + "/log'", &status), "");  // no screen kept after success

  // A routing file that is not there: the run stops, and its screen says why.
  out = Shell(env + "ROUTING=NOSUCH.BBS setsid -w '" + script + "'", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("failed with exit code 1"), std::string::npos) << out;
  EXPECT_NE(out.find("SYSOP:  File NOT found:  C:\\GT\\NOSUCH.BBS"), std::string::npos) << out;
  EXPECT_NE(Shell("ls '" + root + "/log'", &status).find("screen."), std::string::npos);
}

}  // namespace
