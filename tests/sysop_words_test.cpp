// --help, -h and --version as a sysop types them: plain text on standard output, exit 0, no
// GTPATH or board needed, nothing on the console, no screen dump, no file touched.
#include <unistd.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

using SysopWordsTest = BoardTest;

// A run with nothing of a board in its environment, whose answer is on standard output.
RunPlan AnswerPlan(std::vector<std::string> args) {
  RunPlan plan = Plan(std::move(args));
  plan.setGtPath = false;
  plan.unsetEnv = {"TABUL_DRIVE_C"};
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  return plan;
}

const std::string kVersion =
    "TaBuL 0.9.0 (its screens say TaBuL v.08)\n"
    "Copyright (c) 2026-2027 The TaBuL project\n"
    "MIT License: free to use, copy, change and pass on; no warranty.\n";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SysopWordsTest, HelpAndVersionAnswerInAnyLetterCaseWithoutABoard) {
  const std::string help = RunTabul(board, AnswerPlan({"--help"})).out;
  ASSERT_FALSE(help.empty());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"--HELP", "GT15", "AFTERMAIL"}, help},  // what follows is not looked at
      {{"-H"}, help},
      {{"--version"}, kVersion},
      {{"--Version", "x"}, kVersion},
  };
  for (const Case& c : cases) {
    RunResult r = RunTabul(board, AnswerPlan(c.args));
    EXPECT_EQ(r.exitCode, 0) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

// One release number and one copyright line: the build's, the changelog's first entry, the
// licence and --version agree.
TEST_F(SysopWordsTest, VersionCopyrightAndLicenceAgreeWithTheBuildAndTheChangelog) {
  const std::string source = TABUL_SOURCE_DIR;
  const std::string cmake = ReadFile(source + "/CMakeLists.txt");
  const std::size_t at = cmake.find("project(TaBuL VERSION ");
  ASSERT_NE(at, std::string::npos);
  const std::string version = cmake.substr(at + 22, cmake.find(' ', at + 22) - at - 22);
  EXPECT_EQ(kVersion.substr(0, kVersion.find(' ', 6)), "TaBuL " + version);
  const std::string changelog = ReadFile(source + "/doc/debian/changelog");
  EXPECT_EQ(changelog.rfind("tabul (" + version + ") unstable;", 0), 0u) << changelog;
  const std::string licence = ReadFile(source + "/LICENSE");
  EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u);
  EXPECT_NE(licence.find("\nCopyright (c) 2026-2027 The TaBuL project\n"), std::string::npos);
  EXPECT_NE(kVersion.find("\nCopyright (c) 2026-2027 The TaBuL project\n"), std::string::npos);
  const std::string copyright = ReadFile(source + "/doc/debian/copyright");
  EXPECT_NE(copyright.find("Copyright: 2026-2027 The TaBuL project\nLicense: Expat\n"),
            std::string::npos);
  EXPECT_EQ(copyright.find("all-rights-reserved"), std::string::npos);
}

TEST_F(SysopWordsTest, HelpGivesSynopsisArgumentsEnvironmentAndExitCodes) {
  const std::string help = RunTabul(board, AnswerPlan({"--help"})).out;
  const std::vector<std::string> lines = SplitLines(help);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0].rfind("TaBuL v.08", 0), 0u) << lines[0];
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << line;
    for (unsigned char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << line;
  }
  for (const char* piece :
       {"  tabul GT15|GT14|GT16 BEFOREMAIL ROUTING\n",
        "  tabul GT15|GT14|GT16 AFTERMAIL ROUTING [BULLETIN [P]]\n",
        "  tabul --check GT15|GT14|GT16 BEFOREMAIL|AFTERMAIL ROUTING [BULLETIN [P]]\n",
        "  tabul --help | -h | --version\n", "BEFOREMAIL  ", "AFTERMAIL   ", "  GTPATH ",
        "  TABUL_DRIVE_X ", "  TABUL_SCREEN_DUMP ", "  TABUL_LOCK_WAIT ", "(default 60)",
        "  NO_COLOR ", "TERM=dumb", "  64             an unknown option"})
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  // Each host's help speaks of its own folders, screen and ways of ending a run, and of
  // nothing that only the other has.
  const std::vector<std::string> onLinux = {"TABUL_DRIVE_C=/srv/dosbox/c",
                                            "controlling terminal",
                                            "locale",
                                            "  129, 130, 143  ended by SIGHUP, SIGINT, "
                                            "SIGTERM\n",
                                            "tabul(1)",
                                            "e.g. ~/tabul/history.csv"};
  const std::vector<std::string> onWindows = {"TABUL_DRIVE_C=D:\\DOSBox\\c",
                                              "console window",
                                              "Ctrl-C or Ctrl-Break",
                                              "log-off or shutdown",
                                              "Windows path",
                                              "README.txt",
                                              "e.g. \\\\?\\C:\\BBS\\history.csv"};
  for (const std::string& piece : ProgramIsWindows() ? onWindows : onLinux)
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  for (const std::string& piece : ProgramIsWindows() ? onLinux : onWindows)
    EXPECT_EQ(help.find(piece), std::string::npos) << piece;
  for (const char* piece : {"/srv/", "SIGHUP", "SIGINT", "SIGTERM", "controlling", "locale"})
    if (ProgramIsWindows()) {
      EXPECT_EQ(help.find(piece), std::string::npos) << piece;
    }

  // Every exit code of the README's table is in the help text's list of exit codes.
  const std::string exitCodes = help.substr(help.find("Exit codes:"));
  std::set<std::string> listed;
  std::string number;
  for (char ch : exitCodes + " ") {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      number += ch;
    } else if (!number.empty()) {
      listed.insert(number);
      number.clear();
    }
  }
  bool inTable = false;
  int codes = 0;
  for (const std::string& line : SplitLines(ReadFile(TABUL_SOURCE_DIR "/README.md"))) {
    if (line.rfind("| code |", 0) == 0) inTable = true;
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;  // the table ends at its first other line
    std::string cell = line.substr(2, line.find('|', 2) - 2);
    std::istringstream words(cell);
    for (std::string code; std::getline(words, code, ',');) {
      code.erase(0, code.find_first_not_of(' '));
      code.erase(code.find_last_not_of(' ') + 1);
      if (code.empty() || !std::isdigit(static_cast<unsigned char>(code[0]))) continue;
      ++codes;
      EXPECT_TRUE(listed.count(code)) << "exit code " << code << " of the README";
    }
  }
  EXPECT_GE(codes, 9) << "the README's exit-code table was not found";
}

