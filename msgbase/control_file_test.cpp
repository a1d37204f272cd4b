// Tests of an area's control file and its high message number.
#include "msgbase/control_file.h"

#include <sys/stat.h>

#include "msgbase/test_fixture.h"
#include "testsupport/host_skips.h"

namespace {

// Reads the control file of `messagePath` and stops where the run would.
void StopAtControlFile(const std::string& messagePath) {
  EndRunAt(
      ControlStop(ReadHighMessage(messagePath, "\\MESSAGE.CTL"), messagePath, "\\MESSAGE.CTL"));
}

using namespace testsupport;

using ControlFileTest = InstallationTest;

TEST_F(ControlFileTest, HighMessageNumberFromBaseAndRecordCount) {
  struct Case {
    int16_t base;
    int records;
    int extraBytes;
    int16_t high;
  };
  const Case cases[] = {
      {57, 1, 0, 57},                // one record: the base itself
      {40, 7, 104, 46},              // 1,000 bytes count 7 records
      {32760, 10, 0, -32767},        // 32769 wraps into the signed range
      {-32768, 2, 0, -32767},        // high byte 0x80: negative, sign-extended before the sum
      {-2, 3, 0, 0},                 // high byte 0xFF
      {1, 40000, 0, 40000 - 65536},  // a count beyond 16 bits still wraps only at the end
  };
  std::string dir = Folder("AREA");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base << ", records " << c.records);
    WriteControlFile(dir + "/MESSAGE.CTL", c.base, c.records, c.extraBytes);
    EXPECT_EQ(ReadHighMessage(dir, "\\MESSAGE.CTL").high, c.high);
  }
}

TEST_F(ControlFileTest, ControlFileNameOfVersion14) {
  std::string dir = Folder("AREA");
  std::string bytes(128 * 3, '\0');
  bytes[1] = 5;
  WriteFile(dir + "/gtmessag.ctl", bytes);
  EXPECT_EQ(ReadHighMessage(dir, "\\GTMESSAG.CTL").high, 7);
}

TEST_F(ControlFileTest, ShortControlFileIsReadPastItsEnd) {
  std::string dir = Folder("AREA");
  const std::string dump = root + "/screen.dump";
  // Every size short of one record stops so; the whole-program tests hold the sizes.
  for (int size : {127}) {
    WriteFile(dir + "/MESSAGE.CTL", std::string(size, '\0'));
    EXPECT_STOP_WITH_DUMP(100, dump, StopAtControlFile(dir));
    EXPECT_EQ(RowText(LoadDump(dump), 1), "Runtime error 100 at ReadHighMessage.");
  }
}

TEST_F(ControlFileTest, MissingDirectoryIsLoggedWithTheBell) {
  const std::string dump = root + "/screen.dump";
  for (const std::string& path : {root + "/NOWHERE", std::string()}) {
    SCOPED_TRACE(path);
    std::filesystem::remove(root + "/tabul.err");
    EXPECT_STOP_WITH_DUMP(1, dump, StopAtControlFile(path));
    const std::string text = "Invalid message path:  " + path;
    EXPECT_EQ(ReadFile(root + "/tabul.err"), "\r\nError:  \a" + text + "\r\n");
    const Dump d = LoadDump(dump);
    EXPECT_EQ(RowText(d, 1), "");
    EXPECT_EQ(RowText(d, 2, false).substr(0, text.size() + 8), "Error:  " + text);
    EXPECT_EQ(RowText(d, 3, false).substr(0, text.size()), text);
    EXPECT_EQ(d.bells, 2);
  }
}

TEST_F(ControlFileTest, NoOrdinaryControlFileIsAMissingFile) {
  TABUL_SKIP_ON_WINDOWS("FIFOs");
  struct Case {
    const char* what;
    std::string messagePath;
  };
  std::string plain = Folder("PLAIN");
  std::string folder = Folder("FOLDER");
  std::filesystem::create_directory(folder + "/MESSAGE.CTL");
  std::string fifo = Folder("FIFO");
  ASSERT_EQ(mkfifo((fifo + "/MESSAGE.CTL").c_str(), 0644), 0);
  std::string file = root + "/FILE";
  WriteFile(file, std::string(128, '\0'));
  const Case cases[] = {
      {"no control file", plain},
      {"a folder", folder},
      {"a FIFO", fifo},
      {"the message path is a file", file},
  };
  const std::string dump = root + "/screen.dump";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STOP_WITH_DUMP(1, dump, StopAtControlFile(c.messagePath));
    EXPECT_EQ(RowText(LoadDump(dump), 1),
              "SYSOP:  File NOT found:  " + c.messagePath + "\\MESSAGE.CTL");
    EXPECT_FALSE(std::filesystem::exists(root + "/tabul.err"));
  }
}

}  // namespace
