// Standard output on Windows: UTF-16 to a console, the bytes unchanged to a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/standard_output.h"

namespace {

namespace fs = std::filesystem;

// What --check prints about a board folder, with a line end as the program writes it.
const char kLines[] = "C:\\Caf\xc3\xa9\\\xe6\x8e\xb2 \xe2\x96\x92\n\xce\xa9\n";

// Points standard output at `handle` while it lives.
struct StandardOutputAt {
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  explicit StandardOutputAt(HANDLE handle) { SetStdHandle(STD_OUTPUT_HANDLE, handle); }
  ~StandardOutputAt() { SetStdHandle(STD_OUTPUT_HANDLE, saved); }
};

TEST(StandardOutputWinTest, AFileGetsTheBytesAsTheyAre) {
  const fs::path path =
      fs::temp_directory_path() / ("tabul_stdout_win_" + std::to_string(GetCurrentProcessId()));
  HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    StandardOutputAt redirected(file);
    EXPECT_TRUE(StandardOutputWrite(kLines));
  }
  CloseHandle(file);
  std::ifstream in(path, std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  fs::remove(path);
  EXPECT_EQ(got, kLines) << "UTF-8 and LF line ends, unchanged";
}

TEST(StandardOutputWinTest, NoHandleIsAFailure) {
  StandardOutputAt closed(nullptr);
  EXPECT_FALSE(StandardOutputWrite("x\n"));
}

// Run under a pseudo-terminal, where Wine gives the program a console (CMakeLists.txt,
// platform_console_tests).
TEST(StandardOutputWinTest, OnAConsoleTextShowsAsItsCharacters) {
  HANDLE conout =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(conout, INVALID_HANDLE_VALUE) << "no console: run under a terminal";
  ASSERT_TRUE(SetConsoleCursorPosition(conout, COORD{0, 0}));
  {
    StandardOutputAt console(conout);
    ASSERT_TRUE(StandardOutputWrite("C:\\Caf\xc3\xa9\\\xe2\x96\x92\n\xce\xa9\n"));
  }
  // Each line's characters, and each LF a line end: the cursor at the start of the third row.
  auto row = [&](SHORT y, DWORD length) {
    std::wstring cells(length, L'\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(conout, cells.data(), length, COORD{0, y}, &read));
    return cells.substr(0, read);
  };
  EXPECT_EQ(row(0, 9), L"C:\\Caf\u00e9\\\u2592");
  EXPECT_EQ(row(1, 1), L"\u03a9");
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(conout, &info));
  EXPECT_EQ(info.dwCursorPosition.X, 0);
  EXPECT_EQ(info.dwCursorPosition.Y, 2);
  CloseHandle(conout);
}

}  // namespace
