// The period's page: one XHTML file with its style and its chart inside, nothing beside it.
#include <algorithm>
#include <cstdio>

#include "history/history_text.h"
#include "history/record.h"
#include "platform/core/utf16.h"
#include "report/weekly_bulletin.h"

namespace {

// The chart's drawing area inside its 640 x 240 view box.
constexpr double kLeft = 52, kRight = 630, kTop = 16, kBottom = 196;
// Day labels under the chart, at most this many.
constexpr int kDayLabels = 7;

// Markup escaped, and the characters XML forbids (U+FFFE, U+FFFF, surrogates, C0 but for tab
// and line ends) left out, so the page stays well-formed whatever the history holds.
std::string Escaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t cp = NextUtf8(text, &at);
    const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    if (!allowed) continue;
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.append(text.substr(from, at - from));
    }
  }
  return out;
}

// A history text as page text: safe characters, markup escaped.
std::string PageText(std::string_view text) {
  return Escaped(ShownText(text, true));
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Plural(int64_t n, const char* one, const char* many) {
  return NumberText(n) + " " + (n == 1 ? one : many);
}

const char kStyle[] =
    "body{font-family:system-ui,sans-serif;max-width:60em;margin:0 auto;padding:0.5em 1em;"
    "color:#111;background:#fff;line-height:1.4}"
    "h1{font-size:1.3em;margin:0.5em 0}h2{font-size:1.1em;margin:1.2em 0 0.4em}"
    "svg.chart{display:block;width:100%;height:auto;max-height:22em}"
    ".chart rect.day{fill:#2a6fb0}.chart .axis{stroke:#333;stroke-width:1}"
    ".chart .grid{stroke:#ccc;stroke-width:1}"
    ".chart text{font-size:12px;fill:#333;font-family:system-ui,sans-serif}"
    ".wrap{overflow-x:auto}table{border-collapse:collapse;width:100%}"
    "th,td{padding:0.25em 0.4em;text-align:left;border-bottom:1px solid #ddd;vertical-align:middle}"
    "td.n,th.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    "td.bar{width:35%;min-width:4em}td.bar span{display:block;height:0.8em;background:#2a6fb0}"
    "tr.dead td{color:#777}p.foot{color:#666;font-size:0.85em}"
    // On a phone the chart shrinks to half its size: its labels grow to stay readable.
    "@media (max-width:480px){body{padding:0.4em 0.6em}.chart text{font-size:20px}"
    "th,td{padding:0.2em 0.25em}td.bar{width:22%;min-width:2em}}";

std::string Chart(const TrafficSummary& s) {
  int64_t top = 0;
  for (int64_t v : s.dailyTotals) top = std::max(top, v);
  const int64_t scale = std::max<int64_t>(top, 1);
  const double slot = (kRight - kLeft) / s.days;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 640 240\" "
      "role=\"img\" aria-label=\"Messages per day\">\n";
  for (int64_t mark : {scale, scale / 2}) {
    if (mark <= 0 || (mark == scale / 2 && scale < 2)) continue;
    const double y = kBottom - (kBottom - kTop) * static_cast<double>(mark) / scale;
    svg += "<line class=\"grid\" x1=\"" + Number(kLeft) + "\" y1=\"" + Number(y) + "\" x2=\"" +
           Number(kRight) + "\" y2=\"" + Number(y) + "\"/>\n";
    svg += "<text x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(y + 4) +
           "\" text-anchor=\"end\">" + NumberText(mark) + "</text>\n";
  }
  svg += "<text x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(kBottom + 4) +
         "\" text-anchor=\"end\">0</text>\n";
  for (int i = 0; i < s.days; ++i) {
    const int64_t v = std::max<int64_t>(s.dailyTotals[static_cast<std::size_t>(i)], 0);
    const double h = (kBottom - kTop) * static_cast<double>(v) / scale;
    const double w = std::max(slot * 0.8, 0.2);
    svg += "<rect class=\"day\" x=\"" + Number(kLeft + slot * i + (slot - w) / 2) + "\" y=\"" +
           Number(kBottom - h) + "\" width=\"" + Number(w) + "\" height=\"" + Number(h) +
           "\"><title>" + DayText(s.firstDay + i) + ": " +
           Plural(s.dailyTotals[static_cast<std::size_t>(i)], "message", "messages") +
           "</title></rect>\n";
  }
  const int step = std::max(1, (s.days + kDayLabels - 1) / kDayLabels);
  for (int i = s.days - 1; i >= 0; i -= step) {
    const double x = kLeft + slot * (i + 0.5);
    svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(kBottom + 16) +
           "\" text-anchor=\"middle\">" + DayText(s.firstDay + i).substr(5) + "</text>\n";
  }
  svg += "<line class=\"axis\" x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kTop) + "\" x2=\"" +
         Number(kLeft) + "\" y2=\"" + Number(kBottom) + "\"/>\n";
  svg += "<line class=\"axis\" x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kBottom) + "\" x2=\"" +
         Number(kRight) + "\" y2=\"" + Number(kBottom) + "\"/>\n";
  svg += "<text x=\"14\" y=\"" + Number((kTop + kBottom) / 2) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " + Number((kTop + kBottom) / 2) +
         ")\">Messages</text>\n";
  svg += "<text x=\"" + Number((kLeft + kRight) / 2) +
         "\" y=\"234\" text-anchor=\"middle\">Day (month-day)</text>\n";
  return svg + "</svg>\n";
}

std::string AreaTable(const TrafficSummary& s) {
  int64_t top = 0;
  for (const AreaTraffic& a : s.areas) top = std::max(top, a.messages);
  std::string table =
      "<div class=\"wrap\"><table>\n<thead><tr><th>Area</th><th class=\"n\">Messages</th>"
      "<th class=\"n\">Share</th><th>Traffic</th></tr></thead>\n<tbody>\n";
  for (const AreaTraffic& a : s.areas) {
    const double width =
        top > 0 ? 100.0 * static_cast<double>(std::max<int64_t>(a.messages, 0)) / top : 0;
    const std::string share =
        s.total > 0 ? Number(100.0 * static_cast<double>(a.messages) / s.total) + "%" : "";
    table += std::string("<tr class=\"area") + (a.dead ? " dead" : "") + "\"><td>" +
             PageText(a.description) + "</td><td class=\"n\">" + NumberText(a.messages) +
             "</td><td class=\"n\">" + share +
             "</td><td class=\"bar\"><span style=\"width:" + Number(width) +
             "%\"></span></td></tr>\n";
  }
  return table + "</tbody>\n</table></div>\n";
}

}  // namespace

std::string HistoryPage(const TrafficSummary& s, const Text<80>& title) {
  const std::string heading = PageText(GlyphsAsUtf8(title));
  const int64_t areas = static_cast<int64_t>(s.areas.size());
  std::string page =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>" +
      heading + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + heading +
      "</h1>\n<p>" + Plural(s.total, "message", "messages") + " in " +
      Plural(areas, "area", "areas") + ", " + Number(static_cast<double>(s.total) / s.days) +
      " a day, " + DayText(s.firstDay) + " to " + DayText(s.today) + ".</p>\n";
  page += Chart(s);
  page += "<h2>Areas</h2>\n" + AreaTable(s);
  std::string dead;
  for (const AreaTraffic& a : s.areas)
    if (a.dead) dead += (dead.empty() ? "" : ", ") + PageText(a.description);
  page += "<h2>Without traffic in " + PeriodWords(s.days) + "</h2>\n<p class=\"dead\">" +
          (dead.empty() ? "Every area had traffic." : dead) + "</p>\n";
  page +=
      "<p class=\"foot\">Counted by TaBuL from the board's traffic history.</p>\n"
      "</body>\n</html>\n";
  return page;
}
