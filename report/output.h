// The three outputs of the report: plain bulletin, colour bulletin and screen.
#ifndef TABUL_REPORT_OUTPUT_H_
#define TABUL_REPORT_OUTPUT_H_

#include <cstdint>
#include <string_view>

#include "platform/files.h"

extern TextFile plainBulletin;
extern TextFile colourBulletin;

/// body to the plain bulletin, colour + body (first 255 characters) to the colour bulletin,
/// body to the screen; the I/O check after each write.
void WriteAll(std::string_view colour, std::string_view body);
/// WriteAll followed by a line end on each output.
void WriteAllLine(std::string_view colour, std::string_view body);
/// Fills all three outputs with `fill` while the screen column is below `column`; a column
/// beyond the window's width counts as its last column. The I/O check after each character.
void PadAll(int16_t column, char fill);
/// Fills the screen alone with `fill` while its column is below `column` (bounded as in
/// PadAll); no check.
void PadScreen(int16_t column, char fill);

#endif  // TABUL_REPORT_OUTPUT_H_
