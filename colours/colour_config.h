// The report colours from GT.CNF, as ANSI colour sequences.
#ifndef TABUL_COLOURS_COLOUR_CONFIG_H_
#define TABUL_COLOURS_COLOUR_CONFIG_H_

#include <cstdint>

#include "platform/text.h"

extern Text<10> colorW;  ///< sequence for names and labels; empty until ReadColorConfig
extern Text<10> colorH;  ///< sequence for numbers
extern const Text<10> ansiReset;  ///< ESC "[0m"

/// Reads the "WF" and "HF" entries of gtPath + "GT.CNF" into colorW and colorH. A missing file
/// stops through FatalMissingFile; one that cannot be opened through CheckFileError.
void ReadColorConfig();
/// The SGR sequence for a PC foreground and background colour number (at most 9 characters).
Text<10> BuildAnsiColor(uint8_t foreground, uint8_t background);

#endif  // TABUL_COLOURS_COLOUR_CONFIG_H_
