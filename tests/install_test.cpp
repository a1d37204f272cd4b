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
        std::string("TABUL_LOCK_WAIT"), std::string("129, 130, 143"),
        prefix + "/share/tabul/mail-event", prefix + "/share/doc/tabul/README.md"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

// The installed script names the tabul of its prefix, and the README shows its settings
// block, as installed into /usr/local, and the cron entry that runs it from there.
TEST_F(InstallTest, MailEventNamesItsPrefixAndTheReadmeShowsItsSettings) {
  std::string script = ReadFile(prefix + "/share/tabul/mail-event");
  EXPECT_NE(script.find(": \"${TABUL:=" + prefix + "/bin/tabul}\""), std::string::npos);
  ReplaceAll(&script, prefix + "/", "/usr/local/");
  std::string settings;
  for (std::size_t at = script.find("\n: \""); at != std::string::npos;
       at = script.find("\n: \"", at + 1))
    settings += script.substr(at + 1, script.find('\n', at + 1) - at);
  EXPECT_GE(std::count(settings.begin(), settings.end(), '\n'), 7) << settings;
  const std::string readme = ReadFile(kSource + "/README.md");
  EXPECT_NE(readme.find("```sh\n" + settings + "```\n"), std::string::npos)
      << "the README no longer shows the settings of mail-event:\n"
      << settings;
  EXPECT_NE(readme.find(" /usr/local/share/tabul/mail-event\n"), std::string::npos);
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
        "tabul --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\NEWS says:\n@CHECK@"},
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
      std::size_t found = r.err.find(piece, at);
      EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << r.err;
      if (found != std::string::npos) at = found + piece.size();
    }
    EXPECT_EQ(at, r.err.size()) << "more after the report:\n" << r.err;
  }
}

// The README's install commands, its folders replaced by the test's: only the program is
// built, and the program, its page, the README and the mail event land in the prefix, the
// program stripped, the script naming it.
TEST_F(InstallTest, TheReadmesInstallBuildsOnlyTheProgramIntoAPrefix) {
  std::string build = root + "/build", other = root + "/other";
  const std::string readme = ReadFile(kSource + "/README.md");
  const std::size_t section = readme.find("\n## Installing\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = readme.find("```sh\n", section) + 6;
  std::istringstream commands(readme.substr(start, readme.find("```", start) - start));
  int ran = 0;
  for (std::string line; std::getline(commands, line);) {
    line = line.substr(0, line.find("  #"));
    if (line.rfind("man ", 0) == 0) continue;  // the page is read below
    ReplaceAll(&line, "-S . ", "-S " + ShellQuote(kSource) + " ");
    ReplaceAll(&line, " build", " " + ShellQuote(build));
    ReplaceAll(&line, "/usr/local", ShellQuote(other));
    if (line.rfind("ninja ", 0) == 0) line += " -j4";
    Shelled r = Sh(line);
    ASSERT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
    ++ran;
  }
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
