// Adding up the history from its end: each record's traffic once its previous one is read,
// the areas of the period and their order, and where the reading may stop.
#include "history/traffic.h"

#include <algorithm>

#include "platform/core/dos_error.h"

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Whether `a` and `b` name one folder: the same but for ASCII letter case, as DOS folds.
bool SameFolder(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// FNV-1a of the folder in upper case.
uint32_t FolderHash(std::string_view path) {
  uint32_t h = 2166136261u;
  for (char c : path) {
    h ^= static_cast<unsigned char>(Upper(c));
    h *= 16777619u;
  }
  return h;
}

// The slot of the table that holds `path`'s area, or the free one where it would go.
std::size_t Slot(const TrafficFold& f, std::string_view path) {
  const std::size_t mask = f.table.size() - 1;
  for (std::size_t at = FolderHash(path) & mask;; at = (at + 1) & mask) {
    const int index = f.table[at];
    if (index < 0 || SameFolder(f.traffic[static_cast<std::size_t>(index)].path, path)) return at;
  }
}

// The table twice as large, once it is half full, so a look-up stays short.
void Grow(TrafficFold* f) {
  std::vector<int> old(f->table.empty() ? 1024 : f->table.size() * 2, -1);
  old.swap(f->table);
  for (int index : old)
    if (index >= 0) f->table[Slot(*f, f->traffic[static_cast<std::size_t>(index)].path)] = index;
}

// The area of `path`, added when `add`; -1 for one not known and not added. Nights list their
// areas in the same order, so the area that came before the last record's area last time is
// tried before the table.
int AreaOf(TrafficFold* f, std::string_view path, bool add) {
  if (f->last >= 0) {
    const int guess = f->areas[static_cast<std::size_t>(f->last)].before;
    if (guess >= 0 && SameFolder(f->traffic[static_cast<std::size_t>(guess)].path, path))
      return guess;
  }
  if (f->table.empty()) Grow(f);
  std::size_t at = Slot(*f, path);
  if (f->table[at] >= 0 || !add) return f->table[at];
  if (2 * (f->areas.size() + 1) > f->table.size()) {
    Grow(f);
    at = Slot(*f, path);
  }
  f->table[at] = static_cast<int>(f->areas.size());
  f->areas.emplace_back();
  f->traffic.emplace_back();
  f->traffic.back().path.assign(path);
  return f->table[at];
}

// The pending record's traffic of area `index`, now that its previous record is known (or
// known to be none).
void Settle(TrafficFold* f, std::size_t index, bool previous, int64_t previousFrom,
            int64_t previousMessages) {
  TrafficSummary& s = f->summary;
  AreaSum& a = f->areas[index];
  AreaTraffic& t = f->traffic[index];
  const int64_t traffic =
      a.pendingMessages - (previous && previousFrom == a.pendingFrom ? previousMessages : 0);
  a.pending = false;
  if (traffic != 0) t.lastTrafficDay = std::max(t.lastTrafficDay, a.pendingDay);
  if (!a.pendingInPeriod) return;
  t.messages += traffic;
  t.buckets[static_cast<std::size_t>(BucketOf(s, a.pendingDay))] += traffic;
  s.dailyTotals[static_cast<std::size_t>(a.pendingDay - s.firstDay)] += traffic;
  s.total += traffic;
  if (traffic != 0) a.hadTraffic = true;
}

// Whether a listed area still needs older records: its record in the period waits for its
// previous one, or no day with traffic is known yet.
bool NeedsMore(const TrafficFold& f, std::size_t index) {
  const AreaSum& a = f.areas[index];
  return (a.pending && a.pendingInPeriod) || f.traffic[index].lastTrafficDay == kNoDay;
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
    for (std::size_t i = 0; i < f->areas.size(); ++i) f->open += NeedsMore(*f, i);
  }
  // Beyond the bound a record only tells that the history is older than the period.
  if (f->bounded && read.day < f->boundDay) return FoldNeed::kDone;
  const int found = AreaOf(f, r.path, !(f->bounded && f->passed));
  if (f->last >= 0) f->areas[static_cast<std::size_t>(f->last)].before = found;
  f->last = found;
  if (found < 0) return f->open == 0 ? FoldNeed::kDone : FoldNeed::kMore;
  const std::size_t index = static_cast<std::size_t>(found);
  const bool needed = NeedsMore(*f, index);
  if (f->bounded && f->passed && !needed) return f->open == 0 ? FoldNeed::kDone : FoldNeed::kMore;
  AreaSum& a = f->areas[index];
  AreaTraffic& t = f->traffic[index];
  if (a.pending) {
    Settle(f, index, true, r.from, r.messages);
  } else {
    // Its newest record: the description it is shown under (its folder's spelling is in).
    t.description.assign(r.area);
  }
  a.pending = true;
  a.pendingFrom = r.from;
  a.pendingMessages = r.messages;
  a.pendingDay = read.day;
  a.pendingInPeriod = inPeriod;
  if (inPeriod && !a.inPeriod) {
    a.inPeriod = true;
    t.buckets.assign(static_cast<std::size_t>(BucketCount(s)), 0);
  }
  if (f->inLatestRun) {
    a.inLatestRun = true;
    a.placeInRun = f->runPlace++;
  }
  if (f->bounded && f->passed && needed && !NeedsMore(*f, index)) --f->open;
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
  std::vector<int>().swap(f->table);
  for (std::size_t i = 0; i < f->areas.size(); ++i) {
    // At the file's start a record has no previous one; beyond the bound, one in the period
    // counts as having none, and one before it tells nothing.
    const AreaSum& a = f->areas[i];
    if (a.pending && (s.readWhole || a.pendingInPeriod)) Settle(f, i, false, 0, 0);
    if (!s.readWhole && f->traffic[i].lastTrafficDay == kNoDay)
      f->traffic[i].lastTrafficBefore = f->boundDay;
  }
  std::reverse(s.skipped.begin(), s.skipped.end());
  if (s.readWhole)
    for (SkippedLine& line : s.skipped) line.line = lines - line.fromEnd + 1;
  // The latest run's areas in its order, then the others as first read: the most recent first.
  std::vector<int> order;
  for (std::size_t i = 0; i < f->areas.size(); ++i)
    if (f->areas[i].inPeriod) order.push_back(static_cast<int>(i));
  const std::vector<AreaSum>& areas = f->areas;
  std::stable_sort(order.begin(), order.end(), [&areas](int x, int y) {
    const AreaSum &a = areas[static_cast<std::size_t>(x)], &b = areas[static_cast<std::size_t>(y)];
    if (a.inLatestRun != b.inLatestRun) return a.inLatestRun;
    return a.inLatestRun && a.placeInRun > b.placeInRun;
  });
  // A history younger than the period cannot tell a quiet area from one not yet seen long.
  const bool whole = !HistoryIsYoung(s);
  // Moved into place, the areas' texts and sums become the summary's without a second copy.
  std::vector<int> at(f->areas.size()), slotOf(f->areas.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = slotOf[i] = static_cast<int>(i);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t from = static_cast<std::size_t>(slotOf[static_cast<std::size_t>(order[k])]);
    std::swap(f->traffic[k], f->traffic[from]);
    std::swap(at[k], at[from]);
    slotOf[static_cast<std::size_t>(at[k])] = static_cast<int>(k);
    slotOf[static_cast<std::size_t>(at[from])] = static_cast<int>(from);
    f->traffic[k].dead = whole && !areas[static_cast<std::size_t>(order[k])].hadTraffic;
  }
  f->traffic.resize(order.size());
  f->traffic.shrink_to_fit();
  s.areas = std::move(f->traffic);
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
    if (bounded && !again && lines < 0) {
      // The rules are met, but a night moved by hand may lie further back: the days alone are
      // checked back to the bound and on to the night before the first past it, which costs a
      // fraction of a read.
      int64_t newer = fold.lastDay, day = 0;
      for (bool past = newer < fold.boundDay;;) {
        const HistoryRead got = HistoryPreviousDay(&reader, &day);
        if (got == HistoryRead::kFailed) {
          HistoryClose(&reader);
          return reader.error;
        }
        if (got == HistoryRead::kEnd) break;
        if (got == HistoryRead::kUnreadable) continue;
        if (day > newer) {
          again = true;
          break;
        }
        if (past && day < newer) break;
        newer = day;
        past = day < fold.boundDay;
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
