// The command line and its usage screen.
#ifndef TABUL_DRIVER_COMMAND_LINE_H_
#define TABUL_DRIVER_COMMAND_LINE_H_

#include <cstdint>
#include <string_view>

#include "platform/text.h"

/// The arguments of a run that passed the command-line checks.
struct CommandLine {
  Text<255> params[6];     ///< params[1] to params[5]: arguments 1 to 5, upper-cased
  uint8_t gtVersion = 15;  ///< 14 for "GT14", otherwise 15
};

/// True for the version words "GT15", "GT14" and "GT16", exactly. Never fails.
bool IsVersionWord(std::string_view word);
/// True for the mode words "AFTERMAIL" and "BEFOREMAIL", exactly. Never fails.
bool IsModeWord(std::string_view word);

/// Reads arguments 1 to 5. Returns only when the version and mode words are valid; otherwise
/// shows the usage screen (fewer than two arguments) or the two-line complaint, restores the
/// normal attribute and stops with exit code 1.
CommandLine ParseCommandLine();

#endif  // TABUL_DRIVER_COMMAND_LINE_H_
