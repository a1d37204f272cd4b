// Drawing the console model on a terminal: the view of what the terminal shows, the bytes that
// bring it in step with the model (terminal.cpp, no terminal needed for those), and the drawing
// on the host's terminal as the run goes (terminal_drawing.cpp).
#ifndef TABUL_PLATFORM_SCREEN_TERMINAL_H_
#define TABUL_PLATFORM_SCREEN_TERMINAL_H_

#include <string>

#include "platform/screen/console_model.h"

/// How the host wants its terminal drawn on.
struct TerminalStyle {
  bool draw = true;    ///< false for TERM=dumb: nothing is drawn
  bool colour = true;  ///< false when NO_COLOR is set and not empty
  bool utf8 = true;    ///< false in a locale whose character set is not UTF-8: ASCII stand-ins
  /// Lines that come faster than a terminal can show them are drawn as the screen they leave:
  /// once a window has scrolled by its height since the last write, it is drawn afresh at the
  /// next write instead of line by line. The final screen is the same.
  bool skipFrames = false;
  /// The terminal goes back to a shell at the end: a cursor left off column 1 gets a line end
  /// there, so that what comes next starts on a line of its own.
  bool freshLine = false;
};

/// What the terminal is known to show, so that only cells that differ are sent.
struct TerminalView {
  ConsoleCell shown[kScreenRows][kScreenColumns];
  bool known[kScreenRows][kScreenColumns];  ///< false: the terminal's cell must be drawn
  bool rowKnown[kScreenRows];               ///< every cell of the row known
  /// The screen's rows shown: its last `rows` rows, after the `offset` that do not fit, each
  /// at terminal row screen row - offset. A terminal of fewer rows than the screen shows its
  /// last rows but one, as a DOS screen of that many rows would have scrolled, and keeps its
  /// own last row for the prompt.
  int rows, offset;
  int columns;                  ///< the screen's columns shown, cut at the terminal's width
  bool wider;                   ///< the terminal has columns beyond the screen's
  int attr;                     ///< attribute the terminal draws in; -1 unknown
  int cursorRow, cursorColumn;  ///< where the next glyph lands (screen rows); 0 unknown
  int regionTop, regionBottom;  ///< scroll region set on the terminal (screen rows); 0 none
  int scrolledSinceWrite;       ///< rows the terminal scrolled itself since the last write
  bool redrawAtWrite;           ///< a window scrolled by its height since: drawn afresh at the next
  TerminalStyle style;
};

/// Starts a view of a terminal of `rows` x `columns` (below 1 taken as the full screen) drawn
/// in `style`, whose cursor is at its home and whose cells are unknown. A terminal of fewer
/// rows than the screen is given the screen's last `rows` - 1 rows; one wider or taller than
/// the screen shows it at its top left.
void TerminalViewInit(TerminalView* view, int rows, int columns, TerminalStyle style = {});
/// Appends to `out` the bytes that make the terminal show `model` where the view says it does
/// not, and records them in the view. A row the view knows whose bit in model.changedRows is
/// clear is taken as unchanged (the caller clears the bits once it has drawn). Data bytes
/// appear only as glyphs, never as controls.
void TerminalDrawChanges(const ConsoleModel& model, TerminalView* view, std::string* out);
/// True when the terminal can scroll screen rows `top`..`bottom` of columns `left`..`right`
/// itself (the full width, two rows at least, all on the terminal).
bool TerminalCanScroll(const TerminalView& view, int left, int top, int right, int bottom);
/// Appends the bytes that scroll screen rows `top`..`bottom` of columns `left`..`right` up by
/// one row on the terminal itself, the row brought in cleared by the terminal in attribute
/// `fill`, and shifts the view alike. False, with nothing appended, when TerminalCanScroll
/// says no: the caller then leaves it to TerminalDrawChanges.
bool TerminalScrollRows(TerminalView* view, int left, int top, int right, int bottom,
                        unsigned char fill, std::string* out);
/// Whether the terminal is to scroll rows `top`..`bottom` itself now. With style.skipFrames
/// not once they have scrolled by their height since the last write and that write is not
/// `due`: they are drawn afresh at the next write instead (TerminalDrawsNow says when).
bool TerminalScrollsNow(TerminalView* view, int top, int bottom, bool due);
/// Whether what changed is to be drawn now: not while rows wait to be drawn afresh at a write
/// that is not `due`.
bool TerminalDrawsNow(const TerminalView& view, bool due);
/// Records that everything drawn was written to the terminal.
void TerminalWritten(TerminalView* view);
/// Appends the closing bytes: what still differs, scroll region and colours reset, the
/// terminal's cursor where the model's is (clipped to the terminal), then with style.freshLine
/// a line end when that is not column 1. On a terminal of fewer rows than the screen the
/// cursor goes to the start of its last row, below everything drawn.
void TerminalFinish(const ConsoleModel& model, TerminalView* view, std::string* out);

// The host's terminal. These belong to the console itself (ConsoleInit, the scrolling and BEL
// in ConsoleWrite, ConsoleFlush, ConsoleShutdown); the rest of the program calls only
// TerminalShowsUtf8, to write --check's report in the glyphs the screen would show.

/// Ends an earlier drawing, opens the terminal the user sees (TtyOpen) and attaches it as
/// below, with the size it reports (80x25 when it reports none), frames skipped, a fresh line
/// at the end, and the style the environment asks for: TERM, NO_COLOR, and, where the terminal
/// does not take every glyph anyway, the character set of the locale (LC_ALL, else LC_CTYPE,
/// else LANG, as the C library chooses; C and POSIX are not UTF-8). False, and nothing is
/// drawn, when it does not open or TERM is "dumb".
bool TerminalAttach();
/// True when the user's terminal shows UTF-8 glyphs: always on a host whose terminal takes
/// every glyph (a Windows console), otherwise in a UTF-8 locale. Never fails.
bool TerminalShowsUtf8();
/// Ends an earlier drawing and draws on the terminal written through C runtime descriptor `fd`,
/// of `rows` x `columns`, in `style` from now on: clears it and draws the model. The console
/// owns `fd` from here and closes it on detaching. Nothing is drawn when `fd` names nothing.
void TerminalAttachFd(int fd, int rows, int columns, TerminalStyle style = {});
/// Called before the model scrolls the given window up by one row. True when the terminal
/// scrolls those rows itself: all else drawn, its view then moves with the model's rows.
bool TerminalBeforeScroll(int left, int top, int right, int bottom);
/// Draws what changed at a line end; sends it at once only when enough has gathered or some
/// time has passed since the last send, so that fast lines share one write (with skipFrames,
/// nothing is drawn before then once a window has scrolled by its height).
void TerminalLineEnd();
/// Draws what changed and sends it at once.
void TerminalFlush();
/// Rings the terminal's bell after drawing what changed.
void TerminalBell();
/// Draws the final screen, restores the terminal's settings and stops drawing.
void TerminalDetach();

#endif  // TABUL_PLATFORM_SCREEN_TERMINAL_H_
