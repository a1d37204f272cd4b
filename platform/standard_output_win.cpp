/*
 * Looks up the standard handle anew on each call, so a later SetStdHandle takes effect, and a
 * missing handle fails before any write.
 */
#include <windows.h>

#include "platform/standard_output.h"
#include "platform/write_whole_win.h"

bool StandardOutputWrite(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  return WriteWhole(out, text);
}

bool StandardErrorWrite(std::string_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return false;
  return WriteWhole(err, text);
}
