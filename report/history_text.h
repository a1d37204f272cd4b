// The history's texts for the sysop: what `tabul --history` prints, and the history's own
// texts turned for standard output and for bulletins in code page 437.
#ifndef TABUL_REPORT_HISTORY_TEXT_H_
#define TABUL_REPORT_HISTORY_TEXT_H_

#include <string>
#include <string_view>

#include "history/traffic.h"

/// `text` (UTF-8, as the history holds it) made safe to show: a control character as the
/// glyph of its code page 437 byte (C0 and DEL) or "?" (C1, bytes that are no UTF-8), so none
/// goes out raw. With `utf8` false every character becomes the ASCII stand-in of its code page
/// 437 byte, "?" where there is none. Never fails.
std::string ShownText(std::string_view text, bool utf8);

/// `text` (UTF-8) back in code page 437 bytes, each character as the byte whose glyph it is,
/// "?" for one without. Never fails.
std::string Cp437Bytes(std::string_view text);

/// "the last 7 days", or "the last day" for 1. Never fails.
std::string PeriodWords(int days);

/// The widest line of `tabul --history`'s table, in terminal columns.
constexpr int kTableWidth = 80;

/// The columns `text` (UTF-8) takes on a terminal: one a character, two for a wide East Asian
/// one, none for a combining mark. Never fails.
int ShownWidth(std::string_view text);

/// `text` (UTF-8) cut to at most `width` columns, ending in "\u2026" ("..." without `utf8`)
/// when it was cut. Never fails.
std::string CutToWidth(std::string_view text, int width, bool utf8);

/// "(history since YYYY-MM-DD)" when the history began within the period, else empty.
/// Never fails.
std::string HistorySince(const TrafficSummary& summary);

/// The table's first line: "Message traffic of the last 7 days, FROM to TODAY", or for a
/// history begun within the period "... of the last 7 days to TODAY (history since DAY)".
/// Never fails.
std::string PeriodLine(const TrafficSummary& summary);

/// The standard output of `tabul --history`, no line wider than kTableWidth: the period's
/// line, then one line per area (its messages in the period, per day of the period that the
/// history covers, its share of the total, its last day with traffic ("before DAY" where the
/// history was read back to DAY without finding one), a sparkline of at most
/// kSparkCells cells, or "dead" in its place without traffic in a period the history covers
/// whole, its description cut to the room left), the totals and the dead areas; a period without
/// records in one line after the first. UTF-8 with `utf8`, ASCII otherwise. Never fails.
std::string TrafficText(const TrafficSummary& summary, bool utf8);

/// The lines that tell which lines of `historyName` were skipped (the first few by number,
/// counted from the end where the file was not read whole, then how many in all), each ending
/// in LF; empty when none were. Never fails.
std::string SkippedText(const TrafficSummary& summary, std::string_view historyName, bool utf8);

#endif  // TABUL_REPORT_HISTORY_TEXT_H_
