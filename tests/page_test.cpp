// The history's page in a real browser: headless chromium loads BULLETIN.HTM, its DOM holds a
// bar for each day and a row for each area, and it draws something at desktop and phone width.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

const char kHistory[] =
    "time,path,area,from,to,messages\n"
    "2026-12-20T03:15,C:\\GT\\MSG\\GONE,Left & Gone,10,14,4\n"
    "2026-12-21T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,100,108,8\n"
    "2026-12-21T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,108,118,10\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,118,121,3\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL,\"Net, \"\"mail\"\" \xE2\x98\xBA\",1009,1012,3\n";
// The areas as the page's markup writes them.
const std::vector<std::string> kAreas = {"General &lt;Chat&gt;", "Quiet Area",
                                         "Net, \"mail\" \xE2\x98\xBA", "Left &amp; Gone"};

// The output of `command` (run by the shell) and its exit code.
int Capture(const std::string& command, std::string* out) {
  out->clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct PageTest : BoardTest {
  std::string page;
  void SetUp() override {
    BoardTest::SetUp();
    if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
    Populate(board, {});
    WriteFile(board.root + "/history.csv", kHistory);
    RunPlan plan =
        Plan({"--history", "7", "C:\\GT\\WEEK"}, {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"});
    plan.env["TABUL_HISTORY"] = "history.csv";
    plan.fakeTime = "2026-12-25 12:00:00";
    plan.expectDump = false;
    RunResult r = RunTabul(board, plan);
    ASSERT_EQ(r.exitCode, 0);
    page = board.gt + "/WEEK.HTM";
  }

  // Starts headless chromium with `arguments` on the page; its standard output. Skips the
  // test where the browser is missing or does not start, but fails it under CI, which must
  // have the browser.
  std::string Browser(const std::string& arguments) {
    const bool ci = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
    std::string where;
    if (Capture("command -v chromium", &where) != 0) {
      if (ci) ADD_FAILURE() << "chromium is not installed (scripts/install-deps test)";
      skipped = "chromium is not installed (scripts/install-deps test installs it)";
      return "";
    }
    // A fresh profile each time, outside the board; the sandbox cannot start as root.
    const std::string profile = board.root + "/.harness/chromium";
    std::string command =
        "timeout 120 chromium --headless --disable-gpu --disable-quic "
        "--no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        ShellQuote(profile) + (geteuid() == 0 ? " --no-sandbox " : " ") + arguments + " " +
        ShellQuote("file://" + page) + " 2>" + ShellQuote(board.root + "/.harness/chromium.err");
    std::string out;
    const int code = Capture(command, &out);
    std::system(("rm -rf " + ShellQuote(profile)).c_str());
    if (code != 0) {
      const std::string err = ReadFile(board.root + "/.harness/chromium.err");
      const std::string why = "chromium does not start (exit " + std::to_string(code) +
                              "): " + err.substr(err.size() > 600 ? err.size() - 600 : 0);
      if (ci) ADD_FAILURE() << why;
      skipped = why;
    }
    return out;
  }
  std::string skipped;
};

TEST_F(PageTest, ParsesAsWellFormedXml) {
  std::string out;
  EXPECT_EQ(
      Capture("python3 " + ShellQuote(std::string(TABUL_SOURCE_DIR) + "/tests/page_check.py") +
                  " xml " + ShellQuote(page) + " 2>&1",
              &out),
      0)
      << out;
}

TEST_F(PageTest, BrowserShowsABarADayAndEachAreaInOneRow) {
  const std::string dom = Browser("--dump-dom");
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  EXPECT_EQ(Count(dom, "<rect class=\"day\""), 7) << dom;
  // The rows of the area table, each from "<tr" to "</tr>".
  std::vector<std::string> rows;
  for (std::size_t at = dom.find("<tr"); at != std::string::npos; at = dom.find("<tr", at + 1))
    rows.push_back(dom.substr(at, dom.find("</tr>", at) - at));
  for (const std::string& area : kAreas) {
    int in = 0;
    for (const std::string& row : rows) in += Count(row, ">" + area + "<") > 0 ? 1 : 0;
    EXPECT_EQ(in, 1) << area << " in " << in << " rows of " << dom;
  }
  EXPECT_EQ(Count(dom, "<script"), 0);
}

TEST_F(PageTest, ScreenshotsAtDesktopAndPhoneWidthAreNotBlank) {
  for (int width : {1000, 360}) {
    const std::string shot = board.root + "/.harness/shot" + std::to_string(width) + ".png";
    Browser("--hide-scrollbars --window-size=" + std::to_string(width) +
            ",900 --screenshot=" + ShellQuote(shot));
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    std::string out;
    EXPECT_EQ(
        Capture("python3 " + ShellQuote(std::string(TABUL_SOURCE_DIR) + "/tests/page_check.py") +
                    " png " + ShellQuote(shot) + " 2>&1",
                &out),
        0)
        << width << " px: " << out;
    EXPECT_NE(out.find(std::to_string(width) + "x900"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace harness
