// The installed program, its manual page and the mail event: what a sysop gets from
// `cmake --install`, run as cron runs it (`env -i PATH=/usr/bin:/bin`, no terminal).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

struct Shelled {
  int status = -1;
  std::string out, err;
};

// Runs `command` with /bin/sh; its standard error goes to `errFile`.
Shelled Shell(const std::string& command, const std::string& errFile) {
  Shelled r;
  FILE* p = popen((command + " 2>" + ShellQuote(errFile)).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.err = ReadFile(errFile);
  return r;
}

const std::string kSource = TABUL_SOURCE_DIR;

// The README's ```sh block that holds `piece`, without its fences; empty when there is none.
std::string ReadmeBlock(const std::string& piece) {
  const std::string readme = ReadFile(kSource + "/README.md");
  for (std::size_t at = readme.find("```sh\n"); at != std::string::npos;
       at = readme.find("```sh\n", at + 1)) {
    const std::size_t end = readme.find("```\n", at + 6);
    if (end == std::string::npos) break;
    std::string block = readme.substr(at + 6, end - at - 6);
    if (block.find(piece) != std::string::npos) return block;
    at = end;
  }
  return "";
}

// Runs each line of a README block with `run`, but for those that start with one of `skip`,
// the comment cut off and the folder `build` replaced by `build`; returns how many ran.
template <typename Run>
int RunReadmeLines(const std::string& block, const std::string& build,
                   const std::vector<std::string>& skip, Run run) {
  std::istringstream commands(block);
  int ran = 0;
  for (std::string line; std::getline(commands, line);) {
    line = line.substr(0, line.find("  #"));
    bool skipped = false;
    for (const std::string& word : skip) skipped = skipped || line.rfind(word, 0) == 0;
    if (skipped) continue;
    ReplaceAll(&line, "-S . ", "-S " + ShellQuote(kSource) + " ");
    ReplaceAll(&line, " build", " " + ShellQuote(build));
    if (line.rfind("ninja ", 0) == 0) line += " -j4";
    if (!run(line)) return -1;
    ++ran;
  }
  return ran;
}

// An install of the build under test into root/prefix, and a copy of the sample board.
struct InstallTest : ::testing::Test {
  std::string root, prefix, board, log;
  void SetUp() override {
    TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
    root = MakeTempFolder("install");
    ASSERT_FALSE(root.empty());
    prefix = root + "/prefix";
    board = root + "/board";
    log = root + "/log";
    Shelled r = Sh("cmake --install " + ShellQuote(TABUL_INSTALL_BUILD_DIR) + " --prefix " +
                   ShellQuote(prefix));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = Sh("cp -r " + ShellQuote(kSource + "/sample") + " " + ShellQuote(board));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void TearDown() override { RemoveTree(root); }

  Shelled Sh(const std::string& command) { return Shell(command, root + "/.stderr"); }

  // The mail event under cron's environment, in a new session, on the board copy.
  Shelled MailEvent(const std::string& installed, const std::string& settings) {
    return Sh("cd " + ShellQuote(root) +
              " && env -i PATH=/usr/bin:/bin TABUL_DRIVE_C=" + ShellQuote(board + "/c") +
              " LOGDIR=" + ShellQuote(log) + " BULLETIN='C:\\GT\\NEWS' " + settings +
              " setsid -w " + ShellQuote(installed + "/share/tabul/mail-event") + " </dev/null");
  }
  // What `tabul --check` says about these arguments on the board, as the script shows it
  // (control bytes but the line end as blanks).
  std::string Check(const std::string& args) {
    std::string said =
        Sh("cd " + ShellQuote(root) + " && env -i PATH=/usr/bin:/bin TABUL_DRIVE_C=" +
           ShellQuote(board + "/c") + " GTPATH='C:\\GT' setsid -w " +
           ShellQuote(prefix + "/bin/tabul") + " --check " + args + " </dev/null")
            .out;
    for (char& ch : said)
      if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7F) ch = ' ';
    return said;
  }
  // A shell script at root/NAME.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = root + "/" + name;
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(InstallTest, InstalledProgramRunsTheSampleBoardAndItsManualPageRenders) {
  std::string binary = prefix + "/bin/tabul", page = prefix + "/share/man/man1/tabul.1";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0);
  ASSERT_EQ(access(page.c_str(), R_OK), 0);
  ASSERT_EQ(access((prefix + "/share/tabul/mail-event").c_str(), X_OK), 0);
  EXPECT_EQ(ReadFile(prefix + "/share/doc/tabul/README.md"), ReadFile(kSource + "/README.md"));

  std::string env = "cd " + ShellQuote(root) + " && TABUL_DRIVE_C=" + ShellQuote(board + "/c") +
                    " GTPATH='C:\\GT' TABUL_SCREEN_DUMP=" + ShellQuote(root + "/dump") +
                    " setsid -w " + ShellQuote(binary);
  Shelled r = Sh(env + " GT15 BEFOREMAIL ROUTING.BBS </dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");  // nothing on standard output or standard error
  r = Sh(env + " GT15 AFTERMAIL ROUTING.BBS 'C:\\GT\\NEWS' </dev/null");
  EXPECT_EQ(r.status, 0);
  std::string bulletin = ReadFile(board + "/c/GT/NEWS");
  EXPECT_NE(bulletin.find("Message Traffic Report of incoming EchoMail"), std::string::npos);
  EXPECT_NE(bulletin.find("Total Messages Received:  0"), std::string::npos);
  EXPECT_FALSE(ReadFile(board + "/c/GT/NEWS.CBS").empty());

  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  r = Sh("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + ShellQuote(page) + " >/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "") << "warnings while rendering the manual page";
  std::string text = Sh("MANWIDTH=200 LC_ALL=C.UTF-8 man -l " + ShellQuote(page)).out;
  for (const std::string& piece :
       {std::string("SYNOPSIS"), std::string("ENVIRONMENT"), std::string("TABUL_DRIVE_"),
        std::string("TABUL_SCREEN_DUMP"), std::string("EXIT STATUS"), std::string("EXAMPLE"),
        std::string("FILES"), std::string("--check"), std::string("NO_COLOR"),
        std::string("TABUL_LOCK_WAIT"), std::string("129, 130, 143"), std::string("--history"),
        std::string("TABUL_HISTORY"), prefix + "/share/tabul/mail-event",
        prefix + "/share/doc/tabul/README.md"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

// The NAME='value' lines of a settings file, as NAME=value in order; `marker` begins each.
std::vector<std::string> Assignments(const std::string& text, const std::string& marker) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(marker, 0) != 0 || line.rfind("#", 0) == 0) continue;
    line = line.substr(marker.size());
    const std::size_t open = line.find_first_of("= ");
    if (open == std::string::npos || line.size() < open + 3 || line[open + 1] != '\'' ||
        line.back() != '\'')
      continue;
    found.push_back(line.substr(0, open) + "=" + line.substr(open + 2, line.size() - open - 3));
  }
  return found;
}

// The settings file holds every default of the mail event, and sh reads it as written: single
// quotes keep the backslashes and the import's double quotes. The installed script names the
// tabul and dos-batch of its prefix; a prefix gets no settings file.
TEST_F(InstallTest, SettingsFileHoldsTheMailEventsDefaultsAndTheScriptNamesItsPrefix) {
  const std::string file = kSource + "/examples/tabul-settings";
  const std::vector<std::string> settings = Assignments(ReadFile(file), "");
  const std::vector<std::string> defaults =
      Assignments(ReadFile(kSource + "/examples/mail-event"), "default ");
  EXPECT_EQ(settings, defaults);
  EXPECT_GE(settings.size(), 11u);
  std::string names, shown;
  for (const std::string& setting : settings) {
    const std::string name = setting.substr(0, setting.find('='));
    names += " " + name;
    shown += "printf '%s=%s\\n' " + name + " \"$" + name + "\"; ";
  }
  Shelled r = Sh("env -i /bin/sh -c " + ShellQuote(". " + ShellQuote(file) + " && " + shown));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected;
  for (const std::string& setting : settings) expected += setting + "\n";
  EXPECT_EQ(r.out, expected);
  for (const char* setting :
       {"GTPATH=C:\\GT", "BULLETIN=C:\\GT\\BULL\\NEWS", "LOGDIR=~/tabul/log",
        "HISTORY=", "IMPORT=/usr/local/share/tabul/dos-batch \"C:\\GT\\IMPORT.BAT\"",
        "DOS_BATCH_TIMEOUT=600", "TABUL=/usr/local/bin/tabul"})
    EXPECT_NE(expected.find(std::string(setting) + "\n"), std::string::npos) << setting;

  const std::string script = ReadFile(prefix + "/share/tabul/mail-event");
  EXPECT_NE(script.find("\ndefault TABUL '" + prefix + "/bin/tabul'\n"), std::string::npos);
  EXPECT_NE(script.find("\ndefault IMPORT '" + prefix +
                        "/share/tabul/dos-batch \"C:\\GT\\IMPORT.BAT\"'\n"),
            std::string::npos);
  EXPECT_EQ(access((prefix + "/share/tabul/dos-batch").c_str(), X_OK), 0);
  EXPECT_EQ(ReadFile(prefix + "/share/tabul/ERRLEVEL.COM"),
            ReadFile(std::string(TABUL_INSTALL_BUILD_DIR) + "/dos/ERRLEVEL.COM"));
  EXPECT_FALSE(Exists(prefix + "/etc")) << "a settings file under the prefix";
}

// With HISTORY and WEEKLY the event keeps the night's counts and writes the week's bulletins;
// a weekly bulletin that cannot be written is told, and the night's report stands; a history
// that cannot be written has left the night's bulletins and ends with its file error.
TEST_F(InstallTest, MailEventKeepsTheHistoryAndWritesTheWeeklyBulletin) {
  const std::string import = Script(
      "import", "head -c 640 /dev/zero >>" + ShellQuote(board + "/c/GT/MSG/GENERAL/MESSAGE.CTL"));
  const std::string history = root + "/history/traffic.csv";
  Shelled r = MailEvent(prefix, "IMPORT=" + ShellQuote(import) + " HISTORY=" + ShellQuote(history) +
                                    " WEEKLY='C:\\GT\\WEEK'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const std::string kept = ReadFile(history);
  EXPECT_EQ(kept.rfind("time,path,area,from,to,messages\n", 0), 0u) << kept;
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 7) << kept;
  EXPECT_NE(kept.find(",C:\\GT\\MSG\\GENERAL,General Chat,1120,1125,5\n"), std::string::npos)
      << kept;
  EXPECT_NE(ReadFile(board + "/c/GT/WEEK").find("    5 General Chat"), std::string::npos);
  EXPECT_TRUE(Exists(board + "/c/GT/WEEK.CBS"));
  EXPECT_TRUE(Exists(board + "/c/GT/WEEK.HTM"));

  r = MailEvent(prefix, "IMPORT=" + ShellQuote(import) + " HISTORY=" + ShellQuote(history) +
                            " WEEKLY='C:\\NOWHERE\\WEEK'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("tabul: --history: the bulletin C:\\NOWHERE\\WEEK cannot be written"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tabul --history 7 C:\\NOWHERE\\WEEK failed with exit code 1"),
            std::string::npos)
      << r.err;
  EXPECT_NE(ReadFile(board + "/c/GT/NEWS").find("    5 General Chat"), std::string::npos);

  Sh("rm -f " + ShellQuote(board + "/c/GT/NEWS"));
  r = MailEvent(prefix, "IMPORT=" + ShellQuote(import) + " HISTORY=/dev/null/traffic.csv");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Error:  File error:  /dev/null/traffic.csv"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" TABUL_HISTORY=/dev/null/traffic.csv "), std::string::npos) << r.err;
  EXPECT_NE(ReadFile(board + "/c/GT/NEWS").find("    5 General Chat"), std::string::npos)
      << "the night's bulletins are in place";
}

