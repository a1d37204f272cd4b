// The history's line format: time field, glyphs as UTF-8, CSV quoting, calendar days.
#include "history/record.h"

#include <cstdio>

#include "platform/core/cp437.h"
#include "platform/core/text.h"

// Formats the history's lines and converts calendar days to numbers and back. AppendHistoryRecord
// follows kHistoryColumns, so that table alone sets the field order, and it converts no glyphs:
// code page 437 text must pass through GlyphsAsUtf8 first. DayNumber and DayText are inverses and
// must keep the same offset, 719468.
std::string HistoryTime(const StartTime& start) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u", unsigned{start.year},
                unsigned{start.month}, unsigned{start.day}, unsigned{start.hour},
                unsigned{start.minute});
  return text;
}

std::string GlyphsAsUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII is its own glyph; only the rest needs the table.
    if (byte >= 0x20 && byte < 0x7F)
      out += c;
    else
      AppendCp437Utf8(byte, &out);
  }
  return out;
}

void AppendCsvField(std::string_view field, std::string* line) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    *line += field;
    return;
  }
  *line += '"';
  // The field a"b,c goes out as "a""b,c".
  for (char c : field) {
    if (c == '"') *line += '"';
    *line += c;
  }
  *line += '"';
}

void AppendHistoryRecord(const HistoryRecord& record, std::string* lines) {
  for (int k = 0; k < kHistoryColumnCount; ++k) {
    const HistoryColumn& column = kHistoryColumns[k];
    if (k > 0) *lines += ',';
    // The kind is tested first because a column sets only one of its two member pointers; the
    // other is null.
    if (column.kind == HistoryField::kCount)
      *lines += NumberText(record.*column.count);
    else
      AppendCsvField(record.*column.text, lines);
  }
  *lines += '\n';
}

// The days-from-civil conversion, on the proleptic Gregorian calendar.
int64_t DayNumber(int year, int month, int day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  // Subtracting 399 makes the division round down for negative years: y = -1 gives era -1 and yoe
  // 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Years start in March here, so a leap day comes last. 2024-03-01 gives doy 0, doe 8766 and day
  // 19783.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string DayText(int64_t day) {
  const int64_t z = day + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections keep a leap day in its own year: doe 1460 gives 1459 / 365 = 3, not 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  return text;
}
