// Standard output and standard error on POSIX: the bytes as they are.
#include <unistd.h>

#include "platform/core/environment.h"
#include "platform/host/standard_output.h"
#include "platform/host/write_whole_posix.h"

bool StandardOutputWrite(std::string_view text) {
  return WriteWhole(STDOUT_FILENO, text);
}

bool StandardErrorWrite(std::string_view text) {
  return WriteWhole(STDERR_FILENO, text);
}

bool StandardOutputTakesUtf8() {
  return LocaleIsUtf8();
}
