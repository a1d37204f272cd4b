// The history reader and the summing on arbitrary bytes: every line is a record or skipped,
// the sums agree with each other, no count leaves the 32-bit range that keeps them exact, the
// sysop's table sends no control byte, and a reading that went back to the file's start says
// what the whole file's fold says.
//
// Input: a byte for the period (1-90 days, so weeks are summed too), a byte that puts a journal
// beside the history when odd (its length from the next two bytes), then the history's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "history/history_file.h"
#include "history/reader.h"
#include "history/record.h"
#include "history/traffic.h"
#include "report/history_text.h"

namespace {

constexpr int64_t kLargestCount = 4294967295;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int days = 1 + data[0] % 90;
  const bool journal = data[1] & 1;
  const std::size_t length = static_cast<std::size_t>(data[2] | data[3] << 8);
  const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string path = ScratchFolder() + "history.csv";
  WriteScratchFile(path, bytes);
  const std::string journalPath = path + kJournalSuffix;
  if (journal)
    WriteScratchFile(journalPath, NightJournalBytes(static_cast<int64_t>(length), ""));
  else
    std::remove(journalPath.c_str());

  TrafficSummary s;
  const int64_t today = DayNumber(2026, 12, 25);
  FUZZ_CHECK(SummariseHistory(path, days, today, &s) == 0);
  const std::size_t read = journal && length < bytes.size() ? length : bytes.size();
  std::size_t lines = 0;
  for (std::size_t i = 0; i < read; ++i) lines += bytes[i] == '\n';
  FUZZ_CHECK(s.records + s.skippedCount <= static_cast<int64_t>(lines) + 1);
  FUZZ_CHECK(s.futureCount <= s.skippedCount);
  FUZZ_CHECK(s.skipped.size() <= static_cast<std::size_t>(kSkippedLinesShown));
  FUZZ_CHECK(s.lastRecordDay == kNoDay || s.lastRecordDay <= today);
  int64_t daily = 0;
  for (int64_t v : s.dailyTotals) daily += v;
  FUZZ_CHECK(daily == s.total);
  int64_t areas = 0;
  for (const AreaTraffic& a : s.areas) {
    int64_t buckets = 0;
    for (int64_t v : a.buckets) buckets += v;
    FUZZ_CHECK(buckets == a.messages);
    FUZZ_CHECK(a.lastTrafficDay == kNoDay || a.lastTrafficDay <= today);
    areas += a.messages;
  }
  FUZZ_CHECK(areas == s.total);
  // Every record's traffic is a difference of two counts in range, so no sum comes near 2^63.
  FUZZ_CHECK(s.total <= 2 * kLargestCount * (s.records + 1));
  FUZZ_CHECK(s.total >= -2 * kLargestCount * (s.records + 1));
  // Read back to its start, the reading that stops when it may says what the whole file's
  // fold says, byte for byte.
  TrafficFold fold = StartTraffic(days, today, false);
  HistoryReader reader;
  FUZZ_CHECK(HistoryOpen(path, &reader) == 0);
  reader.latestDay = today;
  ReadRecord record;
  for (HistoryRead got; (got = HistoryPrevious(&reader, &record)) != HistoryRead::kEnd;) {
    FUZZ_CHECK(got != HistoryRead::kFailed);
    if (got == HistoryRead::kRecord)
      AddRecord(&fold, record);
    else
      AddSkipped(&fold, record.fromEnd, reader.why, reader.future);
  }
  const TrafficSummary whole = FinishTraffic(&fold, HistoryLines(reader));
  HistoryClose(&reader);
  for (bool utf8 : {false, true}) {
    const std::string text = TrafficText(s, utf8) + SkippedText(s, path, utf8);
    for (char c : text) FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
    for (char c : text) FUZZ_CHECK(c != 0x7F);
    if (s.readWhole) FUZZ_CHECK(text == TrafficText(whole, utf8) + SkippedText(whole, path, utf8));
  }
  return 0;
}
