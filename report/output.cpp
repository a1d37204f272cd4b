// The screen's fill and the status line.
#include "report/output.h"

#include <string>

#include "platform/screen/console.h"

const char kBanner[] = " TaBuL - echomail traffic for GT boards ";
static_assert(sizeof(kBanner) - 1 == 40, "the banner fills 40 columns of the status line");

namespace {

// The cursor never passes the window's last column, so a target beyond it would never be
// reached; such a fill stops there instead of running for ever.
int16_t ReachableColumn(int16_t column) {
  const int width = ConsoleWindowWidth();
  return column > width ? static_cast<int16_t>(width) : column;
}

// The fill that brings the cursor to `column`: short of the window's last column each
// character moves it by one, so the gap is known before writing.
std::string Fill(int16_t column, char fill) {
  const int gap = ReachableColumn(column) - ConsoleWhereX();
  return gap > 0 ? std::string(static_cast<std::size_t>(gap), fill) : std::string();
}

}  // namespace

void PadScreen(int16_t column, char fill) {
  ConsoleWrite(Fill(column, fill));
}

void WriteStatusLine(int16_t bannerColumn) {
  const char shade = '\xB1';
  ConsoleWindow(1, 25, 80, 25);
  PadScreen(bannerColumn, shade);
  ConsoleWrite(kBanner);
  PadScreen(80, shade);
}
