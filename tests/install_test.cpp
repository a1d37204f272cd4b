// The installed program and its manual page: what a sysop gets from `cmake --install`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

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

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct InstallTest : ::testing::Test {
  std::string root;
  void SetUp() override {
    char tmpl[] = "/tmp/tabul-install-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    int status;
    Shell("rm -rf '" + root + "'", &status);
  }
};

TEST_F(InstallTest, InstalledProgramRunsTheSampleBoardAndItsManualPageRenders) {
  int status;
  std::string out = Shell(std::string("cmake --install '") + TABUL_INSTALL_BUILD_DIR +
                              "' --prefix '" + root + "/prefix'",
                          &status);
  ASSERT_EQ(status, 0) << out;
  std::string binary = root + "/prefix/bin/tabul";
  std::string page = root + "/prefix/share/man/man1/tabul.1";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0);
  ASSERT_EQ(access(page.c_str(), R_OK), 0);

  out = Shell("cp -r '" + std::string(TABUL_SOURCE_DIR) + "/sample' '" + root + "/board'", &status);
  ASSERT_EQ(status, 0) << out;
  std::string env = "cd '" + root + "' && TABUL_DRIVE_C='" + root +
                    "/board/c' GTPATH='C:\\GT' TABUL_SCREEN_DUMP='" + root + "/dump' setsid -w ";
  out = Shell(env + "'" + binary + "' GT15 BEFOREMAIL ROUTING.BBS </dev/null", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");  // nothing on standard output or standard error
  out =
      Shell(env + "'" + binary + "' GT15 AFTERMAIL ROUTING.BBS 'C:\\GT\\NEWS' </dev/null", &status);
  EXPECT_EQ(status, 0) << out;
  std::string bulletin = Slurp(root + "/board/c/GT/NEWS");
  EXPECT_NE(bulletin.find("Message Traffic Report of incoming EchoMail"), std::string::npos);
  EXPECT_NE(bulletin.find("Total Messages Received:  0"), std::string::npos);
  EXPECT_FALSE(Slurp(root + "/board/c/GT/NEWS.CBS").empty());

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

}  // namespace
