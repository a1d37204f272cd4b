// The report colours from GT.CNF, as ANSI colour sequences.
//
// colorW, colorH, ReadColorConfig and BuildAnsiColor keep their established spelling; every
// other name of ours spells "colour".
#ifndef TABUL_COLOURS_COLOUR_CONFIG_H_
#define TABUL_COLOURS_COLOUR_CONFIG_H_

#include <cstdint>
#include <string_view>

#include "platform/core/text.h"

/// The configuration file in the GT home.
constexpr char kConfigFileName[] = "GT.CNF";
/// GT.CNF lines are read up to this many characters; the rest of a line is skipped.
constexpr int kConfigLineLength = 10;
/// The longest colour sequence a report colour holds.
constexpr int kColourLength = 10;

/// The two colours of the report, empty when GT.CNF has no entry for them.
struct ReportColours {
  Text<kColourLength> colorW;  ///< sequence for names and labels
  Text<kColourLength> colorH;  ///< sequence for numbers
};

/// ESC "[0m", which ends the colour bulletin's last coloured line (ansiReset).
extern const Text<kColourLength> kAnsiReset;

/// The "WF" and "HF" entries of gtPath + "GT.CNF". A missing file stops through
/// FatalMissingFile; one that cannot be opened or read through CheckFileError.
ReportColours ReadColorConfig(std::string_view gtPath);
/// The same colours for a caller that must not stop: fails with the DOS error of the open
/// (2 for a missing GT.CNF) or of the first read that fails (a signal noted ends a read as a
/// failed one), leaving *colours as it was.
[[nodiscard]] int TryReadColours(std::string_view gtPath, ReportColours* colours);
/// The SGR sequence for a PC foreground and background colour number (at most 9 characters).
/// Never fails.
Text<kColourLength> BuildAnsiColor(uint8_t foreground, uint8_t background);

#endif  // TABUL_COLOURS_COLOUR_CONFIG_H_
