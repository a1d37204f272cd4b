// The history's page for the callers: one self-contained XHTML file (inline style, an SVG
// chart, no script), laid out to fit any width from a phone's to a desktop's.
#ifndef TABUL_REPORT_HISTORY_PAGE_H_
#define TABUL_REPORT_HISTORY_PAGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "history/traffic.h"

/// The values of an axis that reaches `top`: 0, then steps of 1, 2 or 5 times a power of ten,
/// the fewest that keep to 5 steps, up to the first at or above `top`. {0, 1} for a `top` of 1
/// or less. Never fails.
std::vector<int64_t> RoundTicks(int64_t top);

/// `n` with a comma between each group of three digits ("-12,345"). Never fails.
std::string GroupedNumber(int64_t n);

/// The page (well-formed XHTML, every text escaped as it is written): the period as its
/// title, a summary line (ending "(history since YYYY-MM-DD)" for a history begun within the
/// period), a bar chart of the daily totals on round ticks with a tooltip per day, the areas
/// as a table with a bar each, and the dead areas; a period without records says so in one
/// line. Dates in ISO form, counts with thousands separators, a dark scheme for a browser
/// that asks for one. Never fails.
std::string HistoryPage(const TrafficSummary& summary);

#endif  // TABUL_REPORT_HISTORY_PAGE_H_
