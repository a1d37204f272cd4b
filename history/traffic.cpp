// Adding up the history: each record's traffic, the areas of the period and their order.
#include "history/traffic.h"

#include <algorithm>
#include <unordered_map>

#include "history/reader.h"
#include "platform/core/dos_error.h"

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// `path` against an area's key, its folder in upper case (ASCII letters only, as DOS folds).
bool SameFolder(const std::string& key, std::string_view path) {
  if (key.size() != path.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (Upper(path[i]) != key[i]) return false;
  return true;
}

struct AreaState {
  std::string key;
  AreaTraffic traffic;
  bool inPeriod = false;
  bool hadTraffic = false;  // in the period
  bool counted = false;     // a previous record is known
  int64_t previousFrom = 0, previousMessages = 0;
  int64_t lastSeen = -1;             // the index of its latest record
  int64_t run = -1, placeInRun = 0;  // the latest run it is in, and its place there
  int next = -1;                     // the area whose record followed its latest one
};

struct Summing {
  TrafficSummary* summary;
  std::vector<AreaState> areas;
  std::unordered_map<std::string, int> byKey;
  std::string key;  // room for the folded folder of a record
  std::string runTime;
  int64_t run = -1, placeInRun = 0, index = 0;
  int previous = -1;
};

// The area of `path`: nights list their areas in the same order, so the area that followed
// the previous record's area last time is tried before the table.
int AreaOf(Summing* s, std::string_view path) {
  if (s->previous >= 0) {
    const int guess = s->areas[s->previous].next;
    if (guess >= 0 && SameFolder(s->areas[guess].key, path)) return guess;
  }
  s->key.resize(path.size());
  std::transform(path.begin(), path.end(), s->key.begin(), Upper);
  const auto [at, added] = s->byKey.try_emplace(s->key, static_cast<int>(s->areas.size()));
  if (added) {
    s->areas.emplace_back();
    s->areas.back().key = s->key;
  }
  return at->second;
}

void Add(Summing* s, const HistoryFields& f) {
  TrafficSummary* sum = s->summary;
  if (f.time != s->runTime) {
    s->runTime.assign(f.time);
    ++s->run;
    s->placeInRun = 0;
  }
  const int index = AreaOf(s, f.path);
  if (s->previous >= 0) s->areas[s->previous].next = index;
  s->previous = index;
  AreaState& a = s->areas[index];
  const int64_t traffic =
      f.messages - (a.counted && a.previousFrom == f.from ? a.previousMessages : 0);
  a.counted = true;
  a.previousFrom = f.from;
  a.previousMessages = f.messages;
  a.lastSeen = s->index++;
  if (a.run != s->run) {
    a.run = s->run;
    a.placeInRun = s->placeInRun++;
  }
  if (a.traffic.path != f.path) a.traffic.path.assign(f.path);
  if (a.traffic.description != f.area) a.traffic.description.assign(f.area);
  if (traffic != 0) a.traffic.lastTrafficDay = std::max(a.traffic.lastTrafficDay, f.day);
  ++sum->records;
  sum->firstRecordDay =
      sum->firstRecordDay == kNoDay ? f.day : std::min(sum->firstRecordDay, f.day);
  sum->lastRecordDay = std::max(sum->lastRecordDay, f.day);
  if (f.day < sum->firstDay || f.day > sum->today) return;
  if (!a.inPeriod) {
    a.inPeriod = true;
    a.traffic.buckets.assign(static_cast<std::size_t>(BucketCount(*sum)), 0);
  }
  a.traffic.messages += traffic;
  a.traffic.buckets[static_cast<std::size_t>(BucketOf(*sum, f.day))] += traffic;
  sum->dailyTotals[static_cast<std::size_t>(f.day - sum->firstDay)] += traffic;
  sum->total += traffic;
  if (traffic != 0) a.hadTraffic = true;
}

void Order(Summing* s) {
  std::vector<AreaState*> latest, others;
  // A history younger than the period cannot tell a quiet area from one not yet seen long.
  const bool whole = !HistoryIsYoung(*s->summary);
  for (AreaState& a : s->areas) {
    if (!a.inPeriod) continue;
    a.traffic.dead = whole && !a.hadTraffic;
    (a.run == s->run ? latest : others).push_back(&a);
  }
  std::sort(latest.begin(), latest.end(),
            [](const AreaState* x, const AreaState* y) { return x->placeInRun < y->placeInRun; });
  std::sort(others.begin(), others.end(),
            [](const AreaState* x, const AreaState* y) { return x->lastSeen > y->lastSeen; });
  for (auto* list : {&latest, &others})
    for (AreaState* a : *list) s->summary->areas.push_back(std::move(a->traffic));
}

}  // namespace

int64_t CoveredFrom(const TrafficSummary& summary) {
  if (summary.firstRecordDay == kNoDay || summary.firstRecordDay > summary.today) return kNoDay;
  return std::max(summary.firstRecordDay, summary.firstDay);
}

int CoveredDays(const TrafficSummary& summary) {
  const int64_t from = CoveredFrom(summary);
  return from == kNoDay ? 0 : static_cast<int>(summary.today - from + 1);
}

bool HistoryIsYoung(const TrafficSummary& summary) {
  return CoveredFrom(summary) != kNoDay && summary.firstRecordDay > summary.firstDay;
}

int BucketCount(const TrafficSummary& summary) {
  const int per = std::max(summary.bucketDays, 1);
  return (summary.days + per - 1) / per;
}

int BucketOf(const TrafficSummary& summary, int64_t day) {
  const int per = std::max(summary.bucketDays, 1);
  return BucketCount(summary) - 1 - static_cast<int>((summary.today - day) / per);
}

namespace {

int Summarise(std::string_view name, int days, int64_t today, int64_t latestDay,
              TrafficSummary* summary) {
  *summary = TrafficSummary{};
  summary->days = days;
  summary->today = today;
  summary->firstDay = today - days + 1;
  summary->bucketDays = (days + kSparkCells - 1) / kSparkCells;
  summary->dailyTotals.assign(static_cast<std::size_t>(days), 0);
  HistoryReader reader;
  if (int err = HistoryOpen(name, &reader)) return err;
  reader.latestDay = latestDay;
  Summing s{summary, {}, {}, {}, {}};
  HistoryFields fields;
  for (HistoryRead read; (read = HistoryNext(&reader, &fields)) != HistoryRead::kEnd;) {
    if (read == HistoryRead::kFailed) {
      HistoryClose(&reader);
      return reader.error;
    }
    if (read == HistoryRead::kRecord) {
      Add(&s, fields);
      continue;
    }
    if (reader.future) ++summary->futureCount;
    if (summary->skippedCount++ < kSkippedLinesShown)
      summary->skipped.push_back(SkippedLine{fields.line, reader.why});
  }
  HistoryClose(&reader);
  Order(&s);
  return kDosOk;
}

}  // namespace

int SummariseHistory(std::string_view name, int days, int64_t today, TrafficSummary* summary) {
  return Summarise(name, days, today, today, summary);
}

int SurveyHistory(std::string_view name, int64_t today, TrafficSummary* summary) {
  // A period long before any record: it holds none, and no area is kept.
  return Summarise(name, 1, -(int64_t{1} << 40), today, summary);
}
