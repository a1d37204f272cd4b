// Tests of the netmail area's lookup in gtmdir.bbs.
#include "msgbase/netmail.h"

#include "msgbase/test_fixture.h"

namespace {

using namespace testsupport;

using NetmailTest = InstallationTest;

// Each case writes its own gtmdir.bbs and runs the whole lookup, so line splitting, the
// end-of-file character and the length limit are tested along with the parsing of a line.
TEST_F(NetmailTest, NetmailLineGivesDirectoryAndName) {
  struct Case {
    const char* what;
    std::string file;
    std::string directory;
    std::string name;
  };
  // Longer than the 255 characters a line keeps: after "..~" 252 letters remain, and the space and
  // name behind them are lost, so the name stays "Netmail".
  const std::string longDirectory(300, 'A');
  const Case cases[] = {
      {"empty file", "", "", "Netmail"},
      {"no netmail line", "C:\\ECHO One\r\nab\r\n", "", "Netmail"},
      {"first of several", "ab~C:\\NET\r\nxy~D:\\OTHER Second\r\n", "C:\\NET", "Netmail"},
      {"tilde first, second, fourth", "~b C:\\X\r\na~b\r\nabc~\r\n12~C:\\N\r\n", "C:\\N",
       "Netmail"},
      {"short lines skipped", "~\r\nab\r\n~~\r\nxx~C:\\M Net\r\n", "C:\\M", "Net"},
      {"only the three characters", "ab~\r\n", "", "Netmail"},
      {"one space and a name", "..~C:\\NET Netmail Area\r\n", "C:\\NET", "Netmail Area"},
      {"several spaces", "..~C:\\NET    Inbound  mail  \r\n", "C:\\NET", "Inbound  mail  "},
      {"spaces only", "..~C:\\NET   \r\n", "C:\\NET", ""},
      {"space right after the tilde", "..~  Some Name\r\n", "", "Some Name"},
      {"last line without line end", "x\r\n..~C:\\LAST Final", "C:\\LAST", "Final"},
      {"lone LF lines", "a\n..~C:\\LF Lf\n", "C:\\LF", "Lf"},
      {"end-of-file character", "ab\x1a..~C:\\HIDDEN\r\n", "", "Netmail"},
      {"line beyond 255 characters", "..~" + longDirectory + " Name\r\n..~C:\\NEXT\r\n",
       std::string(252, 'A'), "Netmail"},
      {"rest of a long line skipped",
       "xx" + std::string(253, 'A') + "..~C:\\WRONG\r\n..~C:\\NET\r\n", "C:\\NET", "Netmail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(root + "/gtmdir.bbs", c.file);
    // Made anew for each case, since a line without a name leaves the name field as it was; one
    // left from the case before would hide that.
    NetmailArea netmail;
    EXPECT_EQ(FindNetmailPath(run.gtPath, &netmail).kind, StopKind::kNone);
    EXPECT_EQ(netmail.path, c.directory);
    EXPECT_EQ(netmail.name, c.name);
  }
}

TEST_F(NetmailTest, FileThatCannotBeOpenedIsAFileError) {
  const std::string dump = root + "/screen.dump";
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "missing");
    // remove_all also copes with a path that isn't there, as in the first round. The error log
    // goes too, because the check below compares its whole content with a single entry.
    std::filesystem::remove_all(root + "/gtmdir.bbs");
    std::filesystem::remove(root + "/tabul.err");
    if (folder) std::filesystem::create_directory(root + "/gtmdir.bbs");
    NetmailArea netmail;
    // FindNetmailPath only returns the stop; EndRunAt carries it out, which is what writes the log
    // and the screen dump read below.
    EXPECT_STOP_WITH_DUMP(1, dump, EndRunAt(FindNetmailPath(run.gtPath, &netmail)));
    const std::string entry = "Error:  File error:  " + root + "\\gtmdir.bbs";
    EXPECT_EQ(ReadFile(root + "/tabul.err"), "\r\n" + entry + "\r\n");
    EXPECT_EQ(RowText(LoadDump(dump), 2), entry);
  }
}

}  // namespace
