// The PC text console: a model of the 80x25 screen, drawn on the controlling terminal.
#ifndef TABUL_PLATFORM_SCREEN_CONSOLE_H_
#define TABUL_PLATFORM_SCREEN_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/screen/console_model.h"

// Every operation below that changes the model changes nothing once a signal has been noted
// (signals.h): the stop that follows shows the screen as it was.

/// Resets the model: every cell a space in 0x07, cursor at row 1 column 1, the window the whole
/// screen, normal attribute 0x07. With `render` true and a controlling terminal (/dev/tty opens
/// for writing), the model is drawn there from now on; otherwise nothing is drawn. A drawing
/// started by an earlier call ends first. With `render` true (the run's own console) the room
/// for the dump that TABUL_SCREEN_DUMP names is reserved (dump.h).
void ConsoleInit(bool render);

/// Sets the window in screen coordinates and puts the cursor on its top-left corner.
/// A window outside the screen or with left > right or top > bottom is ignored.
void ConsoleWindow(int left, int top, int right, int bottom);
/// Fills the window with spaces in the current attribute; cursor to its top-left corner.
void ConsoleClear();
/// Fills from the cursor to the window's right edge with spaces in the current attribute.
void ConsoleClearEol();
/// Moves the cursor to window column `column`, window row `row`; ignored outside the window.
void ConsoleGotoXY(int column, int row);
/// The cursor's column within the window, from 1.
int ConsoleWhereX();
/// The window's width and height in cells. Never fail.
int ConsoleWindowWidth();
int ConsoleWindowHeight();
/// Replaces the foreground by `colour` (0-15), keeps the background, clears blink.
void ConsoleTextColour(int colour);
/// Restores the normal attribute.
void ConsoleNormVideo();
/// Writes bytes at the cursor: BEL rings (no cell, no move); every other byte, control bytes
/// included, takes one cell. Writing in the window's last column moves the cursor at once to
/// column 1 of the next row, scrolling the window at its bottom row. Never fails.
void ConsoleWrite(std::string_view text);
/// Writes `text` and a line end (cursor to column 1 of the next row, scrolling at the bottom).
void ConsoleWriteLn(std::string_view text = {});

/// Draws what changed on the terminal, if one is in use.
void ConsoleFlush();
/// Last act of the run: draws the final screen, puts the terminal's cursor where the model's
/// is, resets colours and the scroll region, and writes the screen dump when
/// TABUL_SCREEN_DUMP names a file. A dump that cannot be written is silently skipped.
void ConsoleShutdown();
/// From here on no exit writes the screen dump: it would replace a file the run must keep.
/// The room reserved for it is given back. Never fails.
void ConsoleDropDump();
/// Writes the screen dump format of the model to host file `path`, replaced whole or not at
/// all (in its reserved room, where DumpReserve took one for `path`), or to a device or pipe as
/// a stream; false when it fails, the file as it was.
[[nodiscard]] bool ConsoleWriteDump(const char* path);
/// The screen dump's bytes for the model as it stands.
std::string ConsoleDumpBytes();

#endif  // TABUL_PLATFORM_SCREEN_CONSOLE_H_
