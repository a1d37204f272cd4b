// The sysop's view of the history: the traffic table, the sparklines, safe characters.
#include "report/history_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/record.h"
#include "platform/core/cp437.h"
#include "platform/core/text.h"
#include "platform/core/utf16.h"

namespace {

// The sparkline's levels, lowest first; the lowest stands for no traffic.
const char* const kRampUtf8[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                 "\u2585", "\u2586", "\u2587", "\u2588"};
constexpr char kRampAscii[] = "_.:-=+*#";

std::string Decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string RightAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Cells before `covered`, days before the history began, stay blank: no record is not no traffic.
std::string Sparkline(const std::vector<int64_t>& buckets, bool utf8, int covered) {
  int64_t top = 0;
  for (int64_t v : buckets) top = std::max(top, v);
  std::string line(static_cast<std::size_t>(std::clamp<int>(covered, 0, buckets.size())), ' ');
  for (std::size_t i = line.size(); i < buckets.size(); ++i) {
    const int64_t v = buckets[i];
    // Any traffic shows at least one step above none; the busiest bucket is full. Reckoned
    // in floating point and clamped, so no sum can step outside the ramp.
    int level = 0;
    if (v > 0 && top > 0) {
      const double steps = std::ceil(static_cast<double>(v) * 7.0 / static_cast<double>(top));
      level = steps < 1 ? 1 : steps > 7 ? 7 : static_cast<int>(steps);
    }
    if (utf8)
      line += kRampUtf8[level];
    else
      line += kRampAscii[level];
  }
  return line;
}

// The room of the last traffic's column, and what it says of an area.
constexpr std::size_t kLastDayWidth = 12;
constexpr char kBefore[] = "before ";

std::string LastDay(const AreaTraffic& a) {
  if (a.lastTrafficDay != kNoDay) return DayText(a.lastTrafficDay);
  return a.lastTrafficBefore == kNoDay ? "none" : kBefore + DayText(a.lastTrafficBefore);
}

// The columns a terminal gives a character: two for the wide East Asian ranges, none for a
// combining mark.
int ColumnsOf(char32_t cp) {
  if (cp == kNotUtf8) return 1;
  if ((cp >= 0x300 && cp <= 0x36F) || (cp >= 0x200B && cp <= 0x200F)) return 0;
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
      (cp >= 0x20000 && cp <= 0x3FFFD))
    return 2;
  return 1;
}

}  // namespace

std::string ShownText(std::string_view text, bool utf8) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = NextUtf8(text, &at);
    int byte = cp < 0x20 || cp == 0x7F ? static_cast<int>(cp) : -1;
    if (cp == kNotUtf8 || (cp >= 0x80 && cp < 0xA0)) {
      out += '?';
      continue;
    }
    if (byte >= 0) cp = Cp437CodePoint(static_cast<unsigned char>(byte));
    if (utf8) {
      AppendUtf8(cp, &out);
      continue;
    }
    byte = Cp437ByteOf(cp);
    out += byte < 0 ? '?' : Cp437Ascii(static_cast<unsigned char>(byte));
  }
  return out;
}

std::string Cp437Bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t cp = NextUtf8(text, &at);
    const int byte = cp == kNotUtf8 ? -1 : Cp437ByteOf(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string PeriodWords(int days) {
  return days == 1 ? "the last day" : "the last " + NumberText(days) + " days";
}

std::string HistorySince(const TrafficSummary& s) {
  return HistoryIsYoung(s) ? "(history since " + DayText(s.firstRecordDay) + ")" : "";
}

std::string PeriodLine(const TrafficSummary& s) {
  std::string line = "Message traffic of " + PeriodWords(s.days);
  // The period's first day says little of a history that began later, and leaves no room.
  if (HistoryIsYoung(s)) return line + " to " + DayText(s.today) + " " + HistorySince(s);
  return line + ", " + (s.days == 1 ? "" : DayText(s.firstDay) + " to ") + DayText(s.today);
}

int ShownWidth(std::string_view text) {
  int width = 0;
  for (std::size_t at = 0; at < text.size();) width += ColumnsOf(NextUtf8(text, &at));
  return width;
}

std::string CutToWidth(std::string_view text, int width, bool utf8) {
  if (ShownWidth(text) <= width) return std::string(text);
  const std::string mark = utf8 ? "\u2026" : "...";
  const int room = width - ShownWidth(mark);
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const int columns = ColumnsOf(NextUtf8(text, &at));
    if (used + columns > room) break;
    used += columns;
    out.append(text.substr(from, at - from));
  }
  return room < 0 ? mark.substr(0, static_cast<std::size_t>(std::max(width, 0))) : out + mark;
}

