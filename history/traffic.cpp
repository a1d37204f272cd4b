// Adding up the history from its end: each record's traffic once its previous one is read,
// the areas of the period and their order, and where the reading may stop.
#include "history/traffic.h"

#include <algorithm>

#include "platform/core/dos_error.h"

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// `path` against an area's key, its folder in upper case.
bool SameFolder(const std::string& key, std::string_view path) {
  if (key.size() != path.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (Upper(path[i]) != key[i]) return false;
  return true;
}

// The area of `path`, added when `add`; -1 for one not known and not added. Nights list their
// areas in the same order, so the area that came before the last record's area last time is
// tried before the table.
int AreaOf(TrafficFold* f, std::string_view path, bool add) {
  if (f->last >= 0) {
    const int guess = f->areas[static_cast<std::size_t>(f->last)].before;
    if (guess >= 0 && SameFolder(f->areas[static_cast<std::size_t>(guess)].key, path)) return guess;
  }
  f->key.resize(path.size());
  std::transform(path.begin(), path.end(), f->key.begin(), Upper);
  if (!add) {
    const auto at = f->byKey.find(f->key);
    return at == f->byKey.end() ? -1 : at->second;
  }
  const auto [at, added] = f->byKey.try_emplace(f->key, static_cast<int>(f->areas.size()));
  if (added) {
    f->areas.emplace_back();
    f->areas.back().key = f->key;
  }
  return at->second;
}

// The pending record's traffic, now that its previous record is known (or known to be none).
void Settle(TrafficFold* f, AreaSum* a, bool previous, int64_t previousFrom,
            int64_t previousMessages) {
  TrafficSummary& s = f->summary;
  const int64_t traffic =
      a->pendingMessages - (previous && previousFrom == a->pendingFrom ? previousMessages : 0);
  a->pending = false;
  if (traffic != 0) a->traffic.lastTrafficDay = std::max(a->traffic.lastTrafficDay, a->pendingDay);
  if (!a->pendingInPeriod) return;
  a->traffic.messages += traffic;
  a->traffic.buckets[static_cast<std::size_t>(BucketOf(s, a->pendingDay))] += traffic;
  s.dailyTotals[static_cast<std::size_t>(a->pendingDay - s.firstDay)] += traffic;
  s.total += traffic;
  if (traffic != 0) a->hadTraffic = true;
}

// Whether a listed area still needs older records: its record in the period waits for its
// previous one, or no day with traffic is known yet.
bool NeedsMore(const AreaSum& a) {
  return (a.pending && a.pendingInPeriod) || a.traffic.lastTrafficDay == kNoDay;
}

}  // namespace

TrafficFold StartTraffic(int days, int64_t today, bool bounded) {
  TrafficFold f;
  TrafficSummary& s = f.summary;
  s.days = days;
  s.today = today;
  s.firstDay = today - days + 1;
  s.bucketDays = (days + kSparkCells - 1) / kSparkCells;
  s.dailyTotals.assign(static_cast<std::size_t>(days), 0);
  f.bounded = bounded;
  f.boundDay = s.firstDay - kLookBackDays;
  return f;
}

FoldNeed AddRecord(TrafficFold* f, const ReadRecord& read) {
  TrafficSummary& s = f->summary;
  const HistoryRecord& r = read.record;
  if (f->bounded && read.day > f->lastDay) return FoldNeed::kWholeFile;
  f->lastDay = read.day;
  if (f->inLatestRun) {
    if (s.records == 0)
      f->latestRunTime.assign(r.time);
    else if (r.time != f->latestRunTime)
      f->inLatestRun = false;
  }
  ++s.records;
  s.firstRecordDay = s.firstRecordDay == kNoDay ? read.day : std::min(s.firstRecordDay, read.day);
  s.lastRecordDay = std::max(s.lastRecordDay, read.day);
  const bool inPeriod = read.day >= s.firstDay && read.day <= s.today;
  if (f->bounded && !inPeriod && !f->passed) {
    // Every area of the period is known now: the rest only completes theirs.
    f->passed = true;
    f->open = 0;
    for (const AreaSum& a : f->areas) f->open += NeedsMore(a);
  }
  // Beyond the bound a record only tells that the history is older than the period.
  if (f->bounded && read.day < f->boundDay) return FoldNeed::kDone;
  const int index = AreaOf(f, r.path, !(f->bounded && f->passed));
  if (f->last >= 0) f->areas[static_cast<std::size_t>(f->last)].before = index;
  f->last = index;
  if (index < 0) return f->open == 0 ? FoldNeed::kDone : FoldNeed::kMore;
  AreaSum& a = f->areas[static_cast<std::size_t>(index)];
  const bool needed = NeedsMore(a);
  if (f->bounded && f->passed && !needed) return f->open == 0 ? FoldNeed::kDone : FoldNeed::kMore;
  if (a.pending)
    Settle(f, &a, true, r.from, r.messages);
  else if (a.traffic.path.empty()) {
    a.traffic.path.assign(r.path);
    a.traffic.description.assign(r.area);
  }
  a.pending = true;
  a.pendingFrom = r.from;
  a.pendingMessages = r.messages;
  a.pendingDay = read.day;
  a.pendingInPeriod = inPeriod;
  if (inPeriod && !a.inPeriod) {
    a.inPeriod = true;
    a.traffic.buckets.assign(static_cast<std::size_t>(BucketCount(s)), 0);
  }
  if (f->inLatestRun) {
    a.inLatestRun = true;
    a.placeInRun = f->runPlace++;
  }
  if (f->bounded && f->passed && needed && !NeedsMore(a)) --f->open;
  return f->bounded && f->passed && f->open == 0 ? FoldNeed::kDone : FoldNeed::kMore;
}

