#include "msgbase/control_file.h"

#include <sys/stat.h>

#include "msgbase/test_fixture.h"

namespace {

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
    WriteControlFile(dir, c.base, c.records, c.extraBytes);
    EXPECT_EQ(ReadHighMessage(dir, "\\MESSAGE.CTL"), c.high);
  }
}

TEST_F(ControlFileTest, ControlFileNameOfVersion14) {
  std::string dir = Folder("AREA");
  std::string bytes(128 * 3, '\0');
  bytes[1] = 5;
  WriteBytes(dir + "/gtmessag.ctl", bytes);
  EXPECT_EQ(ReadHighMessage(dir, "\\GTMESSAG.CTL"), 7);
}

TEST_F(ControlFileTest, ShortControlFileIsReadPastItsEnd) {
  std::string dir = Folder("AREA");
  std::string dump = root + "/screen.dump";
  for (int size : {0, 127}) {
    WriteBytes(dir + "/MESSAGE.CTL", std::string(size, '\0'));
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          (void)ReadHighMessage(dir, "\\MESSAGE.CTL");
        },
        testing::ExitedWithCode(100), "");
    EXPECT_EQ(DumpRow(dump, 1), Padded("Runtime error 100 at ReadHighMessage."));
  }
}

TEST_F(ControlFileTest, MissingDirectoryIsLoggedWithTheBell) {
  std::string dump = root + "/screen.dump";
  for (const std::string& path : {root + "/NOWHERE", std::string()}) {
    SCOPED_TRACE(path);
    std::filesystem::remove(root + "/tabul.err");
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          (void)ReadHighMessage(path, "\\MESSAGE.CTL");
        },
        testing::ExitedWithCode(1), "");
    const std::string text = "Invalid message path:  " + path;
    EXPECT_EQ(ReadBytes(root + "/tabul.err"), "\r\nError:  \a" + text + "\r\n");
    EXPECT_EQ(DumpRow(dump, 1), Padded(""));
    EXPECT_EQ(DumpRow(dump, 2), Padded("Error:  " + text));
    EXPECT_EQ(DumpRow(dump, 3), Padded(text));
    EXPECT_NE(DumpTail(dump).find("bells 2\n"), std::string::npos);
  }
}

TEST_F(ControlFileTest, NoOrdinaryControlFileIsAMissingFile) {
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
  WriteBytes(file, std::string(128, '\0'));
  const Case cases[] = {
      {"no control file", plain},
      {"a folder", folder},
      {"a FIFO", fifo},
      {"the message path is a file", file},
  };
  std::string dump = root + "/screen.dump";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          (void)ReadHighMessage(c.messagePath, "\\MESSAGE.CTL");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(DumpRow(dump, 1),
              Padded("SYSOP:  File NOT found:  " + c.messagePath + "\\MESSAGE.CTL"));
    EXPECT_FALSE(std::filesystem::exists(root + "/tabul.err"));
  }
}

}  // namespace
