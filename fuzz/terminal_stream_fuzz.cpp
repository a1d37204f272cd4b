// The bytes the console sends a terminal, for arbitrary screen operations and text: only the
// console's own sequences, BEL, CR and LF, glyphs as well-formed UTF-8 without C1 controls (or
// printable ASCII), no colour at all when colour is off; and a terminal that follows them,
// relying on nothing that terminals do differently (the cursor after a line feed, a glyph in
// the last column or a new scroll region), ends up showing the model, its cursor, and no
// colours or region left set.
//
// Input: the terminal's rows and columns (which may be more than the screen's), its style
// (bit 0: no colour, bit 1: ASCII only, bit 2: fast lines drawn as the screen they leave, bit 3:
// a fresh line at the end), then operations, each a byte and its arguments; see Run below.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp437.h"
#include "platform/screen/console.h"
#include "platform/screen/terminal.h"

namespace {

// SGR colour digits to PC colour numbers (the same swap both ways).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kDefaultColours = -1;
constexpr int kPartlyDefault = -2;  // some colours set, some left to the terminal

struct Cell {
  char32_t glyph = ' ';
  int attr = kDefaultColours;
};

// A terminal that knows only what the console may rely on. Rows and columns count from 1;
// 0 for a cursor coordinate means that terminals differ about where the cursor is.
struct Terminal {
  int rows, columns;            // the whole terminal
  int shownRows, shownColumns;  // the part that shows the screen
  int offset;                   // the screen's rows above the terminal's first
  TerminalStyle style;
  std::vector<std::vector<Cell>> cells;
  int row = 1, column = 1;
  int foreground = -1, background = -1;  // -1: the terminal's own
  bool blink = false;
  int top = 0, bottom = 0;  // scroll region; 0 for none
  long bells = 0;
};

// The attribute the terminal draws in now.
int Attr(const Terminal& t) {
  if (t.foreground < 0 && t.background < 0 && !t.blink) return kDefaultColours;
  if (t.foreground < 0 || t.background < 0) return kPartlyDefault;
  return t.foreground | t.background << 4 | (t.blink ? 0x80 : 0);
}

std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers;
  std::size_t from = 0;
  for (;;) {
    std::size_t end = std::min(params.find(';', from), params.size());
    std::string_view digits = params.substr(from, end - from);
    FUZZ_CHECK(!digits.empty() && digits.size() <= 3);
    int n = 0;
    for (char c : digits) {
      FUZZ_CHECK(c >= '0' && c <= '9');
      n = n * 10 + (c - '0');
    }
    numbers.push_back(n);
    if (end == params.size()) return numbers;
    from = end + 1;
  }
}

void Control(Terminal* t, std::string_view params, char final) {
  std::vector<int> n = params.empty() ? std::vector<int>() : Numbers(params);
  if (final == 'H') {
    if (n.empty()) n = {1, 1};
    // A terminal shorter than the screen keeps its last row for the prompt, and is sent there.
    FUZZ_CHECK(n.size() == 2 && n[0] >= 1 && n[0] <= t->shownRows + (t->offset > 0) && n[1] >= 1 &&
               n[1] <= t->shownColumns);
    t->row = n[0];
    t->column = n[1];
  } else if (final == 'J') {
    FUZZ_CHECK(n == std::vector<int>{2});
    for (auto& line : t->cells) std::fill(line.begin(), line.end(), Cell{' ', Attr(*t)});
  } else if (final == 'm') {
    if (n.empty()) n = {0};
    if (!t->style.colour) FUZZ_CHECK(n == std::vector<int>{0});
    for (int p : n) {
      if (p == 0) {
        t->foreground = t->background = -1;
        t->blink = false;
      } else if (p >= 30 && p <= 37) {
        t->foreground = kPcColour[p - 30];
      } else if (p >= 90 && p <= 97) {
        t->foreground = kPcColour[p - 90] | 8;
      } else if (p >= 40 && p <= 47) {
        t->background = kPcColour[p - 40];
      } else {
        FUZZ_CHECK(p == 5 || p == 25);
        t->blink = p == 5;
      }
    }
  } else if (final == 'C') {
    FUZZ_CHECK(n.size() == 1 && n[0] >= 1 && t->row != 0 && t->column != 0 &&
               t->column + n[0] <= t->shownColumns);
    t->column += n[0];
  } else if (final == 'r') {
    FUZZ_CHECK(n.empty() || (n.size() == 2 && n[0] >= 1 && n[0] < n[1] && n[1] <= t->shownRows));
    t->top = n.empty() ? 0 : n[0];
    t->bottom = n.empty() ? 0 : n[1];
    t->row = t->column = 0;  // some terminals home the cursor, some leave it
  } else {
    FUZZ_CHECK(!"a control sequence of no one's making");
  }
}

void LineFeed(Terminal* t) {
  FUZZ_CHECK(t->row != 0);
  const int bottom = t->bottom ? t->bottom : t->rows;
  const int top = t->bottom ? t->top : 1;
  if (t->row == bottom) {
    t->cells.erase(t->cells.begin() + (top - 1));
    t->cells.insert(t->cells.begin() + (bottom - 1),
                    std::vector<Cell>(t->columns, Cell{' ', Attr(*t)}));
  } else if (t->row < t->rows) {
    ++t->row;
  }
  if (t->column != 1) t->column = 0;  // a line feed may or may not return the carriage
}

