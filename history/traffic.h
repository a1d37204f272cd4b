// The traffic a history adds up to over a period of days ending today.
//
// An area is its folder, compared case-blind, shown under its latest description. A record's
// traffic is its messages, less those of the same area's previous record when both count from
// the same marker (a second AFTERMAIL after one BEFOREMAIL, or a night without BEFOREMAIL,
// counts only what came since); that previous record may lie before the period. A run is a
// block of consecutive records with the same time.
#ifndef TABUL_HISTORY_TRAFFIC_H_
#define TABUL_HISTORY_TRAFFIC_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The sparkline's cells at most: a longer period puts several days in a cell.
constexpr int kSparkCells = 15;
/// The longest period.
constexpr int kLongestPeriod = 3660;
/// Unreadable lines told by their numbers; the rest are counted only.
constexpr int kSkippedLinesShown = 5;

/// No day: an area that never had traffic.
constexpr int64_t kNoDay = INT64_MIN;

/// One area of the period.
struct AreaTraffic {
  std::string path;         ///< as its latest record gives it (UTF-8, as the history holds it)
  std::string description;  ///< its latest description
  int64_t messages = 0;     ///< its traffic in the period
  int64_t lastTrafficDay = kNoDay;  ///< the latest day of the history with traffic other than 0
  std::vector<int64_t> buckets;     ///< traffic per cell of TrafficSummary::bucketDays days
  bool dead = false;                ///< no traffic in a period the history covers whole
};

/// A line of the history that was skipped.
struct SkippedLine {
  int64_t line = 0;
  std::string why;
};

/// What the history adds up to.
struct TrafficSummary {
  int days = 0;                     ///< the period's length
  int64_t firstDay = 0, today = 0;  ///< the period, as DayNumber counts
  int bucketDays = 1;  ///< days per bucket, the last ending today, the oldest maybe short
  std::vector<AreaTraffic> areas;    ///< every area with a record in the period, in order
  std::vector<int64_t> dailyTotals;  ///< the traffic of each day of the period, oldest first
  int64_t total = 0;
  int64_t records = 0;  ///< readable records in the whole history
  int64_t firstRecordDay = kNoDay, lastRecordDay = kNoDay;
  std::vector<SkippedLine> skipped;  ///< the first kSkippedLinesShown skipped lines
  int64_t skippedCount = 0;
  int64_t futureCount = 0;  ///< of the skipped lines, records dated after today
};

/// Reads the history `name` (a DOS or host path) for the `days` days ending on `today`
/// (DayNumber); a record dated after `today` is skipped. The areas come in the order of the latest
/// run, then the other areas with a record in the period, the most recently seen first. Fails with
/// the DOS error of an open or a read that fails (as OpenForBlocks, platform/dosfs/whole_lines.h);
/// unreadable lines are skipped and counted, never guessed.
int SummariseHistory(std::string_view name, int days, int64_t today, TrafficSummary* summary);

/// The history's records, their first and last day and the lines skipped (records dated after
/// `today` among them), without a period. Fails as SummariseHistory.
int SurveyHistory(std::string_view name, int64_t today, TrafficSummary* summary);

/// The first day of the period that the history covers: its first record's day, or the
/// period's first day when the history began before; kNoDay without a record on or before
/// today. Never fails.
int64_t CoveredFrom(const TrafficSummary& summary);
/// How many days of the period the history covers, from CoveredFrom to today (0 for none).
/// Never fails.
int CoveredDays(const TrafficSummary& summary);
/// True when the history began after the period's first day. Never fails.
bool HistoryIsYoung(const TrafficSummary& summary);

/// The bucket `day` falls into, for a period summarised as `summary` says. Never fails.
int BucketOf(const TrafficSummary& summary, int64_t day);
/// How many buckets a period has. Never fails.
int BucketCount(const TrafficSummary& summary);

#endif  // TABUL_HISTORY_TRAFFIC_H_
