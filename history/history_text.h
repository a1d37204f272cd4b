// The history's texts for the sysop: what `tabul --history` prints, and the history's own
// texts turned for standard output and for bulletins in code page 437.
#ifndef TABUL_HISTORY_HISTORY_TEXT_H_
#define TABUL_HISTORY_HISTORY_TEXT_H_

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

/// The standard output of `tabul --history`: one line per area (its messages in the period,
/// per day, its share of the total, its last day with traffic, a sparkline of the days or
/// weeks, its description, "dead" without traffic), then the totals and the areas without
/// traffic. UTF-8 with `utf8`, ASCII otherwise. Never fails.
std::string TrafficText(const TrafficSummary& summary, bool utf8);

/// The lines that tell which lines of `historyName` were skipped (the first few by number,
/// then how many in all), each ending in LF; empty when none were. Never fails.
std::string SkippedText(const TrafficSummary& summary, std::string_view historyName, bool utf8);

#endif  // TABUL_HISTORY_HISTORY_TEXT_H_
