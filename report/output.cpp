#include "report/output.h"

#include "platform/console.h"
#include "platform/process.h"
#include "platform/text.h"

const char kBanner[] = " TaBuL - echomail traffic for GT boards ";
static_assert(sizeof(kBanner) - 1 == 40, "the banner fills 40 columns of the status line");

namespace {

// The cursor never passes the window's last column, so a target beyond it would never be
// reached; such a fill stops there instead of running for ever.
int16_t ReachableColumn(int16_t column) {
  int width = console.windowRight - console.windowLeft + 1;
  return column > width ? static_cast<int16_t>(width) : column;
}

}  // namespace

void WriteAll(Bulletins* out, std::string_view colour, std::string_view body) {
  IoCheck(TextWrite(&out->plain, body), "WriteAll");
  IoCheck(TextWrite(&out->colour, Join(colour, body)), "WriteAll");
  ConsoleWrite(body);
}

void WriteAllLine(Bulletins* out, std::string_view colour, std::string_view body) {
  IoCheck(TextWriteLn(&out->plain, body), "WriteAllLine");
  IoCheck(TextWriteLn(&out->colour, Join(colour, body)), "WriteAllLine");
  ConsoleWriteLn(body);
}

void PadAll(Bulletins* out, int16_t column, char fill) {
  column = ReachableColumn(column);
  const std::string_view piece(&fill, 1);
  while (ConsoleWhereX() < column) {
    IoCheck(TextWrite(&out->plain, piece), "PadAll");
    IoCheck(TextWrite(&out->colour, piece), "PadAll");
    ConsoleWrite(piece);
  }
}

void PadScreen(int16_t column, char fill) {
  column = ReachableColumn(column);
  const std::string_view piece(&fill, 1);
  while (ConsoleWhereX() < column) ConsoleWrite(piece);
}

void WriteStatusLine(int16_t bannerColumn) {
  const char shade = '\xB1';
  ConsoleWindow(1, 25, 80, 25);
  PadScreen(bannerColumn, shade);
  ConsoleWrite(kBanner);
  PadScreen(80, shade);
}
