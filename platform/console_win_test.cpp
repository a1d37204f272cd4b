/*
 * Checks the Windows console layer against real files: the screen dump written to disk, and the
 * terminal bytes sent to a descriptor. Each test starts from a fresh folder and a console model
 * that already holds one coloured line with two non-ASCII glyphs. The dump tests compare the file
 * with ConsoleDumpBytes and count the folder's entries; the terminal test attaches a file, writes,
 * detaches and then searches the bytes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ConsoleWinTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir =
        fs::temp_directory_path() / ("tabul_console_win_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directory(dir));
    ConsoleInit(false);
    ConsoleTextColor(14);
    ConsoleWrite("Message Traffic \x01\xb1");
  }
  void TearDown() override {
    std::error_code ignored;
    // A read-only file can resist deletion on Windows, so write access comes back before
    // remove_all. The tests without an RO file only set the ignored error code.
    fs::permissions(dir / "RO", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
};

TEST_F(ConsoleWinTest, DumpReplacesAFileWholeAndLeavesNothingElse) {
  const fs::path dump = dir / "screen.dump";
  std::ofstream(dump, std::ios::binary) << std::string(9000, 'x');
  ASSERT_TRUE(ConsoleWriteDump(dump.generic_string().c_str()));
  EXPECT_EQ(Content(dump), ConsoleDumpBytes());
  // One entry means that no temporary file stays beside the dump.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const fs::path fresh = dir / "new.dump";
  ASSERT_TRUE(ConsoleWriteDump(fresh.generic_string().c_str()));
  EXPECT_EQ(Content(fresh), ConsoleDumpBytes());
  // The NUL device is no file that could be replaced, yet writing to it must succeed.
  EXPECT_TRUE(ConsoleWriteDump("NUL"));
}

TEST_F(ConsoleWinTest, DumpThatCannotBeWrittenChangesNothing) {
  const fs::path ro = dir / "RO";
  std::ofstream(ro, std::ios::binary) << "old";
  // All three write bits go, as Windows has a single read-only attribute and not one for each
  // class of user.
  fs::permissions(ro, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(ConsoleWriteDump(ro.generic_string().c_str()));
  EXPECT_EQ(Content(ro), "old");
  EXPECT_FALSE(ConsoleWriteDump((dir / "NOFOLDER" / "dump").generic_string().c_str()));
  // Only RO itself may be there: neither a temporary file nor the folder NOFOLDER was created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ConsoleWinTest, TerminalOnAFileGetsTheGlyphBytesAndTheClosingResets) {
  const fs::path out = dir / "terminal";
  // Binary mode keeps the C runtime from turning line feeds into CR LF, so the bytes arrive as
  // sent.
  int fd = _wopen(out.wstring().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0666);
  ASSERT_GE(fd, 0);
  TerminalAttachFd(fd, 25, 80);
  ConsoleWriteLn(" and more");
  // Detaching sends what is still pending and closes fd, so the file is complete before it is
  // read.
  TerminalDetach();
  std::string bytes = Content(out);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << bytes;
  // This text was written in SetUp, before the attach, which draws the whole model. Bytes 0x01 and
  // 0xB1 arrive as the UTF-8 forms of U+263A and U+2592.
  EXPECT_NE(bytes.find("Message Traffic \xe2\x98\xba\xe2\x96\x92"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("and more"), std::string::npos) << bytes;
  // The closing sequence is 10 bytes long and must start within the last 12. It leaves the cursor
  // at row 2, column 1, where ConsoleWriteLn put it.
  EXPECT_NE(bytes.find("\x1b[0m\x1b[2;1H", bytes.size() - 12), std::string::npos) << bytes;
}

}  // namespace
