// Standard output on Windows: UTF-16 to a console, the bytes as they are to a file or pipe.
#include <windows.h>

#include "platform/standard_output.h"
#include "platform/write_whole_win.h"

bool StandardOutputWrite(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  return IsConsole(out) ? WriteConsoleWhole(out, text) : WriteWhole(out, text);
}

bool StandardErrorWrite(std::string_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return false;
  return WriteWhole(err, text);
}
