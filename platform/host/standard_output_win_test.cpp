// Standard output and standard error on Windows: UTF-16 to a console, the bytes unchanged to a
// file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/standard_output.h"

namespace {

namespace fs = std::filesystem;

// What --check prints about a board folder, with a line end as the program writes it.
const char kLines[] = "C:\\Caf\xc3\xa9\\\xe6\x8e\xb2 \xe2\x96\x92\n\xce\xa9\n";

struct Stream {
  const char* name;
  DWORD which;
  bool (*write)(std::string_view);
};
const Stream kStreams[] = {{"standard output", STD_OUTPUT_HANDLE, StandardOutputWrite},
                           {"standard error", STD_ERROR_HANDLE, StandardErrorWrite}};

// Points standard handle `which` at `handle` while it lives.
struct StandardHandleAt {
  DWORD which;
  HANDLE saved = GetStdHandle(which);
  StandardHandleAt(DWORD w, HANDLE handle) : which(w) { SetStdHandle(which, handle); }
  ~StandardHandleAt() { SetStdHandle(which, saved); }
};

TEST(StandardOutputWinTest, AFileGetsTheBytesAsTheyAre) {
  const fs::path path =
      fs::temp_directory_path() / ("tabul_stdout_win_" + std::to_string(GetCurrentProcessId()));
  for (const Stream& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
      StandardHandleAt redirected(stream.which, file);
      EXPECT_TRUE(stream.write(kLines));
    }
    CloseHandle(file);
    std::ifstream in(path, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    fs::remove(path);
    EXPECT_EQ(got, kLines) << "UTF-8 and LF line ends, unchanged";
  }
}

TEST(StandardOutputWinTest, NoHandleIsAFailure) {
  for (const Stream& stream : kStreams) {
    StandardHandleAt closed(stream.which, nullptr);
    EXPECT_FALSE(stream.write("x\n")) << stream.name;
  }
}

// Run under a pseudo-terminal, where Wine gives the program a console (CMakeLists.txt,
// platform_console_tests).
TEST(StandardOutputWinTest, OnAConsoleTextShowsAsItsCharacters) {
  HANDLE conout =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(conout, INVALID_HANDLE_VALUE) << "no console: run under a terminal";
  // Each line's characters, and each LF a line end: the cursor at the start of the third row.
  auto row = [&](SHORT y, DWORD length) {
    std::wstring cells(length, L'\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(conout, cells.data(), length, COORD{0, y}, &read));
    return cells.substr(0, read);
  };
  for (const Stream& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    ASSERT_TRUE(SetConsoleCursorPosition(conout, COORD{0, 0}));
    {
      StandardHandleAt console(stream.which, conout);
      ASSERT_TRUE(stream.write("C:\\Caf\xc3\xa9\\\xe2\x96\x92\n\xce\xa9\n"));
    }
    EXPECT_EQ(row(0, 9), L"C:\\Caf\u00e9\\\u2592");
    EXPECT_EQ(row(1, 1), L"\u03a9");
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(conout, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, 2);
    // The next stream must write its own cells: these are blanked.
    DWORD n = 0;
    FillConsoleOutputCharacterW(conout, L' ', 2 * info.dwSize.X, COORD{0, 0}, &n);
  }
  CloseHandle(conout);
}

}  // namespace
