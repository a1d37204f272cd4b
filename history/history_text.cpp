// The sysop's view of the history: the traffic table, the sparklines, safe characters.
#include "history/history_text.h"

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
// Indexed by the same level, 0 to 7, as kRampUtf8, so both need eight steps, lowest first.
constexpr char kRampAscii[] = "_.:-=+*#";

std::string Decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Pads by bytes, which equal columns only for ASCII. Longer text comes back whole and pushes the
// rest of its row to the right.
std::string RightAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Each line is scaled to its own busiest bucket, so equal heights in two areas do not mean equal
// traffic.
std::string Sparkline(const std::vector<int64_t>& buckets, bool utf8) {
  int64_t top = 0;
  // With `top` starting at 0, empty or all-zero buckets leave it 0, and no division by it takes
  // place below.
  for (int64_t v : buckets) top = std::max(top, v);
  std::string line;
  for (int64_t v : buckets) {
    // Any traffic shows at least one step above none; the busiest bucket is full. Reckoned
    // in floating point and clamped, so no sum can step outside the ramp.
    int level = 0;
    if (v > 0 && top > 0) {
      // With a top of 100, 1 message gives ceil(0.07) = 1, 50 give ceil(3.5) = 4 and 100 give 7.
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

std::string LastDay(int64_t day) {
  return day == kNoDay ? "none" : DayText(day);
}

}  // namespace

std::string ShownText(std::string_view text, bool utf8) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = NextUtf8(text, &at);
    // C0 and DEL have the same number as code point and as byte; -1 marks every other character.
    int byte = cp < 0x20 || cp == 0x7F ? static_cast<int>(cp) : -1;
    if (cp == kNotUtf8 || (cp >= 0x80 && cp < 0xA0)) {
      out += '?';
      continue;
    }
    // From here a control character is its glyph, so an LF in a description cannot break a table
    // row in two.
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
  // Each character read adds one byte, and UTF-8 takes at least one for it, so this is room
  // enough.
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

std::string TrafficText(const TrafficSummary& s, bool utf8) {
  std::string out = "Message traffic of " + PeriodWords(s.days) + ", " +
                    (s.days == 1 ? "" : DayText(s.firstDay) + " to ") + DayText(s.today) + "\n";
  const std::size_t spark = static_cast<std::size_t>(BucketCount(s));
  const std::string sparkHead = s.weekly ? "Weeks" : "Days";
  // Counted in buckets, not bytes, as a UTF-8 ramp glyph takes three bytes. One bucket under
  // "Days" gives a width of 4, and each row adds 3 spaces.
  const std::size_t sparkWidth = std::max(spark, sparkHead.size());
  // The heading's spacing matches the widths 8, 8, 7 and 12 used in the rows below; change them
  // together.
  out += "Messages  Per day   Share  Last traffic  " + sparkHead +
         std::string(sparkWidth - sparkHead.size(), ' ') + "  Area\n";
  const double days = s.days;
  for (const AreaTraffic& a : s.areas) {
    // Left blank when the total is 0, which would otherwise be divided by; 1 message of 3 gives
    // "33.3%".
    const std::string share =
        s.total > 0
            ? Decimal(100.0 * static_cast<double>(a.messages) / static_cast<double>(s.total)) + "%"
            : "";
    std::string last = LastDay(a.lastTrafficDay);
    // Fills up to the 12 columns of "Last traffic"; a longer text would be cut.
    last.resize(12, ' ');
    out += RightAligned(NumberText(a.messages), 8) + " " +
           RightAligned(Decimal(static_cast<double>(a.messages) / days), 8) + " " +
           RightAligned(share, 7) + "  " + last + "  " + Sparkline(a.buckets, utf8) +
           std::string(sparkWidth - spark, ' ') + "  " + ShownText(a.description, utf8) +
           (a.dead ? "  dead" : "") + "\n";
  }
  if (s.areas.empty()) out += "No area has a record in " + PeriodWords(s.days) + ".\n";
  const int64_t areas = static_cast<int64_t>(s.areas.size());
  // The same widths as in the rows put the totals under "Messages" and "Per day".
  out += RightAligned(NumberText(s.total), 8) + " " +
         RightAligned(Decimal(static_cast<double>(s.total) / days), 8) + "  in all, " +
         NumberText(areas) + (areas == 1 ? " area" : " areas") + "\n";
  std::vector<std::string> dead;
  for (const AreaTraffic& a : s.areas)
    if (a.dead) dead.push_back(ShownText(a.description, utf8));
  if (dead.empty()) return out;
  out += "No traffic in " + PeriodWords(s.days) + ":";
  for (std::size_t i = 0; i < dead.size(); ++i) out += (i == 0 ? " " : ", ") + dead[i];
  return out + "\n";
}

std::string SkippedText(const TrafficSummary& s, std::string_view historyName, bool utf8) {
  if (s.skippedCount == 0) return "";
  std::string out;
  const std::string name = ShownText(historyName, utf8);
  for (const SkippedLine& line : s.skipped)
    out += "tabul: --history: line " + NumberText(line.line) + " of " + name +
           " cannot be read and is skipped: " + line.why + "\n";
  // Only when the list holds fewer lines than were skipped: 12 skipped with 5 listed adds this
  // line, 3 with 3 listed does not.
  if (s.skippedCount > static_cast<int64_t>(s.skipped.size()))
    out += "tabul: --history: " + NumberText(s.skippedCount) + " lines of " + name +
           " are skipped in all\n";
  return out;
}
