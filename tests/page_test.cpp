// The history's page in a real browser: headless chromium loads BULLETIN.HTM at a phone's
// width and a desktop's, where no text may overlap another, leave the page or be cut and
// nothing may scroll sideways; its DOM holds a bar for each day and a row for each area; its
// screenshots, light and dark, are not blank; and its colours keep their contrast.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

constexpr char kHeader[] = "time,path,area,from,to,messages\n";

// A week with names that need escaping, an area that left, one without traffic.
const std::string kWeek =
    std::string(kHeader) +
    "2026-12-20T03:15,C:\\GT\\MSG\\GONE,Left & Gone,10,14,4\n"
    "2026-12-21T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,100,108,8\n"
    "2026-12-21T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,108,118,10\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General <Chat>,118,121,3\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL,\"Net, \"\"mail\"\" \xE2\x98\xBA\",1009,1012,3\n";
// The areas of the week as the page's markup writes them.
const std::vector<std::string> kWeekAreas = {"General &lt;Chat&gt;", "Quiet Area",
                                             "Net, \"mail\" \xE2\x98\xBA", "Left &amp; Gone"};

// A busy board's month: five-digit days, a name without a break, long names, a dead area.
std::string BusyMonth() {
  const std::vector<std::string> names = {
      "International Amateur Radio Discussion and Swap Meet",
      std::string(64, 'W'),
      "Sysops <&> Co-Sysops",
      "General Chat",
      "Programming in Pascal, Assembly and C",
      "Net, \"mail\" \xE2\x98\xBA",
      "Files Announcements",
  };
  std::string lines = kHeader;
  std::vector<long> high(names.size(), 1000);
  for (int day = 1; day <= 31; ++day) {
    char time[32];
    std::snprintf(time, sizeof time, "2026-%s-%02dT03:15", day <= 6 ? "11" : "12",
                  day <= 6 ? day + 24 : day - 6);
    for (std::size_t a = 0; a < names.size(); ++a) {
      const long messages = 1500 + static_cast<long>(a) * 900 + (day * 37 % 11) * 150;
      lines += std::string(time) + ",C:\\GT\\MSG\\AREA" + std::to_string(a) + ",\"";
      for (char c : names[a]) lines += c == '"' ? std::string("\"\"") : std::string(1, c);
      lines += "\"," + std::to_string(high[a]) + "," + std::to_string(high[a] + messages) + "," +
               std::to_string(messages) + "\n";
      high[a] += messages;
    }
    lines += std::string(time) + ",C:\\GT\\MSG\\DEAD,Dead Quiet Area,7,7,0\n";
  }
  return lines;
}

// The first night of a new board: most areas quiet, which is no reason to call them dead.
const std::string kOneNight = std::string(kHeader) +
                              "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General Chat,100,119,19\n"
                              "2026-12-25T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
                              "2026-12-25T03:15,C:\\GT\\MSG\\FILES,Files,5,5,0\n"
                              "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL,Netmail,9,12,3\n";

struct Fixture {
  const char* label;
  std::string history;
  std::string days;
};

void PrintTo(const Fixture& c, std::ostream* os) {
  *os << c.label;
}

const Fixture kFixtures[] = {
    {"Week", kWeek, "7"}, {"BusyMonth", BusyMonth(), "30"}, {"OneNight", kOneNight, "7"}};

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

std::string PageCheck(const std::string& arguments, int* code) {
  std::string out;
  *code = Capture("python3 " + ShellQuote(std::string(TABUL_SOURCE_DIR) + "/tests/page_check.py") +
                      " " + arguments + " 2>&1",
                  &out);
  return out;
}

