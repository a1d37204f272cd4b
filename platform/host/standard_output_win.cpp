// Standard output and standard error on Windows: UTF-16 to a console, the bytes as they are to
// a file or pipe.
#include <windows.h>

#include "platform/host/standard_output.h"
#include "platform/host/write_whole_win.h"

namespace {

bool WriteStandard(DWORD which, std::string_view text) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  return IsConsole(h) ? WriteConsoleWhole(h, text) : WriteWhole(h, text);
}

}  // namespace

bool StandardOutputWrite(std::string_view text) {
  return WriteStandard(STD_OUTPUT_HANDLE, text);
}

bool StandardErrorWrite(std::string_view text) {
  return WriteStandard(STD_ERROR_HANDLE, text);
}

bool StandardOutputTakesUtf8() {
  return true;
}
