// The period's page: its layout, its chart, its numbers, through the escaping writer.
#include "report/history_page.h"

#include <algorithm>
#include <cstdio>

#include "history/record.h"
#include "platform/core/text.h"
#include "report/history_text.h"
#include "report/markup.h"

namespace {

// The chart is drawn in a view box as wide as the period and 100 high, stretched to the
// page's width; its labels are the page's own text beside it, so they keep their size and
// never overlap at any width.
constexpr double kChartHeight = 100;
// Periods up to this many days have a gap between their bars.
constexpr int kGappedDaysAtMost = 120;

// The buffer holds a sign, the 19 whole digits an int64 can reach and the few decimals asked for
// here. The decimal point comes from the C library's numeric locale, and the SVG and CSS numbers
// built from this need it to be a full stop.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// One decimal, its whole part grouped: "1,763.6".
std::string GroupedDecimal(double value) {
  const std::string text = Fixed(value, 1);
  // Without a full stop in the text, find gives npos and the minimum makes the whole text count as
  // the integer part.
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t first = text[0] == '-' ? 1 : 0;
  std::string out = text.substr(0, first);
  for (std::size_t i = first; i < point; ++i) {
    // Digits are counted back from the point: in 1763.6 the point is at 4, so the comma goes in
    // before index 1, three digits ahead of it.
    if (i > first && (point - i) % 3 == 0) out += ',';
    out += text[i];
  }
  return out + text.substr(point);
}

std::string Plural(int64_t n, const char* one, const char* many) {
  return GroupedNumber(n) + " " + (n == 1 ? one : many);
}

// A total of zero or less gives an empty cell, which also avoids dividing by zero. Each share is
// rounded by itself, so a column need not add up to 100: three areas with one message each show
// 33.3% three times.
std::string Share(const TrafficSummary& s, int64_t messages) {
  if (s.total <= 0) return "";
  return Fixed(100.0 * static_cast<double>(messages) / static_cast<double>(s.total), 1) + "%";
}

// Colours: text on its background at 4.5:1 or more in both schemes (tests/page_check.py reads
// them from here). Sizes in em, so the page follows the reader's font size.
const char kStyle[] =
    "body{font-family:system-ui,sans-serif;max-width:60em;margin:0 auto;padding:0.5em 1em;"
    "color:#111111;background:#ffffff;line-height:1.4;overflow-wrap:break-word}"
    ".date{white-space:nowrap}"
    "h1{font-size:1.3em;margin:0.5em 0}h2{font-size:1.1em;margin:1.2em 0 0.4em}"
    "figure{margin:1em 0}figcaption{font-size:0.9em;margin-bottom:0.6em}"
    ".plot{display:grid;grid-template-columns:auto minmax(0,1fr);column-gap:0.4em}"
    ".ticks{position:relative;font-size:0.8em;color:#333333}"
    ".ticks span{position:absolute;right:0;line-height:1;transform:translateY(50%);"
    "white-space:nowrap}"
    "svg.bars{display:block;width:100%;height:12em}"
    ".bars .bar{fill:#2a6fb0}.bars .slot{fill:transparent}.bars .early{fill:#eeeeee}"
    ".bars .grid{stroke:#cccccc;stroke-width:1}.bars .axis{stroke:#333333;stroke-width:1}"
    ".dates{grid-column:2;display:flex;justify-content:space-between;gap:0.5em;"
    "font-size:0.8em;color:#333333;margin-top:0.3em;white-space:nowrap}"
    ".dates.one{justify-content:center}.dates .middle{display:none}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:0.25em 0.4em;text-align:left;border-bottom:1px solid #dddddd;"
    "vertical-align:middle}"
    "td.name{overflow-wrap:anywhere}"
    "td.n,th.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    "td.bar{width:30%;min-width:2em}td.bar span{display:block;height:0.8em;background:#2a6fb0}"
    "tr.dead td{color:#595959}p.foot{color:#595959;font-size:0.85em}"
    "@media (min-width:34em){.dates .middle{display:inline}}"
    // On a phone the bars leave the table to the names: the share says as much.
    "@media (max-width:30em){body{padding:0.4em 0.5em}th,td{padding:0.2em 0.25em}"
    "th.bar,td.bar{display:none}}"
    "@media (prefers-color-scheme:dark){body{color:#e8e8e8;background:#121212}"
    ".ticks,.dates{color:#c8c8c8}.bars .bar,td.bar span{fill:#5aa0e0;background:#5aa0e0}"
    ".bars .grid{stroke:#3a3a3a}.bars .axis{stroke:#c8c8c8}.bars .early{fill:#262626}"
    "th,td{border-bottom-color:#333333}"
    "tr.dead td{color:#a6a6a6}p.foot{color:#a6a6a6}}";

// The position of `value` on an axis from 0 to `top`, as a percentage of its height.
std::string Percent(int64_t value, int64_t top) {
  // `top` must not be 0. The caller passes the last of RoundTicks, which is at least 1. For
  // example, 50 on an axis to 200 gives 25.00%.
  return Fixed(100.0 * static_cast<double>(value) / static_cast<double>(top), 2) + "%";
}

// Labels, grid lines and bars all share one scale, from 0 to the last round tick at or above the
// busiest day, so a change to `top` has to reach all three. The labels are HTML placed by
// percentage, while lines and bars are SVG placed in view box units. `dailyTotals` must hold at
// least `days` entries, because the bar loop indexes it by day without a check.
void Chart(Markup* m, const TrafficSummary& s) {
  // Starting from 0 keeps negative days from lowering the scale; a period with no traffic gets the
  // ticks 0 and 1.
  int64_t busiest = 0;
  for (int64_t v : s.dailyTotals) busiest = std::max(busiest, v);
  const std::vector<int64_t> ticks = RoundTicks(busiest);
  const int64_t top = ticks.back();
  std::size_t widest = 0;
  for (int64_t t : ticks) widest = std::max(widest, GroupedNumber(t).size());
  const int64_t coveredFrom = CoveredFrom(s);

  MarkupOpen(m, "figure", {{"class", "chart"}});
  MarkupElement(m, "figcaption", {}, "Messages a day");
  MarkupLine(m);
  MarkupOpen(m, "div", {{"class", "plot"}});
  // The labels are positioned absolutely and so give their column no width. It is reserved here in
  // characters of the longest label: 5ch for "1,000".
  const std::string tickWidth = "width:" + NumberText(static_cast<int64_t>(widest)) + "ch";
  MarkupOpen(m, "div", {{"class", "ticks"}, {"style", tickWidth}, {"aria-hidden", "true"}});
  for (int64_t t : ticks) {
    const std::string at = "bottom:" + Percent(t, top);
    MarkupElement(m, "span", {{"style", at}}, GroupedNumber(t));
  }
  MarkupClose(m);
  MarkupLine(m);
  // One unit across is one day, so a day's index is also its x position: 30 days give "0 0 30
  // 100".
  const std::string box = "0 0 " + NumberText(s.days) + " " + Fixed(kChartHeight, 0);
  MarkupOpen(
      m, "svg",
      {{"xmlns", "http://www.w3.org/2000/svg"},
       {"class", "bars"},
       {"viewBox", box},
       {"preserveAspectRatio", "none"},
       {"role", "img"},
       {"aria-label", "Messages a day, " + DayText(s.firstDay) + " to " + DayText(s.today)}});
  MarkupLine(m);
  const std::string right = NumberText(s.days);
  // The days before the history began are shaded: no record is not no traffic.
  if (coveredFrom != kNoDay && coveredFrom > s.firstDay) {
    // Drawn before the grid and the bars, because SVG paints in document order and the shade would
    // otherwise cover them.
    MarkupEmpty(m, "rect",
                {{"class", "early"},
                 {"x", "0"},
                 {"y", "0"},
                 {"width", NumberText(coveredFrom - s.firstDay)},
                 {"height", "100"}});
    MarkupLine(m);
  }
  for (int64_t t : ticks) {
    // SVG's y grows downwards, so the value is turned over: tick 50 of 200 lies at 75 and tick 0
    // at 100. The stroke is kept from scaling because the box is stretched unevenly, which would
    // make the lines uneven too.
    const std::string y = Fixed(kChartHeight * (1 - static_cast<double>(t) / top), 2);
    MarkupEmpty(m, "line",
                {{"class", t == 0 ? "axis" : "grid"},
                 {"x1", "0"},
                 {"y1", y},
                 {"x2", right},
                 {"y2", y},
                 {"vector-effect", "non-scaling-stroke"}});
    MarkupLine(m);
  }
  // Bars a pixel wide or less would shimmer with gaps between them: a long period has none.
  const double gap = s.days > kGappedDaysAtMost ? 0 : 0.1;
  for (int i = 0; i < s.days; ++i) {
    const int64_t day = s.firstDay + i;
    const int64_t v = s.dailyTotals[static_cast<std::size_t>(i)];
    // A zero before the covered days means no record, so its title says that instead of "0
    // messages". With kNoDay no day is covered.
    const bool covered = coveredFrom != kNoDay && day >= coveredFrom;
    MarkupOpen(m, "g", {{"class", "day"}});
    MarkupElement(m, "title", {},
                  DayText(day) + ": " +
                      (covered ? Plural(v, "message", "messages") : "before the history began"));
    const std::string x = NumberText(i);
    // The transparent slot fills the day's whole height, so the title shows when the pointer is
    // anywhere in the column, even on a day without a bar.
    MarkupEmpty(m, "rect",
                {{"class", "slot"}, {"x", x}, {"y", "0"}, {"width", "1"}, {"height", "100"}});
    // A negative total counts as 0 and gets no bar. With `top` 200, a day of 50 is 25 high and
    // starts at y 75, so that it stands on the axis.
    const double h = kChartHeight * static_cast<double>(std::max<int64_t>(v, 0)) / top;
    if (h > 0) {
      // The gap is taken from both sides: day index 3 starts at 3.10 and is 0.80 wide, leaving 0.2
      // before the next bar. Without a gap the bars touch.
      MarkupEmpty(m, "rect",
                  {{"class", "bar"},
                   {"x", Fixed(i + gap, 2)},
                   {"y", Fixed(kChartHeight - h, 3)},
                   {"width", Fixed(1 - 2 * gap, 2)},
                   {"height", Fixed(h, 3)}});
    }
    MarkupClose(m);
    MarkupLine(m);
  }
  MarkupClose(m);  // svg
  MarkupLine(m);
  MarkupOpen(m, "div", {{"class", s.days == 1 ? "dates one" : "dates"}});
  MarkupElement(m, "span", {}, DayText(s.firstDay));
  // Two days need no middle date, as firstDay + 2 / 2 is already the second day. For 30 days it is
  // firstDay + 15.
  if (s.days >= 3)
    MarkupElement(m, "span", {{"class", "middle"}}, DayText(s.firstDay + s.days / 2));
  if (s.days > 1) MarkupElement(m, "span", {}, DayText(s.today));
  MarkupClose(m);
  MarkupClose(m);  // plot
  MarkupClose(m);  // figure
  MarkupLine(m);
}

// "FIRST to LAST", each date kept on one line.
void Period(Markup* m, const TrafficSummary& s) {
  if (s.days > 1) {
    MarkupElement(m, "span", {{"class", "date"}}, DayText(s.firstDay));
    MarkupText(m, " to ");
  }
  MarkupElement(m, "span", {{"class", "date"}}, DayText(s.today));
}

// The bars are scaled to the busiest area, while the Share column is of the total. Areas of 60, 30
// and 10 messages show shares of 60.0%, 30.0% and 10.0% but bars of 100.0%, 50.0% and 16.7%, so
// the longest bar fills its cell.
void AreaTable(Markup* m, const TrafficSummary& s) {
  int64_t top = 0;
  for (const AreaTraffic& a : s.areas) top = std::max(top, a.messages);
  MarkupElement(m, "h2", {}, "Areas");
  MarkupLine(m);
  MarkupOpen(m, "table");
  MarkupOpen(m, "thead");
  MarkupOpen(m, "tr");
  MarkupElement(m, "th", {}, "Area");
  MarkupElement(m, "th", {{"class", "n"}}, "Messages");
  MarkupElement(m, "th", {{"class", "n"}}, "Share");
  MarkupElement(m, "th", {{"class", "bar"}}, "Traffic");
  MarkupClose(m);
  MarkupClose(m);
  MarkupLine(m);
  MarkupOpen(m, "tbody");
  MarkupLine(m);
  for (const AreaTraffic& a : s.areas) {
    // When no area has a positive count, `top` stays 0 and the bars get width 0 instead of a
    // division by zero; a negative count is drawn as 0 as well.
    const double width =
        top > 0 ? 100.0 * static_cast<double>(std::max<int64_t>(a.messages, 0)) / top : 0;
    MarkupOpen(m, "tr", {{"class", a.dead ? "area dead" : "area"}});
    MarkupElement(m, "td", {{"class", "name"}}, ShownText(a.description, true));
    MarkupElement(m, "td", {{"class", "n"}}, GroupedNumber(a.messages));
    MarkupElement(m, "td", {{"class", "n"}}, Share(s, a.messages));
    MarkupOpen(m, "td", {{"class", "bar"}});
    const std::string bar = "width:" + Fixed(width, 1) + "%";
    MarkupElement(m, "span", {{"style", bar}}, "");
    MarkupClose(m);
    MarkupClose(m);
    MarkupLine(m);
  }
  MarkupClose(m);
  MarkupClose(m);
  MarkupLine(m);
}

}  // namespace

// Takes the smallest step of 1, 2 or 5 times a power of ten that covers `top` in at most five
// steps, then lists its multiples from 0. For 130, step 20 would need 7 steps and 50 needs 3, so
// the ticks are 0, 50, 100 and 150. The list has at most six ticks and ends at or above `top`,
// except near the int64 limit, where it ends at the last multiple that fits.
std::vector<int64_t> RoundTicks(int64_t top) {
  if (top <= 1) return {0, 1};
  int64_t step = 1;
  for (int64_t power = 1;; power *= 10) {
    bool found = false;
    for (int64_t k : {1, 2, 5}) {
      step = k * power;
      // This is the division rounded up, written without adding to `top`, which could overflow.
      if (top / step + (top % step != 0) <= 5) {
        found = true;
        break;
      }
    }
    // 2 x 10^18 reaches any top: no power beyond is needed, nor would fit.
    if (found || power > INT64_MAX / 10) break;
  }
  std::vector<int64_t> ticks;
  for (int64_t t = 0;; t += step) {
    ticks.push_back(t);
    // The second test ends the list before `t += step` could overflow.
    if (t >= top || t > INT64_MAX - step) break;
  }
  return ticks;
}

// Commas are placed by the digits left to the right: 1234567 gets them before indexes 1 and 4,
// giving 1,234,567. Working on the text means the lowest int64 never has to be negated, which
// would overflow.
std::string GroupedNumber(int64_t n) {
  const std::string digits = NumberText(n);
  const std::size_t first = n < 0 ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (i > first && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Builds the whole page in the one string of `m`. MarkupClose takes no name, so every open must be
// matched in order; body and html are left open until MarkupCloseAll at the end. The footer stands
// outside the branch and closes both kinds of page.
std::string HistoryPage(const TrafficSummary& s) {
  const std::string heading = "Message Traffic Report of " + PeriodWords(s.days);
  Markup m;
  m.out = "<!DOCTYPE html>\n";
  MarkupOpen(&m, "html", {{"xmlns", "http://www.w3.org/1999/xhtml"}, {"lang", "en"}});
  MarkupLine(&m);
  MarkupOpen(&m, "head");
  MarkupLine(&m);
  MarkupEmpty(&m, "meta", {{"charset", "utf-8"}});
  MarkupLine(&m);
  MarkupEmpty(&m, "meta",
              {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  MarkupLine(&m);
  MarkupElement(&m, "title", {}, heading + ", " + DayText(s.today));
  MarkupLine(&m);
  MarkupStyle(&m, kStyle);
  MarkupLine(&m);
  MarkupClose(&m);
  MarkupLine(&m);
  MarkupOpen(&m, "body");
  MarkupLine(&m);
  MarkupElement(&m, "h1", {}, heading);
  MarkupLine(&m);
  MarkupOpen(&m, "p", {{"class", "summary"}});
  // Without areas the page is one sentence and the footer; the chart and the table are left out.
  if (s.areas.empty()) {
    MarkupText(&m, "No area has a record in " + PeriodWords(s.days) + ", ");
    Period(&m, s);
    MarkupText(&m, ".");
    MarkupClose(&m);
    MarkupLine(&m);
  } else {
    const int64_t areas = static_cast<int64_t>(s.areas.size());
    // The average divides by CoveredDays, not by the period's length, and by at least 1 so that it
    // never divides by zero.
    const double days = std::max(CoveredDays(s), 1);
    MarkupText(&m, Plural(s.total, "message", "messages") + " in " +
                       Plural(areas, "area", "areas") + ", " +
                       GroupedDecimal(static_cast<double>(s.total) / days) + " a day, ");
    Period(&m, s);
    if (HistoryIsYoung(s)) {
      MarkupText(&m, " (history since ");
      MarkupElement(&m, "span", {{"class", "date"}}, DayText(s.firstRecordDay));
      MarkupText(&m, ")");
    }
    MarkupClose(&m);
    MarkupLine(&m);
    Chart(&m, s);
    AreaTable(&m, s);
    std::string dead;
    // Names are joined in the table's order. These areas keep their table rows too; the heading
    // and list appear only when there is at least one.
    for (const AreaTraffic& a : s.areas)
      if (a.dead) dead += (dead.empty() ? "" : ", ") + ShownText(a.description, true);
    if (!dead.empty()) {
      MarkupElement(&m, "h2", {}, "Without traffic in " + PeriodWords(s.days));
      MarkupLine(&m);
      MarkupElement(&m, "p", {{"class", "dead"}}, dead);
      MarkupLine(&m);
    }
  }
  MarkupElement(&m, "p", {{"class", "foot"}}, "Counted by TaBuL from the board's traffic history.");
  MarkupLine(&m);
  MarkupCloseAll(&m);
  MarkupLine(&m);
  return m.out;
}
