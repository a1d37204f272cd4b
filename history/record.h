// The history's record: one reported area of one complete AFTERMAIL run, as a CSV line.
//
// The file is CSV (RFC 4180), UTF-8, LF line ends, under the header line kHistoryHeader:
// time (the run's start, local time, "2026-12-25T03:15"), path (the area's folder as the
// routing file or gtmdir.bbs gives it), area (its description), from (the marker's number),
// to (the high message number) and messages (the count the report shows).
#ifndef TABUL_HISTORY_RECORD_H_
#define TABUL_HISTORY_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_config.h"

/// The history's first line.
constexpr char kHistoryHeader[] = "time,path,area,from,to,messages";
/// The UTF-8 byte-order mark an editor may put before the header; kept where it is.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
/// The environment variable naming the history; empty or unset, nothing is recorded.
constexpr char kHistoryVariable[] = "TABUL_HISTORY";

/// The history's time field for a start time: "YYYY-MM-DDTHH:MM". Never fails.
std::string HistoryTime(const StartTime& start);

/// `text` (code page 437 bytes) as UTF-8, glyph for glyph as the screen shows them, so a
/// control byte becomes its picture and never breaks a line. Never fails.
std::string GlyphsAsUtf8(std::string_view text);

/// Appends `field` to `line` as CSV: quoted, its quotes doubled, when it holds a comma, a
/// quote, CR or LF; as it is otherwise. Never fails.
void AppendCsvField(std::string_view field, std::string* line);

/// Appends one record's line (ending in LF) to `lines`; `path` and `area` are code page 437
/// and go out as UTF-8 glyphs. Never fails.
void AppendHistoryLine(std::string_view time, std::string_view path, std::string_view area,
                       int64_t from, int64_t to, int64_t messages, std::string* lines);

/// A calendar day as a count of days (1970-01-01 is 0), for periods and weeks. Never fails.
int64_t DayNumber(int year, int month, int day);
/// The day `day` (as DayNumber counts) as "YYYY-MM-DD". Never fails.
std::string DayText(int64_t day);

#endif  // TABUL_HISTORY_RECORD_H_
