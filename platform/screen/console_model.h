// The PC text console's model of the 80x25 screen: what the console writes and the terminal
// draws from.
#ifndef TABUL_PLATFORM_SCREEN_CONSOLE_MODEL_H_
#define TABUL_PLATFORM_SCREEN_CONSOLE_MODEL_H_

#include <cstdint>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

/// One screen cell: a code page 437 character and its attribute (foreground bits 0-3,
/// background bits 4-6, blink bit 7).
struct ConsoleCell {
  unsigned char ch;
  unsigned char attr;
};

/// The whole console model. Coordinates here are screen coordinates counted from 1.
struct ConsoleModel {
  ConsoleCell cells[kScreenRows][kScreenColumns];
  int cursorRow, cursorColumn;
  int windowLeft, windowTop, windowRight, windowBottom;
  unsigned char attr;        ///< current text attribute
  unsigned char normalAttr;  ///< the attribute found under the cursor at start
  long bells;                ///< BEL characters written so far
  uint32_t changedRows;      ///< bit r-1 set: row r changed since the terminal last drew it
};

/// The program's console. Read it in tests; change it only through the operations of console.h.
extern ConsoleModel console;

#endif  // TABUL_PLATFORM_SCREEN_CONSOLE_MODEL_H_
