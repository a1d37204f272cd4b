// The view of what a terminal shows and the bytes that bring it in step with the console model.
#include "platform/screen/terminal.h"

#include <cstdio>
#include <cstring>

#include "platform/core/cp437.h"

namespace {

// The PC numbers its colours blue-green-red from bit 0, ECMA-48 red-green-blue.
constexpr int kSgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a terminal drawn without colour is taken to show every cell in.
constexpr unsigned char kPlainAttr = 0x07;

// `row` is a screen row; the terminal is told its own.
void AppendCursorTo(const TerminalView& view, int row, int column, std::string* out) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row - view.offset, column);
  *out += buf;
}

int Foreground(unsigned char attr) {
  int fg = attr & 0x0F;
  return fg < 8 ? 30 + kSgrColour[fg] : 90 + kSgrColour[fg - 8];
}

int Background(unsigned char attr) {
  return 40 + kSgrColour[(attr >> 4) & 0x07];
}

// Sets the terminal's colours from `from` (-1: unknown) to `to`, naming only what changes.
void AppendSgr(int from, unsigned char to, std::string* out) {
  char buf[40];
  if (from < 0) {
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", Foreground(to), Background(to),
                  (to & 0x80) ? ";5" : "");
    *out += buf;
    return;
  }
  unsigned char was = static_cast<unsigned char>(from);
  int params[3], count = 0;
  if (Foreground(was) != Foreground(to)) params[count++] = Foreground(to);
  if (Background(was) != Background(to)) params[count++] = Background(to);
  if ((was ^ to) & 0x80) params[count++] = to & 0x80 ? 5 : 25;
  if (count == 0) return;
  out->append("\x1b[");
  for (int k = 0; k < count; ++k) {
    if (k) out->push_back(';');
    std::snprintf(buf, sizeof buf, "%d", params[k]);
    out->append(buf);
  }
  out->push_back('m');
}

// The attribute the view draws `cell` in.
unsigned char Drawn(const TerminalView& view, const ConsoleCell& cell) {
  return view.style.colour ? cell.attr : kPlainAttr;
}

void AppendGlyph(const TerminalView& view, unsigned char ch, std::string* out) {
  if (view.style.utf8)
    AppendCp437Utf8(ch, out);
  else
    out->push_back(Cp437Ascii(ch));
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
    if (Drawn(view, cell) != view.attr || cell.ch < 0x20 || cell.ch > 0x7E) return false;
  }
  for (int c = from; c < column; ++c)
    out->push_back(static_cast<char>(model.cells[row - 1][c - 1].ch));
  return true;
}

// Moves the terminal's cursor to `row`, `column` in the fewest bytes it knows to be safe.
void MoveTo(const ConsoleModel& model, const TerminalView& view, int row, int column,
            std::string* out) {
  if (RedrawGap(model, view, row, column, out)) return;
  if (column == 1 && view.cursorRow == row) {
    *out += '\r';
    return;
  }
  // A line feed from the scroll region's bottom row would scroll.
  if (column == 1 && view.cursorRow >= 1 && view.cursorRow + 1 == row &&
      view.cursorRow != view.regionBottom) {
    *out += "\r\n";
    return;
  }
  if (view.cursorRow == row && view.cursorColumn >= 1 && view.cursorColumn < column) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\x1b[%dC", column - view.cursorColumn);
    *out += buf;
    return;
  }
  AppendCursorTo(view, row, column, out);
}

}  // namespace

void TerminalViewInit(TerminalView* view, int rows, int columns, TerminalStyle style) {
  if (rows < 1) rows = kScreenRows;
  if (columns < 1) columns = kScreenColumns;
  view->wider = columns > kScreenColumns;
  if (rows > kScreenRows) rows = kScreenRows;
  if (columns > kScreenColumns) columns = kScreenColumns;
  if (rows < kScreenRows) --rows;
  view->rows = rows;
  view->offset = kScreenRows - rows;
  view->columns = columns;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      view->shown[r][c] = ConsoleCell{' ', 0};
      view->known[r][c] = false;
    }
  for (bool& k : view->rowKnown) k = false;
  view->attr = style.colour ? -1 : kPlainAttr;
  view->cursorRow = 1;
  view->cursorColumn = 1;
  view->regionTop = 0;
  view->regionBottom = 0;
  view->scrolledSinceWrite = 0;
  view->redrawAtWrite = false;
  view->style = style;
}

