// Test helpers: temporary folders, whole files, and the screen dump that a stopped run leaves.
#ifndef TABUL_TESTSUPPORT_TEST_SUPPORT_H_
#define TABUL_TESTSUPPORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"

/// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabul-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

/// Writes `content` to host file `path` byte for byte, replacing it.
inline void WriteHostFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

/// The whole host file `path`; empty when it cannot be read.
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The screen as a dump file holds it. Rows and columns count from 1.
struct ScreenDump {
  bool loaded = false;
  std::string chars[25];  ///< 80 character bytes per row
  std::string attrs[25];  ///< 160 hex digits per row
  int cursorRow = 0, cursorColumn = 0;
  int windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  int attribute = -1;
  long bells = -1;

  /// Row `row` without its trailing spaces.
  std::string Row(int row) const {
    std::string s = chars[row - 1];
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  /// The attribute of the cell at `row`, `column`.
  int Attr(int row, int column) const {
    return std::stoi(attrs[row - 1].substr(2 * (column - 1), 2), nullptr, 16);
  }
};

/// Reads the dump that the platform writes at exit to the file named by TABUL_SCREEN_DUMP.
inline ScreenDump LoadScreenDump(const std::string& path) {
  ScreenDump dump;
  std::string data = ReadHostFile(path);
  const std::size_t charsSize = 25 * 81, attrsSize = 25 * 161;
  if (data.size() < charsSize + attrsSize) return dump;
  for (int r = 0; r < 25; ++r) {
    dump.chars[r] = data.substr(r * 81, 80);
    dump.attrs[r] = data.substr(charsSize + r * 161, 160);
  }
  std::istringstream tail(data.substr(charsSize + attrsSize));
  std::string word, hex;
  tail >> word >> dump.cursorRow >> dump.cursorColumn;
  tail >> word >> dump.windowLeft >> dump.windowTop >> dump.windowRight >> dump.windowBottom;
  tail >> word >> hex >> word >> dump.bells;
  if (!tail) return dump;
  dump.attribute = std::stoi(hex, nullptr, 16);
  dump.loaded = true;
  return dump;
}

/// Arranges for the stopping child of a death test to leave its screen in `path`.
inline void DumpScreenAtExit(const std::string& path) {
  setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
}

/// Runs `statement` in a death-test child that must stop with exit code `code`, leaving its
/// screen in host file `dumpPath` for the parent to read.
#define EXPECT_STOP_WITH_DUMP(code, dumpPath, statement) \
  EXPECT_EXIT(                                           \
      {                                                  \
        DumpScreenAtExit(dumpPath);                      \
        statement;                                       \
      },                                                 \
      ::testing::ExitedWithCode(code), "")

/// Row `row` of the console model without its trailing spaces.
inline std::string ScreenRow(int row) {
  std::string s;
  for (const ConsoleCell& cell : console.cells[row - 1]) s += static_cast<char>(cell.ch);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

/// True when two console models show the same cells, cursor, window, colour and bells.
inline bool SameScreen(const ConsoleModel& a, const ConsoleModel& b) {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c)
      if (a.cells[r][c].ch != b.cells[r][c].ch || a.cells[r][c].attr != b.cells[r][c].attr)
        return false;
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.windowLeft == b.windowLeft && a.windowTop == b.windowTop &&
         a.windowRight == b.windowRight && a.windowBottom == b.windowBottom && a.attr == b.attr &&
         a.bells == b.bells;
}

/// Hands the platform a command line: `words[0]` is argument 0.
inline void SetArguments(const std::vector<std::string>& words) {
  static std::vector<std::string> storage;
  static std::vector<char*> argv;
  storage = words;
  argv.clear();
  for (std::string& w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);
  EnvironmentInit(static_cast<int>(storage.size()), argv.data());
}

#endif  // TABUL_TESTSUPPORT_TEST_SUPPORT_H_