TEST_F(SysopWordsTest, OnlyTheFirstArgumentIsASysopWord) {
  // Anywhere else the words are a run's words, with today's stops.
  Populate(board, {{"GEN", "General", 10, 1}});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"GT15", "--help"},
                                               {"GT15", "-x", "X"},
                                               {"GT15", "--version", "X"},
                                               {"GT15"},
                                               {"x", "-y"}}) {
    RunResult r = RunTabul(board, Plan(args));
    EXPECT_EQ(r.exitCode, 1) << args[0] << " " << args.size();
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(SysopWordsTest, AnUnknownOptionIsRefusedInOneLineBeforeAnythingElse) {
  // On a whole board, with a dump asked for: one line on standard error, exit code 64, no
  // dump, no file touched, whatever follows and whatever the environment holds.
  Populate(board, {{"GEN", "General", 10, 1}});
  const std::vector<std::vector<std::string>> cases = {
      {"--hlep"},
      {"-V"},
      {"--helpme"},
      {"-"},
      {"--check-all", "GT15", "BEFOREMAIL", "ROUTING.BBS"},
      {"-x", "GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"},
      {"--Version=2"},
  };
  for (const std::vector<std::string>& args : cases) {
    for (bool withGtPath : {true, false}) {
      RunPlan plan = Plan(args);
      plan.setGtPath = withGtPath;
      plan.expectDump = false;
      plan.printsOnStandardError = true;
      RunResult r = RunTabul(board, plan);
      EXPECT_EQ(r.exitCode, 64) << args[0];
      EXPECT_EQ(r.out, "") << args[0];
      EXPECT_EQ(r.err, "tabul: unknown option '" + args[0] + "' (try 'tabul --help')\n");
    }
  }
}

TEST_F(SysopWordsTest, OnATerminalOnlyTheAnswerAppears) {
  // Under script(1) standard output is the terminal itself: nothing but the answer's lines
  // reach it, no clearing and no drawn screen.
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script is not installed";
  Populate(board, {{"GEN", "General", 10, 1}});
  const std::string log = board.root + "/.harness/typescript";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--check", "GT15", "BEFOREMAIL", "ROUTING.BBS"}}) {
    RunPlan plan = Plan(args);
    plan.expectDump = false;
    plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", log};
    RunResult r = RunTabul(board, plan);
    const std::string typescript = ReadFile(log);
    // script writes a line of its own before and after what the terminal received.
    const std::size_t from = typescript.find('\n') + 1;
    const std::string shown = typescript.substr(from, typescript.rfind("\nScript done") - from);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << args[0];
    if (args[0] == "--version") {
      EXPECT_EQ(r.exitCode, 0);
      std::string expected = kVersion;
      ReplaceAll(&expected, "\n", "\r\n");
      EXPECT_EQ(shown, expected);
    } else {
      EXPECT_EQ(shown.rfind("TaBuL v.08 checks the run: tabul GT15 BEFOREMAIL ROUTING.BBS\r\n", 0),
                0u)
          << shown;
    }
  }
}

TEST_F(SysopWordsTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  RunPlan plan = AnswerPlan({"--version"});
  plan.wrapper = {"/bin/sh", "-c", "exec \"$0\" >&-", "@COMMAND@"};
  EXPECT_EQ(RunTabul(board, plan).exitCode, 1);
}

}  // namespace
}  // namespace harness
