// Tests of the orderly stops and their screens, as death tests.
#include "base/stops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/error_log.h"
#include "base/file_exists.h"
#include "base/test_fixture.h"
#include "platform/dosfs/files.h"
#include "platform/screen/console.h"

namespace {

using namespace testsupport;

class FileChecks : public GtHomeTest {
 protected:
  std::string LogPath() const { return tmp / "tabul.err"; }
  // A lenient open of a file that is not there, checked at once: the run must stop.
  void ExpectFailedOpenStops(const std::string& name) {
    EXPECT_STOP_WITH_DUMP(1, dumpPath, {
      TextFile f;
      CheckFileError(TextOpenRead(&f, name), name);
    });
  }
};

TEST_F(FileChecks, FileExistsFindsEveryKindOfEntry) {
  std::filesystem::create_directory(tmp / "FOLDER");
  WriteFile(tmp / ".hidden", "");
  WriteFile(tmp / "readonly.txt", "x");
  chmod((tmp / "readonly.txt").c_str(), 0444);
  std::filesystem::create_directory(tmp / "MSG");
  WriteFile(tmp / "MSG/123.HMN", "");
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {tmp / "FOLDER", true},       {tmp / "folder", true},    {tmp / ".hidden", true},
      {tmp / "readonly.txt", true}, {tmp / "MSG/*.HMN", true}, {tmp / "MSG\\*.hmn", true},
      {tmp / "MSG/*.CTL", false},   {tmp / "missing", false},  {tmp / "missing/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(FileChecks, ResolveFirstMatchGivesTheBareName) {
  std::filesystem::create_directory(tmp / "MSG");
  WriteFile(tmp / "MSG/123.HMN", "");
  EXPECT_EQ(ResolveFirstMatch(tmp / "MSG\\*.HMN").str(), "123.HMN");
}

TEST_F(FileChecks, MissingFileStopsWithTheSysopLine) {
  std::filesystem::create_directory(tmp / "MSG");
  const std::string pattern = tmp / "MSG\\*.HMN";
  for (bool throughResolve : {false, true}) {
    ConsoleTextColour(14);
    EXPECT_STOP_WITH_DUMP(1, dumpPath, {
      if (throughResolve) (void)ResolveFirstMatch(pattern);
      FatalMissingFile(pattern);
    });
    Dump d = LoadDump(dumpPath);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(RowText(d, 3), "SYSOP:  File NOT found:  " + pattern);
    EXPECT_EQ(Attr(d, 3, 1), 0x0E) << "the colour current at the call";
    EXPECT_EQ(d.bells, 1);
    EXPECT_EQ(d.cursorRow, 4);
    EXPECT_EQ(d.attribute, 0x0E) << "the normal attribute is not restored";
    EXPECT_EQ(d.windowTop, 3);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
  }
}

TEST_F(FileChecks, FailedLenientOperationIsLoggedAndShown) {
  const std::string name = tmp / "MSG\\1\\5.HMN";
  ExpectFailedOpenStops(name);
  const std::string entry = "Error:  File error:  " + name;
  EXPECT_EQ(ReadFile(LogPath()), "\r\n" + entry + "\r\n");
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 3), "");
  EXPECT_EQ(RowText(d, 4), entry);
  EXPECT_EQ(d.cursorRow, 5);
  EXPECT_EQ(d.bells, 0);
}

TEST_F(FileChecks, LogKeepsEntriesOldestFirst) {
  ExpectFailedOpenStops(tmp / "first");
  ExpectFailedOpenStops(tmp / "second");
  EXPECT_EQ(ReadFile(LogPath()), "\r\nError:  File error:  " + (tmp / "first") +
                                     "\r\n\r\nError:  File error:  " + (tmp / "second") + "\r\n");
}

TEST_F(FileChecks, EntryReplacesTheEndOfFileCharacter) {
  WriteFile(LogPath(), "\r\nError:  old\r\n\x1A");
  LogError("new");
  EXPECT_EQ(ReadFile(LogPath()), "\r\nError:  old\r\n\r\nError:  new\r\n");
}

TEST_F(FileChecks, LongMessagesAreCut) {
  ExpectFailedOpenStops(tmp / std::string(300, 'x'));
  std::string full = "File error:  " + (tmp / std::string(300, 'x'));
  EXPECT_EQ(ReadFile(LogPath()), "\r\nError:  " + full.substr(0, 255) + "\r\n");
}

TEST_F(FileChecks, CheckFileErrorAfterSuccessDoesNothing) {
  WriteFile(tmp / "present", "x");
  TextFile f;
  const int error = TextOpenRead(&f, tmp / "present");
  ConsoleModel before = console;
  CheckFileError(error, tmp / "present");
  (void)TextClose(&f);  // only read
  EXPECT_TRUE(SameScreen(before, console));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(FileChecks, UnwritableLogWritesNothingAnywhere) {
  std::filesystem::create_directory(LogPath());  // a folder in the log's place
  ConsoleModel before = console;
  LogError("lost");
  EXPECT_TRUE(SameScreen(before, console));
  ExpectFailedOpenStops(tmp / "missing");  // the stop itself still happens
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 3), "");
  EXPECT_EQ(d.cursorRow, 3);
}

}  // namespace