void TerminalDrawChanges(const ConsoleModel& model, TerminalView* view, std::string* out) {
  for (int r = view->offset + 1; r <= kScreenRows; ++r) {
    // Most rows are as shown: untouched since the last draw, or one comparison says so.
    if (view->rowKnown[r - 1] &&
        (!(model.changedRows >> (r - 1) & 1u) ||
         std::memcmp(model.cells[r - 1], view->shown[r - 1],
                     static_cast<std::size_t>(view->columns) * sizeof(ConsoleCell)) == 0))
      continue;
    for (int c = 1; c <= view->columns; ++c) {
      const ConsoleCell& cell = model.cells[r - 1][c - 1];
      ConsoleCell& shown = view->shown[r - 1][c - 1];
      bool& known = view->known[r - 1][c - 1];
      unsigned char attr = Drawn(*view, cell);
      if (known && shown.ch == cell.ch && shown.attr == attr) continue;
      if (view->cursorRow != r || view->cursorColumn != c) MoveTo(model, *view, r, c, out);
      if (view->attr != attr) {
        AppendSgr(view->attr, attr, out);
        view->attr = attr;
      }
      AppendGlyph(*view, cell.ch, out);
      shown = ConsoleCell{cell.ch, attr};
      known = true;
      view->cursorRow = r;
      // In the terminal's last column the cursor waits for a wrap whose outcome differs
      // between terminals: position afresh before the next glyph.
      view->cursorColumn = c < view->columns ? c + 1 : 0;
    }
    view->rowKnown[r - 1] = true;
  }
}

bool TerminalScrollsNow(TerminalView* view, int top, int bottom, bool due) {
  if (view->style.skipFrames && !due &&
      (view->redrawAtWrite || view->scrolledSinceWrite > bottom - top)) {
    view->redrawAtWrite = true;
    return false;
  }
  return true;
}

bool TerminalDrawsNow(const TerminalView& view, bool due) {
  return due || !view.redrawAtWrite;
}

void TerminalWritten(TerminalView* view) {
  view->scrolledSinceWrite = 0;
  view->redrawAtWrite = false;
}

// A scroll region needs two rows at least, and it always spans the terminal's full width.
// Rows above the terminal's first are not shown: its shown part scrolls as the window does.
bool TerminalCanScroll(const TerminalView& view, int left, int top, int right, int bottom) {
  const int shownTop = top > view.offset ? top : view.offset + 1;
  return left == 1 && right == kScreenColumns && top >= 1 && shownTop < bottom &&
         bottom <= kScreenRows;
}

bool TerminalScrollRows(TerminalView* view, int left, int top, int right, int bottom,
                        unsigned char fill, std::string* out) {
  if (!TerminalCanScroll(*view, left, top, right, bottom)) return false;
  if (top <= view->offset) top = view->offset + 1;
  ++view->scrolledSinceWrite;
  if (view->regionTop != top || view->regionBottom != bottom) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dr", top - view->offset, bottom - view->offset);
    *out += buf;
    view->regionTop = top;
    view->regionBottom = bottom;
    view->cursorRow = 0;  // setting the region homes the cursor on some terminals only
  }
  // The terminal clears the row it brings in in its current colours. Where it has columns
  // beyond the screen's, those stay blank in plain colours and the row is drawn afterwards.
  // Without colour the terminal never leaves its own colours and needs no reset.
  int fillAttr = view->wider ? -1 : Drawn(*view, ConsoleCell{' ', fill});
  if (fillAttr < 0 && view->style.colour && view->attr != -1) {
    *out += "\x1b[0m";
    view->attr = -1;
  } else if (fillAttr >= 0 && view->attr != fillAttr) {
    AppendSgr(view->attr, static_cast<unsigned char>(fillAttr), out);
    view->attr = fillAttr;
  }
  if (view->cursorRow != bottom) AppendCursorTo(*view, bottom, 1, out);
  *out += "\r\n";
  view->cursorRow = bottom;
  view->cursorColumn = 1;

  const std::size_t rows = static_cast<std::size_t>(bottom - top);
  std::memmove(view->shown[top - 1], view->shown[top], rows * sizeof view->shown[0]);
  std::memmove(view->known[top - 1], view->known[top], rows * sizeof view->known[0]);
  std::memmove(&view->rowKnown[top - 1], &view->rowKnown[top], rows * sizeof view->rowKnown[0]);
  for (int c = 0; c < kScreenColumns; ++c) {
    view->shown[bottom - 1][c] = ConsoleCell{' ', static_cast<unsigned char>(fillAttr)};
    view->known[bottom - 1][c] = fillAttr >= 0;
  }
  view->rowKnown[bottom - 1] = fillAttr >= 0;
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
  view->attr = view->style.colour ? -1 : kPlainAttr;
  if (view->offset > 0) {
    // The screen's last row is the terminal's last but one: the prompt takes the line below.
    AppendCursorTo(*view, kScreenRows + 1, 1, out);
    view->cursorRow = 0;
    view->cursorColumn = 0;
    return;
  }
  int row = model.cursorRow < view->rows ? model.cursorRow : view->rows;
  int column = model.cursorColumn < view->columns ? model.cursorColumn : view->columns;
  AppendCursorTo(*view, row, column, out);
  view->cursorRow = row;
  view->cursorColumn = column;
  if (view->style.freshLine && column != 1) {
    // The drawing's last bytes: on its bottom row the terminal scrolls, which the view does not
    // follow, so it no longer knows where its cursor is.
    *out += "\r\n";
    view->cursorRow = 0;
    view->cursorColumn = 0;
  }
}
