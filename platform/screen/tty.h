// The host's terminal that the console is drawn on, as host calls: open it and learn its size,
// write to it, read a clock, close it. Defined by tty_posix.cpp and tty_win.cpp; the drawing
// itself (terminal_drawing.cpp) is the same on every host.
#ifndef TABUL_PLATFORM_SCREEN_TTY_H_
#define TABUL_PLATFORM_SCREEN_TTY_H_

#include <cstdint>
#include <string_view>

/// A terminal opened or taken for drawing. A plain record; each host reads the fields it has.
struct Tty {
  std::intptr_t handle = -1;    ///< the descriptor (POSIX) or HANDLE (Windows) written to
  int fd = -1;                  ///< a C runtime descriptor taken with TtyFromFd, closed with it
  bool console = false;         ///< Windows: a console window, written to as UTF-16
  unsigned long savedMode = 0;  ///< Windows: the console's output mode before, put back on close
};

/// Opens the terminal the user sees (POSIX: /dev/tty; Windows: the console window, set to read
/// terminal sequences) and sets `rows` and `columns` to its size, 0 where it reports none.
/// False, with nothing left open or changed, when there is none or it cannot be drawn on.
bool TtyOpen(Tty* tty, int* rows, int* columns);
/// Takes C runtime descriptor `fd` (a file, a pipe, a terminal) to draw on as bytes; the tty
/// owns it from here. False, `fd` left alone, when it names nothing.
bool TtyFromFd(Tty* tty, int fd);
/// Writes all of `bytes` (UTF-8 glyphs and terminal sequences). A write that fails is dropped:
/// the terminal is only a view.
void TtyWrite(const Tty& tty, std::string_view bytes);
/// Closes what the tty opened or took and puts back what TtyOpen changed. Never fails.
void TtyClose(Tty* tty);
/// Milliseconds of a clock that never goes back. Never fails.
int64_t TtyNowMs();
/// True when the terminal shows every glyph whatever the locale (a Windows console, written as
/// UTF-16); false when the locale's character set decides.
bool TtyTakesUnicode();

#endif  // TABUL_PLATFORM_SCREEN_TTY_H_
