// The three outputs of the report (plain bulletin, colour bulletin and screen) and the status
// line that both runs draw.
#ifndef TABUL_REPORT_OUTPUT_H_
#define TABUL_REPORT_OUTPUT_H_

#include <cstdint>
#include <string_view>

#include "platform/dosfs/files.h"

/// The two bulletins of an AFTERMAIL run.
struct Bulletins {
  TextFile plain;
  TextFile colour;
};

/// The 40-character banner of both runs' status line.
extern const char kBanner[];

/// body to the plain bulletin, colour + body (first 255 characters) to the colour bulletin,
/// body to the screen; the I/O check after each write.
void WriteAll(Bulletins* out, std::string_view colour, std::string_view body);
/// WriteAll followed by a line end on each output.
void WriteAllLine(Bulletins* out, std::string_view colour, std::string_view body);
/// Fills all three outputs with `fill` while the screen column is below `column`; a column
/// beyond the window's width counts as its last column. The I/O check after each character.
void PadAll(Bulletins* out, int16_t column, char fill);
/// Fills the screen alone with `fill` while its column is below `column` (bounded as in
/// PadAll). Never fails.
void PadScreen(int16_t column, char fill);
/// Makes row 25 the window and draws the status line there: medium shade before column
/// `bannerColumn`, the banner from it, medium shade up to column 79 (80 stays untouched, so
/// the row never scrolls). Never fails.
void WriteStatusLine(int16_t bannerColumn);

#endif  // TABUL_REPORT_OUTPUT_H_
