// The terminal's host calls on Windows: a file drawn on as bytes, the console window's mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/screen/console.h"
#include "platform/screen/terminal.h"
#include "platform/screen/tty.h"

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TtyWinTest, TerminalOnAFileGetsTheGlyphBytesAndTheClosingResets) {
  const fs::path out =
      fs::temp_directory_path() / ("tabul_tty_win_" + std::to_string(GetCurrentProcessId()));
  ConsoleInit(false);
  ConsoleTextColour(14);
  ConsoleWrite("Message Traffic \x01\xb1");
  int fd = _wopen(out.wstring().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0666);
  ASSERT_GE(fd, 0);
  TerminalAttachFd(fd, 25, 80);
  ConsoleWriteLn(" and more");
  TerminalDetach();
  std::string bytes = Content(out);
  fs::remove(out);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("Message Traffic \xe2\x98\xba\xe2\x96\x92"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("and more"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[0m\x1b[2;1H", bytes.size() - 12), std::string::npos) << bytes;
}

// The tests named OnAConsole need a console window: ctest runs them under a pseudo-terminal,
// where Wine gives the program one (CMakeLists.txt, platform_console_tests).
TEST(TtyWinTest, OnAConsoleDrawingSetsTheModeAndPutsItBack) {
  HANDLE conout =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(conout, INVALID_HANDLE_VALUE) << "no console: run under a terminal";
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(conout, &before));
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(conout, &info));
  // Drawing turns sequences on: start without them, so that putting the mode back shows.
  ASSERT_TRUE(SetConsoleMode(conout, before & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING}));
  DWORD plain = 0;
  ASSERT_TRUE(GetConsoleMode(conout, &plain));

  Tty tty;
  int rows = 0, columns = 0;
  ASSERT_TRUE(TtyOpen(&tty, &rows, &columns));
  EXPECT_TRUE(tty.console);
  EXPECT_EQ(rows, info.srWindow.Bottom - info.srWindow.Top + 1);
  EXPECT_EQ(columns, info.srWindow.Right - info.srWindow.Left + 1);
  DWORD drawing = 0;
  ASSERT_TRUE(GetConsoleMode(conout, &drawing));
  EXPECT_TRUE(drawing & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  EXPECT_TRUE(drawing & ENABLE_PROCESSED_OUTPUT);

  // Glyphs reach the console as the characters they are, whatever its code page.
  ASSERT_TRUE(GetConsoleScreenBufferInfo(conout, &info));
  const COORD at = info.dwCursorPosition;
  TtyWrite(tty, "\xe2\x95\xac\xe2\x96\x92\xc3\xa9");
  wchar_t cells[3] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(conout, cells, 3, at, &read));
  EXPECT_EQ(std::wstring(cells, read), L"\u256c\u2592\u00e9");

  TtyClose(&tty);
  DWORD after = 0;
  ASSERT_TRUE(GetConsoleMode(conout, &after));
  EXPECT_EQ(after, plain);
  SetConsoleMode(conout, before);
  CloseHandle(conout);
}

}  // namespace
