// The console model of a test run in the same process.
#include "testsupport/console_screen.h"

#include "platform/core/environment.h"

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
  // As a POSIX host hands them over; a Windows host would read its own command line instead.
  std::string tail;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) tail += ' ';
    tail += words[i];
  }
  EnvironmentTake(words.empty() ? "" : words[0], tail);
}

}  // namespace testsupport
