// The console model: the 80x25 screen, its window and cursor, and what writing does to them.
#include "platform/screen/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/environment.h"
#include "platform/core/signals.h"
#include "platform/screen/dump.h"
#include "platform/screen/terminal.h"

// The console model, one per process as the screen is (console_model.h).
ConsoleModel console;

namespace {

constexpr unsigned char kBell = 0x07;
constexpr unsigned char kInitialAttr = 0x07;

void FillRow(int row, int left, int right, unsigned char attr) {
  for (int c = left; c <= right; ++c) console.cells[row - 1][c - 1] = ConsoleCell{' ', attr};
  console.changedRows |= 1u << (row - 1);
}

void ScrollWindowUp() {
  ConsoleModel& m = console;
  // Where the terminal scrolls the rows itself, its view moves with them and only the row
  // brought in differs.
  bool scrolled = TerminalBeforeScroll(m.windowLeft, m.windowTop, m.windowRight, m.windowBottom);
  const std::size_t width = static_cast<std::size_t>(m.windowRight - m.windowLeft + 1);
  if (m.windowTop == m.windowBottom) {
    // A one-row window: only the row brought in.
  } else if (width == kScreenColumns) {
    // Whole rows lie side by side: one move.
    std::memmove(&m.cells[m.windowTop - 1][0], &m.cells[m.windowTop][0],
                 static_cast<std::size_t>(m.windowBottom - m.windowTop) * sizeof m.cells[0]);
  } else {
    for (int r = m.windowTop; r < m.windowBottom; ++r)
      std::memmove(&m.cells[r - 1][m.windowLeft - 1], &m.cells[r][m.windowLeft - 1],
                   width * sizeof(ConsoleCell));
  }
  if (!scrolled)
    for (int r = m.windowTop; r < m.windowBottom; ++r) m.changedRows |= 1u << (r - 1);
  FillRow(m.windowBottom, m.windowLeft, m.windowRight, m.attr);
}

void NextRow() {
  console.cursorColumn = console.windowLeft;
  if (console.cursorRow < console.windowBottom)
    ++console.cursorRow;
  else
    ScrollWindowUp();
}

void AppendHex(unsigned char b, std::string* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out->push_back(kDigits[b >> 4]);
  out->push_back(kDigits[b & 0x0F]);
}

// From the moment a signal is noted the model changes no more: a run stopping on a signal
// adds nothing to the screen, and the dump shows it as it was (signals.h).
bool Frozen() {
  return SignalsPending() != 0;
}

}  // namespace

void ConsoleInit(bool render) {
  TerminalDetach();  // a console started afresh ends any drawing of the one before
  for (auto& row : console.cells)
    for (auto& cell : row) cell = ConsoleCell{' ', kInitialAttr};
  console.cursorRow = 1;
  console.cursorColumn = 1;
  console.windowLeft = 1;
  console.windowTop = 1;
  console.windowRight = kScreenColumns;
  console.windowBottom = kScreenRows;
  console.attr = kInitialAttr;
  console.normalAttr = kInitialAttr;
  console.bells = 0;
  console.changedRows = ~0u;
  if (!render) return;
  TerminalAttach();
  // The run's own console: its dump is met by a full disk now rather than at the exit.
  const std::string dump = EnvironmentGet("TABUL_SCREEN_DUMP");
  if (!dump.empty()) DumpReserve(dump.c_str());
}

void ConsoleWindow(int left, int top, int right, int bottom) {
  if (Frozen()) return;
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows) return;
  if (left > right || top > bottom) return;
  console.windowLeft = left;
  console.windowTop = top;
  console.windowRight = right;
  console.windowBottom = bottom;
  console.cursorColumn = left;
  console.cursorRow = top;
}

void ConsoleClear() {
  if (Frozen()) return;
  for (int r = console.windowTop; r <= console.windowBottom; ++r)
    FillRow(r, console.windowLeft, console.windowRight, console.attr);
  console.cursorColumn = console.windowLeft;
  console.cursorRow = console.windowTop;
}

void ConsoleClearEol() {
  if (Frozen()) return;
  FillRow(console.cursorRow, console.cursorColumn, console.windowRight, console.attr);
}

void ConsoleGotoXY(int column, int row) {
  if (Frozen()) return;
  if (column < 1 || row < 1) return;
  if (column > console.windowRight - console.windowLeft + 1) return;
  if (row > console.windowBottom - console.windowTop + 1) return;
  console.cursorColumn = console.windowLeft + column - 1;
  console.cursorRow = console.windowTop + row - 1;
}

int ConsoleWhereX() {
  return console.cursorColumn - console.windowLeft + 1;
}

int ConsoleWindowWidth() {
  return console.windowRight - console.windowLeft + 1;
}

int ConsoleWindowHeight() {
  return console.windowBottom - console.windowTop + 1;
}

void ConsoleTextColour(int colour) {
  if (Frozen()) return;
  console.attr = static_cast<unsigned char>((console.attr & 0x70) | (colour & 0x0F));
}

void ConsoleNormVideo() {
  if (Frozen()) return;
  console.attr = console.normalAttr;
}

void ConsoleWrite(std::string_view text) {
  if (Frozen()) return;
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b == kBell) {
      ++console.bells;
      TerminalBell();
      continue;
    }
    console.cells[console.cursorRow - 1][console.cursorColumn - 1] = ConsoleCell{b, console.attr};
    console.changedRows |= 1u << (console.cursorRow - 1);
    if (console.cursorColumn < console.windowRight)
      ++console.cursorColumn;
    else
      NextRow();
  }
}

void ConsoleWriteLn(std::string_view text) {
  if (Frozen()) return;
  ConsoleWrite(text);
  NextRow();
  // A line end is a natural moment for the terminal to catch up with the model.
  TerminalLineEnd();
}

void ConsoleFlush() {
  TerminalFlush();
}

std::string ConsoleDumpBytes() {
  std::string out;
  out.reserve(kScreenRows * (kScreenColumns * 3 + 2) + 80);
  for (const auto& row : console.cells) {
    for (const auto& cell : row) out.push_back(static_cast<char>(cell.ch));
    out.push_back('\n');
  }
  for (const auto& row : console.cells) {
    for (const auto& cell : row) AppendHex(cell.attr, &out);
    out.push_back('\n');
  }
  out += "cursor " + std::to_string(console.cursorRow) + ' ' +
         std::to_string(console.cursorColumn) + '\n';
  out += "window " + std::to_string(console.windowLeft) + ' ' + std::to_string(console.windowTop) +
         ' ' + std::to_string(console.windowRight) + ' ' + std::to_string(console.windowBottom) +
         '\n';
  out += "attribute ";
  AppendHex(console.attr, &out);
  out += '\n';
  out += "bells " + std::to_string(console.bells) + '\n';

  return out;
}

bool ConsoleWriteDump(const char* path) {
  return DumpWrite(path, ConsoleDumpBytes());
}

namespace {
bool dumpDropped = false;
}  // namespace

void ConsoleDropDump() {
  dumpDropped = true;
  DumpDrop();
}

void ConsoleShutdown() {
  TerminalDetach();
  std::string path = EnvironmentGet("TABUL_SCREEN_DUMP");
  // A dump that cannot be written is skipped: it never changes how the run ends.
  if (!path.empty() && !dumpDropped) (void)ConsoleWriteDump(path.c_str());
}