// IMPORT is a command line for sh: its words, quotes and variables reach the import as sh
// reads them, and its exit code is the import's.
TEST_F(InstallTest, MailEventRunsImportAsACommandLine) {
  const std::string import =
      Script("import", "printf '[%s]\\n' \"$@\" >" + ShellQuote(root + "/args") +
                           "\nhead -c 640 /dev/zero >>" +
                           ShellQuote(board + "/c/GT/MSG/GENERAL/MESSAGE.CTL") + "\n");
  Shelled r = MailEvent(
      prefix,
      "IMPORT=" + ShellQuote(ShellQuote(import) + " one 'two words' \"C:\\GT\\IN\" \"$HOME\""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadFile(root + "/args"), "[one]\n[two words]\n[C:\\GT\\IN]\n[]\n");
  EXPECT_NE(ReadFile(board + "/c/GT/NEWS").find("    5 General Chat"), std::string::npos);

  r = MailEvent(prefix, "IMPORT=" + ShellQuote(ShellQuote(import) + " again && exit 3"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "the import " + ShellQuote(import) +
                       " again && exit 3 failed with exit code 3\n"
                       "AFTERMAIL skipped: the bulletins stay as they were\n");
  EXPECT_EQ(ReadFile(root + "/args"), "[again]\n");
}

// The settings come from the file that TABUL_SETTINGS names, the environment winning over it;
// the lines that say what to do and what redoes the night name the file's settings and work
// when pasted into a shell as they stand. A file that is not there, or that sh cannot read,
// is told, and the night goes on.
TEST_F(InstallTest, MailEventReadsItsSettingsFileAndTheEnvironmentWins) {
  const std::string c = board + "/c";
  const std::string import =
      Script("import", "head -c 640 /dev/zero >>" + ShellQuote(c + "/GT/MSG/GENERAL/MESSAGE.CTL"));
  WriteFile(root + "/my settings",
            "# the board of the test\nTABUL_DRIVE_C='" + c + "'\nIMPORT='" + import +
                "'\nBULLETIN='C:\\GT\\NEWS'\nHISTORY='~/kept/history.csv'\nLOGDIR='" + log + "'\n");
  auto night = [&](const std::string& env) {
    return "cd " + ShellQuote(root) + " && env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(root) +
           " TABUL_SETTINGS=" + ShellQuote(root + "/my settings") + " " + env + " setsid -w " +
           ShellQuote(prefix + "/share/tabul/mail-event") + " </dev/null";
  };
  Shelled r = Sh(night("BULLETIN='C:\\GT\\GONE\\NEWS'"));
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string settings = "TABUL_DRIVE_C=" + c + " GTPATH='C:\\GT' TABUL_HISTORY=" + root +
                               "/kept/history.csv " + prefix + "/bin/tabul ";
  const std::string check =
      "  " + settings + "--check GT15 AFTERMAIL ROUTING.BBS 'C:\\GT\\GONE\\NEWS'\n";
  const std::string redo = "  " + settings + "GT15 AFTERMAIL ROUTING.BBS 'C:\\GT\\GONE\\NEWS'\n";
  EXPECT_EQ(
      r.err.rfind("tabul --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GONE\\NEWS found a problem", 0),
      0u)
      << r.err;
  EXPECT_NE(r.err.find("\nWhat to do: mend each problem above; this says what is left:\n" + check +
                       "AFTERMAIL skipped: the bulletins stay as they were\n"
                       "Once that is mended, this gives tonight's report (AFTERMAIL counts the "
                       "same messages again):\n" +
                       redo),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(c + "/GT/MSG/GENERAL/MESSAGE.CTL").size(), 2560u + 640) << "the import ran";
  EXPECT_TRUE(Exists(root + "/kept")) << "the history's folder, under HOME";

  // Pasted as they stand into a shell with nothing set: the check still finds the problem;
  // once it is mended, the redo line gives tonight's report.
  r = Sh("cd / && env -i PATH=/usr/bin:/bin /bin/sh -c " + ShellQuote(check));
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("problem  bulletin C:\\GT\\GONE\\NEWS"), std::string::npos) << r.out;
  MakeDir(c + "/GT/GONE");
  r = Sh("cd / && env -i PATH=/usr/bin:/bin /bin/sh -c " + ShellQuote(redo));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(c + "/GT/GONE/NEWS").find("    5 General Chat"), std::string::npos);
  EXPECT_NE(ReadFile(root + "/kept/history.csv").find(",General Chat,1120,1125,5\n"),
            std::string::npos);

  // Without the environment's BULLETIN, the file's own.
  r = Sh(night(""));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_NE(ReadFile(c + "/GT/NEWS").find("    5 General Chat"), std::string::npos);

  for (const auto& [file, says] :
       {std::pair<std::string, std::string>{
            root + "/none", "TABUL_SETTINGS names " + root +
                                "/none, which is not there: its settings are not read\n"},
        {root + "/broken",
         "the settings file " + root +
             "/broken is not read: sh cannot read it (the line above says where)\n"}}) {
    SCOPED_TRACE(file);
    WriteFile(root + "/broken", "GT='GT15\n");
    r = Sh("cd " + ShellQuote(root) + " && env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(root) +
           " TABUL_SETTINGS=" + ShellQuote(file) + " TABUL_DRIVE_C=" + ShellQuote(c) +
           " BULLETIN='C:\\GT\\NEWS' IMPORT=" + ShellQuote(import) + " setsid -w " +
           ShellQuote(prefix + "/share/tabul/mail-event") + " </dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), says.size())), says);
  }
}

// The three settings files in their order, each later one winning: /etc/default/tabul, then
// the one of the user the event runs as, then TABUL_SETTINGS's (the script's /etc/default put
// in the test's folder).
TEST_F(InstallTest, MailEventReadsTheSettingsFilesInTheirOrder) {
  const std::string etc = root + "/etc/default", c = board + "/c";
  std::string script = ReadFile(prefix + "/share/tabul/mail-event");
  ReplaceAll(&script, "/etc/default/tabul", etc + "/tabul");
  const std::string event = Script("mail-event", script.substr(script.find('\n') + 1));
  const std::string user = Sh("id -un").out.substr(0, Sh("id -un").out.find('\n'));
  WriteFile(etc + "/tabul", "TABUL_DRIVE_C='" + c + "'\nIMPORT='true'\nLOGDIR='" + log +
                                "'\nBULLETIN='C:\\GT\\SYSTEM'\n");
  WriteFile(etc + "/tabul-" + user, "BULLETIN='C:\\GT\\USER'\n");
  WriteFile(root + "/own", "# nothing\n");
  const std::string night = "cd " + ShellQuote(root) +
                            " && env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(root) +
                            " TABUL_SETTINGS=" + ShellQuote(root + "/own") + " setsid -w " +
                            ShellQuote(event) + " </dev/null";
  Shelled r = Sh(night);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(Exists(c + "/GT/USER")) << "the user's file wins over the system's";
  EXPECT_FALSE(Exists(c + "/GT/SYSTEM"));
  WriteFile(root + "/own", "BULLETIN='C:\\GT\\OWN'\n");
  r = Sh(night);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(c + "/GT/OWN")) << "TABUL_SETTINGS's file wins over both";
  EXPECT_FALSE(Exists(c + "/GT/SYSTEM"));
}

