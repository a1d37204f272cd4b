// The screen dump written on Windows: a file replaced whole, a device taken as it is.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/screen/console.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the C runtime from turning CR LF into LF, so the comparison is byte for byte.
// A file that does not open reads as empty.
std::string Content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DumpWinTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tabul_dump_win_" + std::to_string(GetCurrentProcessId()));
    // A folder left under the same process id would make create_directory return false and fail
    // the setup.
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    ConsoleInit(false);
    ConsoleTextColour(14);
    ConsoleWrite("Message Traffic \x01\xb1");
  }
  void TearDown() override {
    std::error_code ignored;
    // Windows refuses to delete a read-only file, so the mark goes first; tests without RO only
    // set the ignored error.
    fs::permissions(dir / "RO", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
};

TEST_F(DumpWinTest, DumpReplacesAFileWholeAndLeavesNothingElse) {
  const fs::path dump = dir / "screen.dump";
  // Longer than the longest dump (kDumpRoom, 4122 bytes), so an old tail left behind would show in
  // the comparison.
  std::ofstream(dump, std::ios::binary) << std::string(9000, 'x');
  ASSERT_TRUE(ConsoleWriteDump(dump.generic_string().c_str()));
  EXPECT_EQ(Content(dump), ConsoleDumpBytes());
  // One entry is the dump itself: no room or temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const fs::path fresh = dir / "new.dump";
  ASSERT_TRUE(ConsoleWriteDump(fresh.generic_string().c_str()));
  EXPECT_EQ(Content(fresh), ConsoleDumpBytes());
  EXPECT_TRUE(ConsoleWriteDump("NUL"));
}

TEST_F(DumpWinTest, ReplacedDumpKeepsItsHiddenBit) {
  const fs::path dump = dir / "hidden.dump";
  std::ofstream(dump, std::ios::binary) << "old";
  const std::wstring wide = dump.wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(ConsoleWriteDump(dump.generic_string().c_str()));
  EXPECT_EQ(Content(dump), ConsoleDumpBytes());
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass the hidden check below.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(DumpWinTest, DumpThatCannotBeWrittenChangesNothing) {
  const fs::path ro = dir / "RO";
  std::ofstream(ro, std::ios::binary) << "old";
  // Windows has one read-only mark for all three write bits, so they are removed together.
  fs::permissions(ro, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(ConsoleWriteDump(ro.generic_string().c_str()));
  EXPECT_EQ(Content(ro), "old");
  EXPECT_FALSE(ConsoleWriteDump((dir / "NOFOLDER" / "dump").generic_string().c_str()));
  // Only RO remains: the failed dumps made neither NOFOLDER nor a stray file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
