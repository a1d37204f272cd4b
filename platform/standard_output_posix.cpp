#include "platform/standard_output.h"

#include <unistd.h>

#include "platform/write_whole.h"

bool StandardOutputWrite(std::string_view text) {
  return WriteWhole(STDOUT_FILENO, text);
}