void AddSkipped(TrafficFold* f, int64_t fromEnd, std::string_view why, bool future) {
  TrafficSummary& s = f->summary;
  ++s.skippedCount;
  if (future) ++s.futureCount;
  // Read from the end: the ones kept are the first of the file's order among those read.
  if (s.skipped.size() == static_cast<std::size_t>(kSkippedLinesShown))
    s.skipped.erase(s.skipped.begin());
  s.skipped.push_back(SkippedLine{0, fromEnd, std::string(why)});
}

TrafficSummary FinishTraffic(TrafficFold* f, int64_t lines) {
  TrafficSummary& s = f->summary;
  s.readWhole = lines >= 0;
  for (AreaSum& a : f->areas) {
    // At the file's start a record has no previous one; beyond the bound, one in the period
    // counts as having none, and one before it tells nothing.
    if (a.pending && (s.readWhole || a.pendingInPeriod)) Settle(f, &a, false, 0, 0);
    if (!s.readWhole && a.traffic.lastTrafficDay == kNoDay)
      a.traffic.lastTrafficBefore = f->boundDay;
  }
  std::reverse(s.skipped.begin(), s.skipped.end());
  if (s.readWhole)
    for (SkippedLine& line : s.skipped) line.line = lines - line.fromEnd + 1;
  std::vector<AreaSum*> latest, others;
  // A history younger than the period cannot tell a quiet area from one not yet seen long.
  const bool whole = !HistoryIsYoung(s);
  for (AreaSum& a : f->areas) {
    if (!a.inPeriod) continue;
    a.traffic.dead = whole && !a.hadTraffic;
    (a.inLatestRun ? latest : others).push_back(&a);
  }
  std::stable_sort(latest.begin(), latest.end(), [](const AreaSum* x, const AreaSum* y) {
    return x->placeInRun > y->placeInRun;
  });
  for (auto* list : {&latest, &others})
    for (AreaSum* a : *list) s.areas.push_back(std::move(a->traffic));
  return std::move(s);
}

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

int SummariseHistory(std::string_view name, int days, int64_t today, TrafficSummary* summary) {
  // Bounded first; days out of order send it back to read the whole file.
  for (bool bounded : {true, false}) {
    TrafficFold fold = StartTraffic(days, today, bounded);
    HistoryReader reader;
    if (int err = HistoryOpen(name, &reader)) return err;
    reader.latestDay = today;
    ReadRecord read;
    int64_t lines = -1;
    bool again = false;
    for (bool reading = true; reading;) {
      switch (HistoryPrevious(&reader, &read)) {
        case HistoryRead::kEnd:
          lines = HistoryLines(reader);
          reading = false;
          break;
        case HistoryRead::kFailed:
          HistoryClose(&reader);
          return reader.error;
        case HistoryRead::kUnreadable:
          AddSkipped(&fold, read.fromEnd, reader.why, reader.future);
          break;
        case HistoryRead::kRecord: {
          const FoldNeed need = AddRecord(&fold, read);
          again = need == FoldNeed::kWholeFile;
          reading = need == FoldNeed::kMore;
          break;
        }
      }
    }
    HistoryClose(&reader);
    if (again) continue;
    *summary = FinishTraffic(&fold, lines);
    return kDosOk;
  }
  return kDosOk;  // never reached: the whole file's fold always finishes
}

int SurveyHistory(std::string_view name, int64_t today, HistorySurvey* survey) {
  *survey = HistorySurvey{};
  HistoryReader reader;
  if (int err = HistoryOpen(name, &reader)) return err;
  reader.latestDay = today;
  ReadRecord read;
  for (HistoryRead got; (got = HistoryPrevious(&reader, &read)) != HistoryRead::kEnd;) {
    if (got == HistoryRead::kFailed) {
      HistoryClose(&reader);
      return reader.error;
    }
    if (got == HistoryRead::kRecord) {
      ++survey->records;
      survey->firstRecordDay =
          survey->firstRecordDay == kNoDay ? read.day : std::min(survey->firstRecordDay, read.day);
      survey->lastRecordDay = std::max(survey->lastRecordDay, read.day);
      continue;
    }
    ++survey->skippedCount;
    if (reader.future) ++survey->futureCount;
    if (survey->skipped.size() == static_cast<std::size_t>(kSkippedLinesShown))
      survey->skipped.erase(survey->skipped.begin());
    survey->skipped.push_back(SkippedLine{0, read.fromEnd, reader.why});
  }
  const int64_t lines = HistoryLines(reader);
  HistoryClose(&reader);
  std::reverse(survey->skipped.begin(), survey->skipped.end());
  for (SkippedLine& line : survey->skipped) line.line = lines - line.fromEnd + 1;
  return kDosOk;
}
