// The bytes that make a terminal show the console model; no terminal needed.
#include <cstdio>

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// The PC numbers its colours blue-green-red from bit 0, ECMA-48 red-green-blue.
constexpr int kSgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendCursorTo(int row, int column, std::string* out) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, column);
  *out += buf;
}

void AppendSgr(unsigned char attr, std::string* out) {
  int fg = attr & 0x0F;
  int foreground = fg < 8 ? 30 + kSgrColour[fg] : 90 + kSgrColour[fg - 8];
  int background = 40 + kSgrColour[(attr >> 4) & 0x07];
  char buf[40];
  std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", foreground, background,
                (attr & 0x80) ? ";5" : "");
  *out += buf;
}

// Over a short run of unchanged plain characters in the current colours, sending them again
// is cheaper than moving the cursor past them.
bool RedrawGap(const ConsoleModel& model, const TerminalView& view, int row, int column,
               std::string* out) {
  constexpr int kWorthMoving = 4;
  int from = view.cursorColumn;
  if (view.cursorRow != row || from < 1 || from >= column || column - from > kWorthMoving)
    return false;
  for (int c = from; c < column; ++c) {
    const ConsoleCell& cell = model.cells[row - 1][c - 1];
    if (cell.attr != view.attr || cell.ch < 0x20 || cell.ch > 0x7E) return false;
  }
  for (int c = from; c < column; ++c) AppendCp437Utf8(model.cells[row - 1][c - 1].ch, out);
  return true;
}

}  // namespace

void TerminalViewInit(TerminalView* view, int rows, int columns) {
  if (rows < 1 || rows > kScreenRows) rows = kScreenRows;
  if (columns < 1 || columns > kScreenColumns) columns = kScreenColumns;
  view->rows = rows;
  view->columns = columns;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      view->shown[r][c] = ConsoleCell{' ', 0};
      view->known[r][c] = false;
    }
  view->attr = -1;
  view->cursorRow = 1;
  view->cursorColumn = 1;
  view->regionTop = 0;
  view->regionBottom = 0;
}

void TerminalDrawChanges(const ConsoleModel& model, TerminalView* view, std::string* out) {
  for (int r = 1; r <= view->rows; ++r) {
    for (int c = 1; c <= view->columns; ++c) {
      const ConsoleCell& cell = model.cells[r - 1][c - 1];
      ConsoleCell& shown = view->shown[r - 1][c - 1];
      bool& known = view->known[r - 1][c - 1];
      if (known && shown.ch == cell.ch && shown.attr == cell.attr) continue;
      if (view->cursorRow != r || view->cursorColumn != c) {
        if (!RedrawGap(model, *view, r, c, out)) AppendCursorTo(r, c, out);
      }
      if (view->attr != cell.attr) {
        AppendSgr(cell.attr, out);
        view->attr = cell.attr;
      }
      AppendCp437Utf8(cell.ch, out);
      shown = cell;
      known = true;
      view->cursorRow = r;
      // In the terminal's last column the cursor waits for a wrap whose outcome differs
      // between terminals: position afresh before the next glyph.
      view->cursorColumn = c < view->columns ? c + 1 : 0;
    }
  }
}

// A scroll region needs two rows at least, and it always spans the terminal's full width.
bool TerminalCanScroll(const TerminalView& view, int left, int top, int right, int bottom) {
  return left == 1 && right == kScreenColumns && top >= 1 && top < bottom && bottom <= view.rows;
}

bool TerminalScrollRows(TerminalView* view, int left, int top, int right, int bottom,
                        std::string* out) {
  if (!TerminalCanScroll(*view, left, top, right, bottom)) return false;
  char buf[40];
  if (view->regionTop != top || view->regionBottom != bottom) {
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dr", top, bottom);
    *out += buf;
    view->regionTop = top;
    view->regionBottom = bottom;
    view->cursorRow = 0;  // setting the region homes the cursor on some terminals only
  }
  // The row brought in takes the terminal's current colours; plain ones keep any columns
  // beyond the screen's 80 blank.
  if (view->attr != -1) {
    *out += "\x1b[0m";
    view->attr = -1;
  }
  if (view->cursorRow != bottom) AppendCursorTo(bottom, 1, out);
  *out += '\n';
  view->cursorRow = bottom;
  view->cursorColumn = 0;  // a line feed may or may not return the carriage

  for (int r = top; r < bottom; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      view->shown[r - 1][c] = view->shown[r][c];
      view->known[r - 1][c] = view->known[r][c];
    }
  for (int c = 0; c < kScreenColumns; ++c) view->known[bottom - 1][c] = false;
  return true;
}

void TerminalFinish(const ConsoleModel& model, TerminalView* view, std::string* out) {
  TerminalDrawChanges(model, view, out);
  if (view->regionTop != 0) {
    *out += "\x1b[r";
    view->regionTop = 0;
    view->regionBottom = 0;
  }
  *out += "\x1b[0m";
  view->attr = -1;
  int row = model.cursorRow < view->rows ? model.cursorRow : view->rows;
  int column = model.cursorColumn < view->columns ? model.cursorColumn : view->columns;
  AppendCursorTo(row, column, out);
  view->cursorRow = row;
  view->cursorColumn = column;
}