// LOGDIR keeps the last 30 screens: a failed night's screen is kept, the oldest go, and what
// else the folder holds stays.
TEST_F(InstallTest, MailEventKeepsTheLast30ScreensInLogdir) {
  MakeDir(log);
  WriteFile(log + "/notes.txt", "the sysop's own\n");
  for (int night = 1; night <= 35; ++night) {
    char name[64];
    std::snprintf(name, sizeof name, "/screen.202611%02d-031500.after", night);
    WriteFile(log + name, "an old screen\n");
  }
  Shelled r = MailEvent(prefix, "IMPORT=true ROUTING=NONE.BBS");
  EXPECT_EQ(r.status, 1) << r.err;
  std::vector<std::string> kept = Entries(log);
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 31u);
  EXPECT_EQ(kept.front(), "notes.txt");
  EXPECT_EQ(kept[1], "screen.20261107-031500.after") << "the six oldest are gone";
  EXPECT_EQ(kept[29], "screen.20261135-031500.after");
  EXPECT_NE(r.err.find("its screen is kept in " + log + "/" + kept[30] + ":"), std::string::npos)
      << r.err;
}

// WEEKLY is made after a good night from the history: without HISTORY the mail event says so
// in its own words, and a history with lines it skips is told as such; neither changes the
// night's exit code.
TEST_F(InstallTest, MailEventTellsWhatBecameOfTheWeeklyBulletin) {
  Shelled r = MailEvent(prefix, "IMPORT=true WEEKLY='C:\\GT\\WEEK'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "WEEKLY C:\\GT\\WEEK is not made: it comes from the history that HISTORY keeps, and "
            "HISTORY is not set (such as HISTORY='~/tabul/history.csv' in the settings); tonight's "
            "report stands\n");
  EXPECT_FALSE(Exists(board + "/c/GT/WEEK"));

  WriteFile(root + "/history.csv", "time,path,area,from,to,messages\nnot a record\n");
  r = MailEvent(prefix,
                "IMPORT=true WEEKLY='C:\\GT\\WEEK' HISTORY=" + ShellQuote(root + "/history.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\ntabul --history 7 C:\\GT\\WEEK ended with exit code 2 (lines of the "
                       "history were skipped, the lines above name them; the weekly bulletins "
                       "were made from the rest); tonight's report stands\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(Exists(board + "/c/GT/WEEK"));
}

// Each case: an import command, what else the case changes, and what the event must do.
struct EventCase {
  const char* what;
  const char* settings;  // more variables for the script
  const char* import;    // the import's shell commands, in the board's folder c/GT
  int exitCode;
  bool afterMailRan;                // the bulletins were replaced by this run
  std::vector<std::string> report;  // pieces of standard error, in this order
  const char* checkArgs;            // the failed run's arguments, for `tabul --check`
};

TEST_F(InstallTest, MailEventUnderCronsPathAlwaysImportsAndKeepsTheBulletinsOfAFailedRun) {
  const EventCase cases[] = {
      {"a good run", "", "", 0, true, {}, nullptr},
      {"BEFOREMAIL stops on a new area whose folder is not made yet; the import still runs",
       "ROUTING=NEW.BBS",
       "",
       1,
       false,
       {"tabul GT15 BEFOREMAIL NEW.BBS failed with exit code 1 (an orderly stop); its screen is "
        "kept in ",
        "\nInvalid message path:  C:\\GT\\MSG\\NEW [2JAREA\n",
        "tabul --check GT15 BEFOREMAIL NEW.BBS says:\n@CHECK@"
        "AFTERMAIL skipped: the bulletins stay as they were\n"},
       "GT15 BEFOREMAIL NEW.BBS"},
      {"AFTERMAIL stops half-way, on a control file that the import took away",
       "",
       "rm MSG/TECH/MESSAGE.CTL\n",
       1,
       false,
       {"tabul GT15 AFTERMAIL ROUTING.BBS C:\\GT\\NEWS failed with exit code 1 (an orderly "
        "stop); its screen is kept in ",
        "\n    5 General Chat", "SYSOP:  File NOT found:  C:\\GT\\MSG\\TECH\\MESSAGE.CTL\n",
        "tabul --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\NEWS says:\n@CHECK@"
        "Once that is mended, this gives tonight's report (AFTERMAIL counts the same messages "
        "again):\n  TABUL_DRIVE_C=@ROOT@/board/c GTPATH='C:\\GT' @ROOT@/prefix/bin/tabul GT15 "
        "AFTERMAIL ROUTING.BBS 'C:\\GT\\NEWS'\n"},
       "GT15 AFTERMAIL ROUTING.BBS C:\\\\GT\\\\NEWS"},
      {"a tabul that cannot be run leaves no screen; the import still runs",
       "TABUL=/nonexistent/tabul",
       "",
       127,
       false,
       {"tabul GT15 BEFOREMAIL ROUTING.BBS failed with exit code 127 (/nonexistent/tabul cannot "
        "be run); it left no screen\n",
        "AFTERMAIL skipped: the bulletins stay as they were\n"},
       nullptr},
      {"a run ended by SIGTERM; the report ends with what --check says",
       "TABUL=@ROOT@/killed",
       "",
       143,
       false,
       {"tabul GT15 BEFOREMAIL ROUTING.BBS failed with exit code 143 (stopped by SIGTERM); it "
        "left no screen\ntabul --check GT15 BEFOREMAIL ROUTING.BBS says:\nthe check of GT15 "
        "BEFOREMAIL ROUTING.BBS\nAFTERMAIL skipped: the bulletins stay as they were\n"},
       nullptr},
      {"LOGDIR cannot be made and BEFOREMAIL fails: no screen; the import still runs",
       "LOGDIR=/dev/null/log ROUTING=NEW.BBS",
       "",
       1,
       false,
       {"LOGDIR /dev/null/log cannot be made: no screen is kept\n",
        "tabul GT15 BEFOREMAIL NEW.BBS failed with exit code 1 (an orderly stop); it left no "
        "screen\ntabul --check GT15 BEFOREMAIL NEW.BBS says:\n@CHECK@"
        "AFTERMAIL skipped: the bulletins stay as they were\n"},
       "GT15 BEFOREMAIL NEW.BBS"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sh("rm -rf " + ShellQuote(board) + " " + ShellQuote(log) + " && cp -r " +
       ShellQuote(kSource + "/sample") + " " + ShellQuote(board));
    std::string gt = board + "/c/GT";
    std::string routing = ReadFile(gt + "/ROUTING.BBS");
    // A new area whose folder is not made yet, with a control sequence in its path.
    ReplaceAll(&routing, "END\r\n", "C:\\GT\\MSG\\NEW\x1b[2JAREA 1:100/1 ,;New Area\r\nEND\r\n");
    WriteFile(gt + "/NEW.BBS", routing);
    WriteFile(gt + "/NEWS", "yesterday's bulletin\r\n");
    WriteFile(gt + "/NEWS.CBS", "yesterday's colour bulletin\r\n");
    // The import: five new messages in General Chat, then the case's own commands.
    std::string import = Script(
        "import", "cd " + ShellQuote(gt) +
                      " || exit 1\nhead -c 640 /dev/zero >>MSG/GENERAL/MESSAGE.CTL\n" + c.import);

    // A tabul that answers --check with its arguments and is ended by SIGTERM otherwise.
    Script("killed",
           "[ \"$1\" = --check ] && shift && echo \"the check of $*\" && exit 2\nkill -TERM $$\n");
    std::string settings = c.settings;
    ReplaceAll(&settings, "@ROOT@", root);
    Shelled r = MailEvent(prefix, "IMPORT=" + ShellQuote(import) + " " + settings);
    EXPECT_EQ(r.status, c.exitCode) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(gt + "/MSG/GENERAL/MESSAGE.CTL").size(), 2560u + 640) << "the import ran";
    std::string bulletin = ReadFile(gt + "/NEWS");
    if (c.afterMailRan) {
      EXPECT_NE(bulletin.find("    5 General Chat"), std::string::npos) << bulletin;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(Sh("ls -A " + ShellQuote(log)).out, "") << "a screen kept after success";
      continue;
    }
    EXPECT_EQ(bulletin, "yesterday's bulletin\r\n");
    EXPECT_EQ(ReadFile(gt + "/NEWS.CBS"), "yesterday's colour bulletin\r\n");
    for (const std::string& name : Entries(gt))
      if (name.rfind("NEWS", 0) == 0) {
        EXPECT_TRUE(name == "NEWS" || name == "NEWS.CBS") << "left behind: " << name;
      }
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a control byte reached the report";
    std::size_t at = 0;
    for (std::string piece : c.report) {
      if (c.checkArgs) ReplaceAll(&piece, "@CHECK@", Check(c.checkArgs));
      ReplaceAll(&piece, "@ROOT@", root);
      std::size_t found = r.err.find(piece, at);
      EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << r.err;
      if (found != std::string::npos) at = found + piece.size();
    }
    EXPECT_EQ(at, r.err.size()) << "more after the report:\n" << r.err;
  }
}

// Each case: a board that tonight's AFTERMAIL would stop on or report wrongly, as the check
// between BEFOREMAIL and the import sees it, and what cron then receives.
struct CheckedCase {
  const char* what;
  const char* routing;   // the ROUTING setting
  const char* bulletin;  // the BULLETIN setting; @ROOT@ is the test's folder
  const char* board;     // shell commands in the board's folder c/GT before the event
  int checkCode;         // what the check says: 1 a problem, 2 warnings
  const char* looksFor;  // a piece of the check's lines that must reach cron
  const char* written;   // the bulletin AFTERMAIL wrote, under the test's folder; none: skipped
};

TEST_F(InstallTest, MailEventChecksTonightsRunBeforeTheImportAndMailsWhatItFinds) {
  const CheckedCase cases[] = {
      {"a missing bulletin folder: AFTERMAIL skipped, the import still runs", "ROUTING.BBS",
       "C:\\GT\\BULL\\NEWS", "rm -r BULL", 1, "problem  bulletin C:\\GT\\BULL\\NEWS: ", nullptr},
      {"a routing file without its section: only the netmail area is reported", "NOSECT.BBS",
       "C:\\GT\\NEWS", "grep -v DISTRIBUTION ROUTING.BBS >NOSECT.BBS", 2, "MESSAGE DISTRIBUTION",
       "board/c/GT/NEWS"},
      {"a dot in the bulletin's folder: the bulletins are cut there", "ROUTING.BBS",
       "@ROOT@/www.d/news", "mkdir ../../../www.d", 2, "/WWW.D/NEWS is cut", "WWW"},
      {"./news: the bulletins are TaBuL and TaBuL.CBS in the current folder", "ROUTING.BBS",
       "./news", "true", 2, "begins with \".\"", "TaBuL"},
  };
  for (const CheckedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sh("rm -rf " + ShellQuote(board) + " " + ShellQuote(log) + " " + ShellQuote(root + "/www.d") +
       " " + ShellQuote(root) + "/WWW* " + ShellQuote(root) + "/TaBuL* && cp -r " +
       ShellQuote(kSource + "/sample") + " " + ShellQuote(board));
    const std::string gt = board + "/c/GT";
    ASSERT_EQ(Sh("cd " + ShellQuote(gt) + " && " + c.board).status, 0);
    WriteFile(gt + "/NEWS", "yesterday's bulletin\r\n");
    const std::string import =
        Script("import", "head -c 640 /dev/zero >>" + ShellQuote(gt + "/MSG/GENERAL/MESSAGE.CTL"));
    std::string bulletin = c.bulletin;
    ReplaceAll(&bulletin, "@ROOT@", root);
    Shelled r = MailEvent(prefix, "IMPORT=" + ShellQuote(import) + " ROUTING=" + c.routing +
                                      " BULLETIN=" + ShellQuote(bulletin));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(gt + "/MSG/GENERAL/MESSAGE.CTL").size(), 2560u + 640) << "the import ran";

    // What cron receives: the check's header, its warnings and problems, what to do, and
    // for a problem the skip and the command that gives tonight's report once mended.
    const std::string words = std::string("GT15 AFTERMAIL ") + c.routing + " ";
    std::string lines;
    std::istringstream said(Check(words + ShellQuote(bulletin)));
    for (std::string line; std::getline(said, line);)
      if (line.rfind("warning  ", 0) == 0 || line.rfind("problem  ", 0) == 0) lines += line + "\n";
    EXPECT_NE(lines.find(c.looksFor), std::string::npos) << lines;
    const std::string typed =
        bulletin.find('\\') != std::string::npos ? "'" + bulletin + "'" : bulletin;
    // Both commands pastable: with the variables the run takes from this script.
    const std::string settings = "TABUL_DRIVE_C=" + board + "/c GTPATH='C:\\GT' ";
    const std::string again = " this says what is left:\n  " + settings + prefix +
                              "/bin/tabul --check " + words + typed + "\n";
    std::string expected = "tabul --check " + words + bulletin;
    if (c.checkCode == 1) {
      expected += " found a problem (check exit code 1: tonight's AFTERMAIL would stop):\n" +
                  lines + "What to do: mend each problem above;" + again +
                  "AFTERMAIL skipped: the bulletins stay as they were\n"
                  "Once that is mended, this gives tonight's report (AFTERMAIL counts the same "
                  "messages again):\n  " +
                  settings + prefix + "/bin/tabul " + words + typed + "\n";
    } else {
      expected +=
          " warns (check exit code 2: tonight's report leaves something out or goes "
          "elsewhere):\n" +
          lines + "What to do: mend each warning above before the next night;" + again;
    }
    EXPECT_EQ(r.err, expected);
    if (!c.written) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(ReadFile(gt + "/NEWS"), "yesterday's bulletin\r\n");
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(ReadFile(root + "/" + c.written).find("Message Traffic Report"), std::string::npos)
        << c.written;
  }
}

// The README's cron entry for an install into a prefix and its settings file (named by
// TABUL_SETTINGS, as /etc/default/tabul-USER would be read), its folders replaced by the
// test's and its import by the test's: on the first night of a fresh copy of the sample board
// it writes the report, the history and the weekly bulletin, silently, the history and LOGDIR
// under the home folder.
TEST_F(InstallTest, TheReadmesCronEntryAndSettingsReportOnTheFirstNight) {
  const std::string readme = ReadFile(kSource + "/README.md");
  const std::string cron = "\n15 3 * * *  /usr/local/share/tabul/mail-event\n";
  ASSERT_NE(readme.find(cron), std::string::npos) << "the README's cron entry was not found";
  std::string entry = cron.substr(13, cron.size() - 14);
  ReplaceAll(&entry, "/usr/local/", prefix + "/");
  std::string settings = ReadmeBlock("\nIMPORT='");
  ASSERT_NE(settings, "") << "the README's settings were not found";
  for (const std::string& line :
       {std::string("TABUL_DRIVE_C="), std::string("HISTORY='~/"), std::string("WEEKLY=")})
    EXPECT_NE(settings.find(line), std::string::npos) << line;
  const std::string import = Script(
      "import", "head -c 384 /dev/zero >>" + ShellQuote(board + "/c/GT/MSG/TECH/MESSAGE.CTL"));
  ReplaceAll(&settings, "/srv/dosbox/c", board + "/c");
  const std::size_t at = settings.find("IMPORT='");
  settings.replace(at, settings.find('\n', at) - at, "IMPORT='" + import + "'");
  WriteFile(root + "/settings", settings);
  // As cron runs it: its own PATH, HOME and shell, in the home folder, no terminal.
  Shelled r =
      Sh("cd " + ShellQuote(root) + " && env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(root) +
         " SHELL=/bin/sh TABUL_SETTINGS=" + ShellQuote(root + "/settings") +
         " setsid -w /bin/sh -c " + ShellQuote(entry) + " </dev/null");
  EXPECT_EQ(r.status, 0) << entry << "\n" << settings << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_NE(ReadFile(board + "/c/GT/BULL/NEWS").find("    3 Tech Talk & Hardware"),
            std::string::npos)
      << settings;
  EXPECT_TRUE(Exists(root + "/tabul/log")) << "LOGDIR under HOME";
  EXPECT_NE(ReadFile(root + "/tabul/history.csv").find(",Tech Talk & Hardware,340,343,3\n"),
            std::string::npos)
      << "the history under HOME";
  EXPECT_NE(ReadFile(board + "/c/GT/BULL/WEEKLY").find("    3 Tech Talk & Hardware"),
            std::string::npos)
      << "the weekly bulletin";
}

// The README's install commands, its folders replaced by the test's: only the program is
// built, and the program, its page, the README and the mail event land in the prefix, the
// program stripped, the script naming it.
TEST_F(InstallTest, TheReadmesInstallBuildsOnlyTheProgramIntoAPrefix) {
  std::string build = root + "/build", other = root + "/other";
  const std::string block = ReadmeBlock("cmake --install build");
  const int ran = RunReadmeLines(block, build, {"man "}, [&](std::string line) {
    ReplaceAll(&line, "/usr/local", ShellQuote(other));
    Shelled r = Sh(line);
    EXPECT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
    return r.status == 0;
  });
  EXPECT_EQ(ran, 3) << "the README's install block changed";

  EXPECT_EQ(Sh("ls " + ShellQuote(build) + "/*tests 2>/dev/null").out, "") << "tests were built";
  EXPECT_EQ(ReadFile(other + "/share/doc/tabul/README.md"), ReadFile(kSource + "/README.md"));
  EXPECT_NE(ReadFile(other + "/share/man/man1/tabul.1").find(other + "/share/doc/tabul/"),
            std::string::npos);
  Shelled r = Sh("readelf -S " + ShellQuote(other + "/bin/tabul"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find(".symtab"), std::string::npos) << "the program is not stripped";

  std::string import = Script(
      "import", "head -c 384 /dev/zero >>" + ShellQuote(board + "/c/GT/MSG/TECH/MESSAGE.CTL"));
  r = MailEvent(other, "IMPORT=" + ShellQuote(import));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_NE(ReadFile(board + "/c/GT/NEWS").find("    3 Tech Talk & Hardware"), std::string::npos);
}

// The README's walk-through through the sample board, its folder replaced by the test's, with
// the installed tabul on PATH: it gives the bulletin that the README shows, but for the time.
TEST_F(InstallTest, TheReadmesWalkThroughGivesTheBulletinItShows) {
  const std::string readme = ReadFile(kSource + "/README.md");
  const std::size_t start = readme.find("```sh\ncp -r sample /tmp/board\n");
  ASSERT_NE(start, std::string::npos) << "the walk-through was not found";
  std::string commands = readme.substr(start + 6, readme.find("```", start + 6) - start - 6);
  ReplaceAll(&commands, "cp -r sample", "cp -r " + ShellQuote(kSource + "/sample"));
  ReplaceAll(&commands, "/tmp/board", ShellQuote(root + "/walk"));
  Shelled r = Sh("cd " + ShellQuote(root) + " && export PATH=" + ShellQuote(prefix + "/bin") +
                 ":/usr/bin:/bin && setsid -w sh -e -c " + ShellQuote(commands) + " </dev/null");
  ASSERT_EQ(r.status, 0) << commands << r.err;
  const std::size_t shown = readme.find("```\n", readme.find("The bulletin (", start)) + 4;
  std::string expected = readme.substr(shown, readme.find("```", shown) - shown);
  ReplaceAll(&expected, "\n", "\r\n");
  std::string bulletin = r.out;
  const std::size_t title = bulletin.find("EchoMail  ") + 10;
  ASSERT_NE(title, std::string::npos + 10) << bulletin;
  bulletin.replace(title, bulletin.find('\r', title) - title, "12/22/26  13:57");
  EXPECT_EQ(bulletin, expected);
}

// The README's package commands, its build folder the test's: the .deb holds what a Debian
// user expects, unpacked (never installed) its tabul runs and its mail event reports on the
// sample board, and lintian finds no error in it.
TEST_F(InstallTest, TheReadmesDebianPackageHoldsWhatItShouldAndRunsUnpacked) {
  if (std::system("command -v dpkg-shlibdeps >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "dpkg-dev is not installed";
  const std::string build = root + "/build", unpacked = root + "/unpacked";
  const std::string block = ReadmeBlock("cpack -G DEB");
  const int ran = RunReadmeLines(block, build, {"sudo "}, [&](const std::string& line) {
    Shelled r = Sh(line);
    EXPECT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
    return r.status == 0;
  });
  ASSERT_EQ(ran, 3) << "the README's package block changed:\n" << block;
  const std::string deb = Sh("ls " + ShellQuote(build) + "/tabul_*.deb").out;
  ASSERT_NE(deb, "") << "no .deb was made";
  const std::string path = deb.substr(0, deb.find('\n'));
  EXPECT_NE(block.find("./build/" + path.substr(path.rfind('/') + 1) + "\n"), std::string::npos)
      << "the README names another .deb than " << path;

  // Its files (folders aside), by name; the settings file is a conffile.
  Shelled r = Sh("dpkg-deb -c " + ShellQuote(path) + " | grep -v '^d' | sed 's/.* \\.//' | sort");
  EXPECT_EQ(r.out,
            "/etc/default/tabul\n/usr/bin/tabul\n/usr/lib/systemd/system/tabul-serve@.service\n"
            "/usr/share/doc/tabul/README.md\n"
            "/usr/share/doc/tabul/changelog.gz\n/usr/share/doc/tabul/copyright\n"
            "/usr/share/man/man1/tabul.1.gz\n/usr/share/tabul/ERRLEVEL.COM\n"
            "/usr/share/tabul/dos-batch\n/usr/share/tabul/dos/TABUL.COM\n"
            "/usr/share/tabul/mail-event\n");
  EXPECT_EQ(Sh("dpkg-deb --ctrl-tarfile " + ShellQuote(path) + " | tar -xOf - ./conffiles").out,
            "/etc/default/tabul\n");
  r = Sh("dpkg-deb -f " + ShellQuote(path) + " Package Version Maintainer Depends Description");
  EXPECT_NE(r.out.find("Package: tabul\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Maintainer: The TaBuL project <"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Depends: libc6"), std::string::npos) << "computed dependencies: " << r.out;
  // The C++ runtime is linked in, so the package needs neither of its libraries.
  for (const char* runtime : {"libstdc++", "libgcc-s", "libgcc1"})
    EXPECT_EQ(r.out.find(runtime), std::string::npos) << "computed dependencies: " << r.out;
  EXPECT_NE(r.out.find("\n TaBuL counts"), std::string::npos) << "a description: " << r.out;

  ASSERT_EQ(Sh("dpkg-deb -x " + ShellQuote(path) + " " + ShellQuote(unpacked)).status, 0);
  const std::string tabul = unpacked + "/usr/bin/tabul", share = unpacked + "/usr/share/tabul";
  EXPECT_EQ(Sh("setsid -w " + ShellQuote(tabul) + " --version </dev/null | head -1").out,
            "TaBuL " + Sh("dpkg-deb -f " + ShellQuote(path) + " Version").out.substr(0, 5) +
                " (its screens say TaBuL v.08)\n");
  const std::string needed = Sh("objdump -p " + ShellQuote(tabul) + " | grep NEEDED").out;
  EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libstdc++"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libgcc_s"), std::string::npos) << needed;
  EXPECT_EQ(ReadFile(unpacked + "/usr/share/doc/tabul/README.md"),
            ReadFile(kSource + "/README.md"));
  EXPECT_EQ(
      Sh("zcat " + ShellQuote(unpacked + "/usr/share/doc/tabul/changelog.gz") + " | head -1").out,
      "tabul (" + Sh("dpkg-deb -f " + ShellQuote(path) + " Version").out.substr(0, 5) +
          ") unstable; urgency=medium\n");
  const std::string page =
      Sh("zcat " + ShellQuote(unpacked + "/usr/share/man/man1/tabul.1.gz")).out;
  EXPECT_NE(page.find("/usr/share/tabul/mail\\-event"), std::string::npos);
  EXPECT_EQ(page.find("/usr/local/"), std::string::npos) << "the page names /usr/local";
  // The settings file and the script name the package's paths, and agree.
  std::string script = ReadFile(share + "/mail-event"),
              settings = ReadFile(unpacked + "/etc/default/tabul");
  EXPECT_NE(script.find("\ndefault TABUL '/usr/bin/tabul'\n"), std::string::npos);
  EXPECT_NE(settings.find("\nIMPORT='/usr/share/tabul/dos-batch \"C:\\GT\\IMPORT.BAT\"'\n"),
            std::string::npos);
  EXPECT_EQ(Assignments(settings, ""), Assignments(script, "default "));
  EXPECT_EQ(settings.find("/usr/local/"), std::string::npos);

  // Under CI the tools are there: a missing one fails; elsewhere its part is left out.
  const bool underCi = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
  if (std::system("command -v lintian >/dev/null 2>&1") == 0) {
    r = Sh("lintian " + ShellQuote(path));
    EXPECT_EQ(r.out.find("E: "), std::string::npos) << r.out;
  } else if (underCi) {
    ADD_FAILURE() << "lintian is not installed (scripts/install-deps test installs it)";
  }

  // The server's unit runs the package's tabul; systemd takes an instance of it as the package
  // lays it out, with the unpacked tabul where ExecStart names it.
  std::string unit = ReadFile(unpacked + "/usr/lib/systemd/system/tabul-serve@.service");
  EXPECT_NE(unit.find("\nExecStart=/usr/bin/tabul --serve\n"), std::string::npos) << unit;
  EXPECT_EQ(ReadFile(share + "/dos/TABUL.COM"), ReadFile(build + "/dos/TABUL.COM"));
  if (std::system("command -v systemd-analyze >/dev/null 2>&1") == 0) {
    ReplaceAll(&unit, "/usr/bin/tabul", tabul);
    MakeDir(root + "/units");
    WriteFile(root + "/units/tabul-serve@.service", unit);
    r = Sh("MANPATH=" + ShellQuote(unpacked + "/usr/share/man") + " systemd-analyze verify " +
           ShellQuote(root + "/units/tabul-serve@bbs.service"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
  } else if (underCi) {
    ADD_FAILURE() << "systemd-analyze is not installed (scripts/install-deps test installs it)";
  }

  // The night as the README's cron entry runs it, from the unpacked tree (its paths put in
  // place of the package's), with the test's settings file: the import is the settings file's
  // own, a DOS batch of the board run in DOSBox through dos-batch.
  for (std::string* text : {&script, &settings}) {
    ReplaceAll(text, "/usr/bin/tabul", tabul);
    ReplaceAll(text, "/usr/share/tabul/", share + "/");
    ReplaceAll(text, "/etc/default/tabul", unpacked + "/etc/default/tabul");
  }
  WriteFile(share + "/mail-event", script);
  WriteFile(unpacked + "/etc/default/tabul", settings);
  const std::string readme = ReadFile(kSource + "/README.md");
  const std::string cron = "15 3 * * *  /usr/share/tabul/mail-event";
  ASSERT_NE(readme.find("\n" + cron + "\n"), std::string::npos) << "the package's cron entry";
  std::string entry = cron.substr(12);
  ReplaceAll(&entry, "/usr/share/tabul/", share + "/");
  WriteFile(root + "/night.settings", "TABUL_DRIVE_C='" + board + "/c'\nLOGDIR='" + log + "'\n");
  const std::string c = board + "/c";
  WriteFile(c + "/IN/TECH.PKT", std::string(3 * 128, '\0'));
  WriteFile(c + "/GT/IMPORT.BAT", "copy /b C:\\GT\\MSG\\TECH\\MESSAGE.CTL+C:\\IN\\TECH.PKT\r\n");
  r = Sh("cd " + ShellQuote(root) + " && env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(root) +
         " SHELL=/bin/sh TABUL_SETTINGS=" + ShellQuote(root + "/night.settings") +
         " setsid -w /bin/sh -c " + ShellQuote(entry) + " </dev/null");
  if (r.err.find("failed with exit code 77") != std::string::npos && !underCi)
    GTEST_SKIP() << "DOSBox cannot start here:\n" << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_NE(ReadFile(c + "/GT/BULL/NEWS").find("    3 Tech Talk & Hardware"), std::string::npos)
      << "the import done by DOS is reported";
}

// Without GoogleTest the build still configures, and says in one line that the tests are off.
TEST_F(InstallTest, ConfigureWithoutGoogleTestSaysTheTestsAreOff) {
  Shelled r = Sh("cmake -S " + ShellQuote(kSource) + " -B " + ShellQuote(root + "/build") +
                 " -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("-- GoogleTest (libgtest-dev) not found: the tests are off, the program "
                       "builds\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace harness
