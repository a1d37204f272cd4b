// The traffic a history adds up to over a period of days ending today.
//
// An area is its folder, compared case-blind, shown under its latest description. A record's
// traffic is its messages, less those of the same area's previous record when both count from
// the same marker (a second AFTERMAIL after one BEFOREMAIL, or a night without BEFOREMAIL,
// counts only what came since); that previous record may lie before the period. A run is a
// block of consecutive records with the same time.
//
// The history is read from its end, and only as far back as the period and its rules need:
// to each listed area's record before the period and its last day with traffic, at most a
// year before the period (kLookBackDays); an area's previous record beyond that counts as
// none, and its last traffic is then "before" that day. The days alone are checked on back to
// that bound and the night before the first past it; where they are not in order (a hand
// edit) the whole file is read.
#ifndef TABUL_HISTORY_TRAFFIC_H_
#define TABUL_HISTORY_TRAFFIC_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/reader.h"

/// The sparkline's cells at most: a longer period puts several days in a cell.
constexpr int kSparkCells = 15;
/// The longest period.
constexpr int kLongestPeriod = 3660;
/// Unreadable lines told by their numbers; the rest are counted only.
constexpr int kSkippedLinesShown = 5;
/// How far before the period's first day the reading goes for the rules at most.
constexpr int kLookBackDays = 365;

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
  /// Without lastTrafficDay: none since this day, the history read no further back.
  int64_t lastTrafficBefore = kNoDay;
};

/// A line of the history that was skipped.
struct SkippedLine {
  int64_t line = 0;     ///< counted from the first line; 0 where the file was not read whole
  int64_t fromEnd = 0;  ///< counted from the last line (1)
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
  int64_t records = 0;  ///< readable records among the lines read
  /// The first record's day; where the file was not read whole, a record's day before the
  /// period (the earliest read), enough to tell the history is older than the period.
  int64_t firstRecordDay = kNoDay;
  int64_t lastRecordDay = kNoDay;
  bool readWhole = false;            ///< the reading went back to the file's first line
  std::vector<SkippedLine> skipped;  ///< the first kSkippedLinesShown skipped lines read
  int64_t skippedCount = 0;          ///< of the lines read
  int64_t futureCount = 0;           ///< of the skipped lines, records dated after today
};

/// What the whole history holds, for --check.
struct HistorySurvey {
  int64_t records = 0;
  int64_t firstRecordDay = kNoDay, lastRecordDay = kNoDay;
  std::vector<SkippedLine> skipped;  ///< the first kSkippedLinesShown, both numbers known
  int64_t skippedCount = 0;
  int64_t futureCount = 0;  ///< of the skipped lines, records dated after today
};

/// How one area is being summed, its newest record first (its texts and sums apart, in
/// TrafficFold::traffic, so that they become the summary's without a copy).
struct AreaSum {
  bool inPeriod = false;
  bool hadTraffic = false;  ///< in the period
  bool pending = false;     ///< a record waits for its previous one to tell its traffic
  bool pendingInPeriod = false;
  bool inLatestRun = false;
  int64_t pendingFrom = 0, pendingMessages = 0, pendingDay = 0;
  int64_t placeInRun = 0;  ///< from the run's end: the largest is its first in the run
  int before = -1;         ///< the area whose record came before its newest one read
};

/// The state of the summing: the step (AddRecord) takes records newest first.
struct TrafficFold {
  TrafficSummary summary;
  bool bounded = true;  ///< stops when the rules are met; false: the whole file
  int64_t boundDay = 0;
  std::vector<AreaTraffic> traffic;  ///< each area's, in the order first read
  std::vector<AreaSum> areas;        ///< beside it
  std::vector<int> table;            ///< the areas by their folder's hash; -1 for none
  std::string latestRunTime;
  bool inLatestRun = true;
  int64_t runPlace = 0;
  int last = -1;  ///< the area of the record read last
  int64_t lastDay = INT64_MAX;
  bool passed = false;  ///< a record before the period was read
  int64_t open = 0;     ///< after passed: listed areas still in need of older records
};

/// What the fold needs after a step.
enum class FoldNeed { kMore, kDone, kWholeFile };

/// The fold for the `days` days ending on `today` (DayNumber); `bounded` false sums the whole
/// file. Never fails.
TrafficFold StartTraffic(int days, int64_t today, bool bounded);
/// Adds `record`, older than those added before: kDone once the rules are met, kWholeFile
/// when the days are out of order in a bounded fold (start again, not bounded). Never fails.
FoldNeed AddRecord(TrafficFold* fold, const ReadRecord& record);
/// Notes a line that was skipped. Never fails.
void AddSkipped(TrafficFold* fold, int64_t fromEnd, std::string_view why, bool future);
/// The summary, the areas in the order of the latest run, then the other areas with a record
/// in the period, the most recently seen first. `lines`: the file's lines when the reading
/// reached its start, or -1. Never fails.
TrafficSummary FinishTraffic(TrafficFold* fold, int64_t lines);

/// Reads the history `name` (a DOS or host path) for the `days` days ending on `today`
/// (DayNumber), from its end as far as the rules need; a record dated after `today` is
/// skipped. Fails with the DOS error of an open or a read that fails (as OpenHistoryToRead,
/// history_file.h); unreadable lines are skipped and counted, never guessed.
int SummariseHistory(std::string_view name, int days, int64_t today, TrafficSummary* summary);

/// The whole history's records, their first and last day and the lines skipped (records dated
/// after `today` among them). Fails as SummariseHistory.
int SurveyHistory(std::string_view name, int64_t today, HistorySurvey* survey);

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
