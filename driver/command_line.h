// The command line and its usage screen.
#ifndef TABUL_DRIVER_COMMAND_LINE_H_
#define TABUL_DRIVER_COMMAND_LINE_H_

#include <string_view>

#include "platform/text.h"

/// A copy of `text` with "a" to "z" turned into capitals; every other byte unchanged.
Text<255> UpperCased(std::string_view text);

/// Reads arguments 1 to 5 into params, sets gtVersion and pFlag. Returns only when the version
/// and mode words are valid; otherwise shows the usage screen (fewer than two arguments) or the
/// two-line complaint, restores the normal attribute and stops with exit code 1.
void ParseCommandLine();

#endif  // TABUL_DRIVER_COMMAND_LINE_H_
