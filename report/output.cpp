#include "report/output.h"

#include "platform/console.h"
#include "platform/process.h"
#include "platform/text.h"

TextFile plainBulletin;
TextFile colourBulletin;

namespace {

// The cursor never passes the window's last column, so a target beyond it would never be
// reached; such a fill stops there instead of running for ever.
int16_t ReachableColumn(int16_t column) {
  int width = console.windowRight - console.windowLeft + 1;
  return column > width ? static_cast<int16_t>(width) : column;
}

}  // namespace

void WriteAll(std::string_view colour, std::string_view body) {
  IoCheck(TextWrite(&plainBulletin, body), "WriteAll");
  IoCheck(TextWrite(&colourBulletin, Join(colour, body)), "WriteAll");
  ConsoleWrite(body);
}

void WriteAllLine(std::string_view colour, std::string_view body) {
  IoCheck(TextWriteLn(&plainBulletin, body), "WriteAllLine");
  IoCheck(TextWriteLn(&colourBulletin, Join(colour, body)), "WriteAllLine");
  ConsoleWriteLn(body);
}

void PadAll(int16_t column, char fill) {
  column = ReachableColumn(column);
  const std::string_view piece(&fill, 1);
  while (ConsoleWhereX() < column) {
    IoCheck(TextWrite(&plainBulletin, piece), "PadAll");
    IoCheck(TextWrite(&colourBulletin, piece), "PadAll");
    ConsoleWrite(piece);
  }
}

void PadScreen(int16_t column, char fill) {
  column = ReachableColumn(column);
  const std::string_view piece(&fill, 1);
  while (ConsoleWhereX() < column) ConsoleWrite(piece);
}
