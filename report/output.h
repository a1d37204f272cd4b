// The screen's fill and the status line that both runs draw.
#ifndef TABUL_REPORT_OUTPUT_H_
#define TABUL_REPORT_OUTPUT_H_

#include <cstdint>

/// The 40-character banner of both runs' status line.
extern const char kBanner[];

/// Fills the screen with `fill` while its column is below `column`; a column beyond the
/// window's width counts as its last column. Never fails.
void PadScreen(int16_t column, char fill);
/// Makes row 25 the window and draws the status line there: medium shade before column
/// `bannerColumn`, the banner from it, medium shade up to column 79 (80 stays untouched, so
/// the row never scrolls). Never fails.
void WriteStatusLine(int16_t bannerColumn);

#endif  // TABUL_REPORT_OUTPUT_H_
