// The history's record: one reported area of one complete AFTERMAIL run, as a CSV line.
//
// The file is CSV (RFC 4180), UTF-8, LF line ends, under the header line kHistoryHeader; its
// columns are kHistoryColumns, which both the writer and the reader follow: time (the run's
// start, local time, "2026-12-25T03:15"), path (the area's folder as the routing file or
// gtmdir.bbs gives it), area (its description), from (the marker's number), to (the high
// message number) and messages (the count the report shows).
#ifndef TABUL_HISTORY_RECORD_H_
#define TABUL_HISTORY_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_config.h"

/// One record, its texts as the history holds them (UTF-8, the board's glyphs).
struct HistoryRecord {
  std::string_view time, path, area;
  int64_t from = 0, to = 0, messages = 0;
};

/// What a column holds, and so how it is written and checked.
enum class HistoryField {
  kTime,    ///< "YYYY-MM-DDTHH:MM"
  kFolder,  ///< a text that may not be empty
  kText,
  kCount,  ///< a whole number of at most 32 bits either way
};

/// One column of the file: its name in the header, its kind and its member of the record.
struct HistoryColumn {
  std::string_view name;
  HistoryField kind;
  std::string_view HistoryRecord::*text = nullptr;
  int64_t HistoryRecord::*count = nullptr;
};

/// The columns in the file's order.
inline constexpr HistoryColumn kHistoryColumns[] = {
    {"time", HistoryField::kTime, &HistoryRecord::time},
    {"path", HistoryField::kFolder, &HistoryRecord::path},
    {"area", HistoryField::kText, &HistoryRecord::area},
    {"from", HistoryField::kCount, nullptr, &HistoryRecord::from},
    {"to", HistoryField::kCount, nullptr, &HistoryRecord::to},
    {"messages", HistoryField::kCount, nullptr, &HistoryRecord::messages},
};
constexpr int kHistoryColumnCount = sizeof kHistoryColumns / sizeof kHistoryColumns[0];

/// The history's first line: the columns' names.
constexpr char kHistoryHeader[] = "time,path,area,from,to,messages";

/// Whether `header` is the columns' names joined by commas. Never fails.
constexpr bool NamesTheColumns(std::string_view header) {
  std::string_view rest = header;
  for (int k = 0; k < kHistoryColumnCount; ++k) {
    if (k > 0) {
      if (rest.empty() || rest[0] != ',') return false;
      rest.remove_prefix(1);
    }
    if (rest.substr(0, kHistoryColumns[k].name.size()) != kHistoryColumns[k].name) return false;
    rest.remove_prefix(kHistoryColumns[k].name.size());
  }
  return rest.empty();
}
static_assert(NamesTheColumns(kHistoryHeader));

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

/// Appends the line of `record` (ending in LF) to `lines`, column by column. Never fails.
void AppendHistoryRecord(const HistoryRecord& record, std::string* lines);

/// A calendar day as a count of days (1970-01-01 is 0), for periods and weeks. Never fails.
int64_t DayNumber(int year, int month, int day);
/// The day `day` (as DayNumber counts) as "YYYY-MM-DD". Never fails.
std::string DayText(int64_t day);

#endif  // TABUL_HISTORY_RECORD_H_