void Glyph(Terminal* t, char32_t glyph) {
  FUZZ_CHECK(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0));
  FUZZ_CHECK(t->style.utf8 || glyph < 0x7F);
  FUZZ_CHECK(t->row != 0 && t->column != 0);
  t->cells[t->row - 1][t->column - 1] = Cell{glyph, Attr(*t)};
  // In the last column terminals differ about where the next glyph goes.
  t->column = t->column < t->columns ? t->column + 1 : 0;
}

// Follows the whole stream.
void Follow(Terminal* t, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      FUZZ_CHECK(i + 1 < bytes.size() && bytes[i + 1] == '[');
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
        ++end;
      FUZZ_CHECK(end < bytes.size());
      Control(t, bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (b == '\a') {
      ++t->bells;
      ++i;
    } else if (b == '\n') {
      LineFeed(t);
      ++i;
    } else if (b == '\r') {
      t->column = 1;
      ++i;
    } else if (b < 0x80) {
      Glyph(t, b);
      ++i;
    } else {
      const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
      FUZZ_CHECK(length >= 2 && length <= 3 && i + length <= bytes.size());
      char32_t glyph = b & (length == 2 ? 0x1F : 0x0F);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        FUZZ_CHECK((next & 0xC0) == 0x80);
        glyph = glyph << 6 | (next & 0x3F);
      }
      FUZZ_CHECK(glyph >= (length == 2 ? 0x80u : 0x800u));  // shortest form
      Glyph(t, glyph);
      i += length;
    }
  }
}

// Reads the operations of `in` and performs them on the console.
void Run(std::string_view in) {
  std::size_t i = 0;
  auto next = [&]() -> int { return i < in.size() ? static_cast<unsigned char>(in[i++]) : 0; };
  while (i < in.size()) {
    const int op = next() % 10;
    if (op == 0) {
      const int left = next() % 83, top = next() % 28, right = next() % 83, bottom = next() % 28;
      ConsoleWindow(left, top, right, bottom);
    } else if (op == 1) {
      ConsoleClear();
    } else if (op == 2) {
      ConsoleClearEol();
    } else if (op == 3) {
      const int column = next() % 83, row = next() % 28;
      ConsoleGotoXY(column, row);
    } else if (op == 4) {
      ConsoleTextColour(next());
    } else if (op == 5) {
      ConsoleNormVideo();
    } else if (op == 6 || op == 7) {
      const std::size_t length = std::min<std::size_t>(next() % 100, in.size() - i);
      const std::string_view text = in.substr(i, length);
      i += length;
      if (op == 6)
        ConsoleWrite(text);
      else
        ConsoleWriteLn(text);
    } else if (op == 8) {
      ConsoleFlush();
    } else {
      // Attributes that no operation sets yet (backgrounds, blink) are drawn all the same.
      console.attr = static_cast<unsigned char>(next());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  unsetenv("TABUL_SCREEN_DUMP");
  Terminal t;
  t.rows = data[0] % 30 + 1;
  t.columns = data[1] % 100 + 1;
  t.style.colour = !(data[2] & 1);
  t.style.utf8 = !(data[2] & 2);
  t.style.skipFrames = data[2] & 4;
  t.style.freshLine = data[2] & 8;
  // A terminal shorter than the screen shows its last rows but one.
  t.shownRows = t.rows < kScreenRows ? t.rows - 1 : kScreenRows;
  t.offset = kScreenRows - t.shownRows;
  t.shownColumns = std::min(t.columns, kScreenColumns);
  t.cells.assign(t.rows, std::vector<Cell>(t.columns, Cell{U'?', 0x42}));

  const int stream = memfd_create("terminal", MFD_CLOEXEC);
  FUZZ_CHECK(stream >= 0);
  ConsoleInit(false);
  TerminalAttachFd(dup(stream), t.rows, t.columns, t.style);
  Run(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  ConsoleShutdown();

  std::string bytes(static_cast<std::size_t>(lseek(stream, 0, SEEK_END)), '\0');
  FUZZ_CHECK(pread(stream, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  close(stream);
  // A terminal handed back to a shell gets a line end after the cursor, when that is off
  // column 1, and only then; the rest is followed as any other.
  const bool freshLine =
      t.style.freshLine && t.offset == 0 && std::min(console.cursorColumn, t.shownColumns) != 1;
  FUZZ_CHECK(bytes.ends_with("\r\n") == freshLine);
  if (freshLine) bytes.resize(bytes.size() - 2);
  Follow(&t, bytes);

  FUZZ_CHECK(t.bells == console.bells);
  FUZZ_CHECK(Attr(t) == kDefaultColours && t.top == 0);
  if (t.offset > 0)
    FUZZ_CHECK(t.row == t.shownRows + 1 && t.column == 1);
  else
    FUZZ_CHECK(t.row == std::min(console.cursorRow, t.shownRows) &&
               t.column == std::min(console.cursorColumn, t.shownColumns));
  for (int r = 1; r <= t.rows; ++r)
    for (int c = 1; c <= t.columns; ++c) {
      const Cell& cell = t.cells[r - 1][c - 1];
      if (r <= t.shownRows && c <= t.shownColumns) {
        const ConsoleCell& model = console.cells[r + t.offset - 1][c - 1];
        const char32_t glyph = t.style.utf8 ? Cp437CodePoint(model.ch)
                                            : static_cast<unsigned char>(Cp437Ascii(model.ch));
        FUZZ_CHECK(cell.glyph == glyph);
        FUZZ_CHECK(cell.attr == (t.style.colour ? model.attr : kDefaultColours));
      } else {
        FUZZ_CHECK(cell.glyph == ' ' && cell.attr == kDefaultColours);
      }
    }
  return 0;
}
