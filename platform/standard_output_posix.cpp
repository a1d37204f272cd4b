// Standard output and standard error on POSIX: the bytes as they are.
#include "platform/standard_output.h"

#include <unistd.h>

#include "platform/environment.h"
#include "platform/write_whole_posix.h"

bool StandardOutputWrite(std::string_view text) {
  return WriteWhole(STDOUT_FILENO, text);
}

bool StandardErrorWrite(std::string_view text) {
  return WriteWhole(STDERR_FILENO, text);
}

bool StandardOutputTakesUtf8() {
  return LocaleIsUtf8();
}