std::string TrafficText(const TrafficSummary& s, bool utf8) {
  std::string out = PeriodLine(s) + "\n";
  if (s.areas.empty()) return out + "No area has a record in " + PeriodWords(s.days) + ".\n";
  const std::size_t spark = static_cast<std::size_t>(BucketCount(s));
  const std::string sparkHead =
      s.bucketDays == 1 ? "Days" : NumberText(s.bucketDays) + " days each";
  const std::size_t sparkWidth = std::max(spark, sparkHead.size());
  // Wider only for a last traffic older than what was read.
  std::size_t lastWidth = kLastDayWidth;
  for (const AreaTraffic& a : s.areas) lastWidth = std::max(lastWidth, LastDay(a).size());
  // Room for every line, a sparkline cell taking up to three bytes and a name perhaps twice
  // (its row and the quiet ones' list), so the text of a large board is grown once.
  std::size_t room = 4 * kTableWidth;
  for (const AreaTraffic& a : s.areas)
    room += 48 + lastWidth + 3 * sparkWidth + 2 * a.description.size();
  out.reserve(room);
  out += "Messages  Per day   Share  Last traffic" +
         std::string(lastWidth - kLastDayWidth + 2, ' ') + sparkHead +
         std::string(sparkWidth - sparkHead.size(), ' ') + "  Area\n";
  const double days = std::max(CoveredDays(s), 1);
  const int covered = CoveredFrom(s) == kNoDay ? 0 : BucketOf(s, CoveredFrom(s));
  for (const AreaTraffic& a : s.areas) {
    const std::string share =
        s.total > 0
            ? Decimal(100.0 * static_cast<double>(a.messages) / static_cast<double>(s.total)) + "%"
            : "";
    std::string last = LastDay(a);
    last.resize(lastWidth, ' ');
    // A dead area's line would be flat: the word says it in the line's room.
    std::string spark = a.dead ? "dead" : Sparkline(a.buckets, utf8, covered);
    spark += std::string(sparkWidth - static_cast<std::size_t>(ShownWidth(spark)), ' ');
    const std::string row = RightAligned(NumberText(a.messages), 8) + " " +
                            RightAligned(Decimal(static_cast<double>(a.messages) / days), 8) + " " +
                            RightAligned(share, 7) + "  " + last + "  " + spark + "  ";
    const int room = kTableWidth - ShownWidth(row);
    out += row + CutToWidth(ShownText(a.description, utf8), room, utf8) + "\n";
  }
  const int64_t areas = static_cast<int64_t>(s.areas.size());
  out += RightAligned(NumberText(s.total), 8) + " " +
         RightAligned(Decimal(static_cast<double>(s.total) / days), 8) + "  in all, " +
         NumberText(areas) + (areas == 1 ? " area" : " areas") + "\n";
  // The quiet areas as a list wrapped at the table's width, a name too long for a line cut.
  std::string line = "No traffic in " + PeriodWords(s.days) + ":";
  bool first = true;
  for (const AreaTraffic& a : s.areas) {
    if (!a.dead) continue;
    const std::string lead = first ? " " : ", ";
    std::string name = ShownText(a.description, utf8);
    // Room for the name and the comma after it, should one follow.
    if (!first && ShownWidth(line) + ShownWidth(lead) + ShownWidth(name) + 1 > kTableWidth) {
      out += line + ",\n";
      line = " ";
    } else {
      line += lead;
    }
    line += CutToWidth(name, kTableWidth - 1 - ShownWidth(line), utf8);
    first = false;
  }
  if (!first) out += line + "\n";
  return out;
}

std::string SkippedText(const TrafficSummary& s, std::string_view historyName, bool utf8) {
  if (s.skippedCount == 0) return "";
  std::string out;
  const std::string name = ShownText(historyName, utf8);
  // Lines are counted from the first where the whole file was read, else from the last.
  for (const SkippedLine& line : s.skipped)
    out += "tabul: --history: line " +
           (line.line > 0 ? NumberText(line.line) + " of "
                          : NumberText(line.fromEnd) + " from the end of ") +
           name + " cannot be read and is skipped: " + line.why + "\n";
  if (s.skippedCount > static_cast<int64_t>(s.skipped.size()))
    out += "tabul: --history: " + NumberText(s.skippedCount) + " lines of " + name +
           (s.readWhole ? " are skipped in all\n" : " read are skipped in all\n");
  return out;
}