class PageTest : public BoardTest, public ::testing::WithParamInterface<Fixture> {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
    Populate(board, {});
    WriteFile(board.root + "/history.csv", GetParam().history);
    RunPlan plan = Plan({"--history", GetParam().days, "C:\\GT\\WEEK"},
                        {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"});
    plan.env["TABUL_HISTORY"] = "history.csv";
    plan.fakeTime = "2026-12-25 12:00:00";
    plan.expectDump = false;
    RunResult r = RunTabul(board, plan);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    page = board.gt + "/WEEK.HTM";
  }

  // Starts headless chromium with `arguments` on `file` (the page unless given); its standard
  // output. Skips the test where the browser is missing or does not start, but fails it under
  // CI, which must have the browser.
  std::string Browser(const std::string& arguments, std::string file = "") {
    if (file.empty()) file = page;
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
        ShellQuote("file://" + file) + " 2>" + ShellQuote(board.root + "/.harness/chromium.err");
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

  // A document that shows the page in a frame `width` px wide, with `script` after it: a
  // headless browser lays a window out no narrower than 500 px, but a frame at any width.
  std::string Framed(int width, const std::string& script = "") {
    const std::string frame = board.root + "/.harness/frame" + std::to_string(width) + ".htm";
    WriteFile(frame,
              "<!DOCTYPE html>\n<html><head><style>html,body{margin:0;padding:0}"
              "iframe{display:block;border:0;height:900px;width:" +
                  std::to_string(width) + "px}</style></head><body><iframe id=\"page\" src=\"" +
                  "file://" + page + "\"></iframe>" +
                  (script.empty() ? "" : "<script>" + script + "</script>") + "</body></html>\n");
    return frame;
  }

  // A screenshot of the page `width` px wide; empty when the browser is not there.
  std::string Screenshot(int width, const std::string& more = "") {
    const std::string shot = board.root + "/.harness/shot" + std::to_string(width) +
                             (more.empty() ? "" : "-dark") + ".png";
    Browser(more + " --hide-scrollbars --window-size=" + std::to_string(width) +
                ",900 --screenshot=" + ShellQuote(shot),
            Framed(width));
    // TABUL_PAGE_SHOTS names a folder that keeps the screenshots, to look at them.
    if (const char* keep = std::getenv("TABUL_PAGE_SHOTS"); keep && *keep && skipped.empty())
      std::system(("cp " + ShellQuote(shot) + " " +
                   ShellQuote(std::string(keep) + "/" + GetParam().label + "-" +
                              shot.substr(shot.rfind("shot") + 4)))
                      .c_str());
    return skipped.empty() ? shot : "";
  }

  std::string page;
  std::string skipped;
};

TEST_P(PageTest, ParsesAsWellFormedXml) {
  int code = 0;
  const std::string out = PageCheck("xml " + ShellQuote(page), &code);
  EXPECT_EQ(code, 0) << out;
}

TEST_P(PageTest, TextColoursKeepTheirContrastInBothSchemes) {
  int code = 0;
  const std::string out = PageCheck("contrast " + ShellQuote(page), &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("dark body"), std::string::npos) << out;
}

TEST_P(PageTest, BrowserShowsADayEachAndEachAreaInOneRow) {
  const std::string dom = Browser("--dump-dom");
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  EXPECT_EQ(Count(dom, "<g class=\"day\""), std::stoi(GetParam().days)) << dom;
  EXPECT_EQ(Count(dom, "<script"), 0);
  if (std::string(GetParam().label) != "Week") return;
  // The rows of the area table, each from "<tr" to "</tr>".
  std::vector<std::string> rows;
  for (std::size_t at = dom.find("<tr"); at != std::string::npos; at = dom.find("<tr", at + 1))
    rows.push_back(dom.substr(at, dom.find("</tr>", at) - at));
  for (const std::string& area : kWeekAreas) {
    int in = 0;
    for (const std::string& row : rows) in += Count(row, ">" + area + "<") > 0 ? 1 : 0;
    EXPECT_EQ(in, 1) << area << " in " << in << " rows of " << dom;
  }
}

// The page's text measured as laid out, from a narrow phone's width to a desktop's.
TEST_P(PageTest, TextFitsFromAPhonesWidthToADesktops) {
  const std::string measure = ReadFile(std::string(TABUL_SOURCE_DIR) + "/tests/page_measure.js");
  for (int width : {320, 360, 1000}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    const std::string dom = Browser(
        "--allow-file-access-from-files --hide-scrollbars --dump-dom --window-size=1000,900",
        Framed(width, measure));
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    const std::string start = "<pre id=\"measure\">";
    const std::size_t from = dom.rfind(start);
    ASSERT_NE(from, std::string::npos) << dom;
    const std::size_t to = dom.find("</pre>", from);
    const std::string found = dom.substr(from + start.size(), to - from - start.size());
    EXPECT_EQ(found.substr(0, found.find('\n')), "width " + std::to_string(width)) << found;
    EXPECT_TRUE(found.ends_with("\nok")) << found;
    EXPECT_GT(std::atoi(found.substr(found.find("boxes ") + 6).c_str()), 15) << found;
  }
}

TEST_P(PageTest, ScreenshotsAreNotBlankLightOrDark) {
  for (int width : {1000, 360, 320}) {
    const std::string shot = Screenshot(width);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    int code = 0;
    const std::string out = PageCheck("png " + ShellQuote(shot), &code);
    EXPECT_EQ(code, 0) << width << " px: " << out;
    EXPECT_NE(out.find(std::to_string(width) + "x900"), std::string::npos) << out;
  }
  // A browser that asks for the dark scheme gets it.
  const std::string dark = Screenshot(360, "--force-dark-mode");
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  int code = 0;
  const std::string out = PageCheck("png " + ShellQuote(dark) + " dark", &code);
  EXPECT_EQ(code, 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Histories, PageTest, ::testing::ValuesIn(kFixtures), LabelName());

}  // namespace
}  // namespace harness
