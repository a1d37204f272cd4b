#include "testsupport/console_screen.h"

#include "platform/environment.h"

namespace testsupport {

std::string ScreenRow(int row, bool trim) {
  std::string s;
  for (const ConsoleCell& cell : console.cells[row - 1]) s += static_cast<char>(cell.ch);
  if (trim) s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

bool SameScreen(const ConsoleModel& a, const ConsoleModel& b) {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c)
      if (a.cells[r][c].ch != b.cells[r][c].ch || a.cells[r][c].attr != b.cells[r][c].attr)
        return false;
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
         a.windowLeft == b.windowLeft && a.windowTop == b.windowTop &&
         a.windowRight == b.windowRight && a.windowBottom == b.windowBottom && a.attr == b.attr &&
         a.bells == b.bells;
}

void SetArguments(const std::vector<std::string>& words) {
  // The platform keeps the pointers, so the words live as long as the test program.
  static std::vector<std::string> storage;
  static std::vector<char*> argv;
  storage = words;
  argv.clear();
  for (std::string& w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);
  EnvironmentInit(static_cast<int>(storage.size()), argv.data());
}

}  // namespace testsupport
