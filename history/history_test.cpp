// The history module on its own: lines written and read back, lines that are no record, the
// calendar, the traffic rules and the texts made safe to show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/reader.h"
#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/journaled_append.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Every record of `bytes` as "time|path|area|from|to|messages", and every unreadable line as
// "line N: why", in the file's order, though read from its end.
std::vector<std::string> ReadBack(const TempFolder& tmp, const std::string& bytes) {
  WriteFile(tmp / "h.csv", bytes);
  HistoryReader reader;
  EXPECT_EQ(HistoryOpen(tmp / "h.csv", &reader), kDosOk);
  std::vector<std::pair<int64_t, std::string>> back;
  ReadRecord f;
  for (HistoryRead read; (read = HistoryPrevious(&reader, &f)) != HistoryRead::kEnd;) {
    if (read == HistoryRead::kFailed) {
      ADD_FAILURE() << "read failed: " << reader.error;
      break;
    }
    if (read == HistoryRead::kUnreadable) {
      back.emplace_back(f.fromEnd, reader.why);
      continue;
    }
    const HistoryRecord& r = f.record;
    back.emplace_back(0, std::string(r.time) + "|" + std::string(r.path) + "|" +
                             std::string(r.area) + "|" + std::to_string(r.from) + "|" +
                             std::to_string(r.to) + "|" + std::to_string(r.messages));
  }
  const int64_t lines = HistoryLines(reader);
  HistoryClose(&reader);
  std::vector<std::string> out;
  for (auto at = back.rbegin(); at != back.rend(); ++at)
    out.push_back(at->first == 0
                      ? at->second
                      : "line " + std::to_string(lines - at->first + 1) + ": " + at->second);
  return out;
}

// One record's line as the night writes it, its names from code page 437.
void AppendLine(std::string_view time, std::string_view path, std::string_view area, int64_t from,
                int64_t to, int64_t messages, std::string* lines) {
  const std::string folder = GlyphsAsUtf8(path), description = GlyphsAsUtf8(area);
  AppendHistoryRecord({time, folder, description, from, to, messages}, lines);
}

TEST(HistoryRecord, LinesComeBackAsWrittenWhateverTheirNamesHold) {
  TempFolder tmp("history");
  struct Case {
    std::string path, area;  // code page 437
    std::string shown;       // the fields read back, UTF-8
  };
  const std::vector<Case> cases = {
      {"C:\\GT\\MSG\\A", "Plain", "C:\\GT\\MSG\\A|Plain"},
      {"C:\\GT\\MSG\\A,B", "Comma, and \"quotes\"", "C:\\GT\\MSG\\A,B|Comma, and \"quotes\""},
      {"C:\\GT\\MSG\\\x84", "\x01\r\n\x1B[2J\xB1",
       "C:\\GT\\MSG\\\xC3\xA4|\xE2\x98\xBA\xE2\x99\xAA"
       "\xE2\x97\x99\xE2\x86\x90[2J\xE2\x96\x92"},
      {"C:\\GT\\MSG\\Q", "\"", "C:\\GT\\MSG\\Q|\""},
  };
  std::string lines = std::string(kHistoryHeader) + "\n";
  for (const Case& c : cases) AppendLine("2026-12-25T03:15", c.path, c.area, -5, 7, 12, &lines);
  EXPECT_NE(lines.find("\"Comma, and \"\"quotes\"\"\""), std::string::npos) << lines;
  std::vector<std::string> want;
  for (const Case& c : cases) want.push_back("2026-12-25T03:15|" + c.shown + "|-5|7|12");
  EXPECT_EQ(ReadBack(tmp, lines), want);
}

TEST(HistoryRecord, LinesThatAreNoRecordAreNamedNotGuessed) {
  TempFolder tmp("history");
  const std::string good = "2026-12-25T03:15,C:\\A,Area,1,2,1";
  EXPECT_EQ(
      ReadBack(tmp, std::string(kHistoryHeader) + "\n" + good + "\r\n" + "\n" +
                        "2026-02-30T03:15,C:\\A,Area,1,2,1\n"
                        "2026-12-25 03:15,C:\\A,Area,1,2,1\n"
                        "2026-12-25T03:15,,Area,1,2,1\n"
                        "2026-12-25T03:15,C:\\A,Area,1,2\n"
                        "2026-12-25T03:15,C:\\A,Area,1,2,1,0\n"
                        "2026-12-25T03:15,C:\\A,Area,x,2,1\n"
                        "2026-12-25T03:15,C:\\A,\"Area,1,2,1\n"
                        "2026-12-25T03:15,C:\\A,Ar\"ea,1,2,1\n" +
                        good),
      (std::vector<std::string>{
          "2026-12-25T03:15|C:\\A|Area|1|2|1",
          "line 4: its time is not of the form 2026-12-25T03:15",
          "line 5: its time is not of the form 2026-12-25T03:15", "line 6: it names no area folder",
          "line 7: it has fewer than 6 fields", "line 8: it has more than 6 fields",
          "line 9: its from field is not a whole number", "line 10: a quoted field is not closed",
          "line 11: a field holds a quote but is not quoted",
          "2026-12-25T03:15|C:\\A|Area|1|2|1"}));
}

// Counts beyond 32 bits either way are skipped, however many digits they take; a 32-bit
// count, negative ones included (a marker ahead of its area), is a record.
TEST(HistoryRecord, CountsOutsideThirtyTwoBitsAreSkipped) {
  TempFolder tmp("history");
  const std::string head = std::string(kHistoryHeader) + "\n";
  EXPECT_EQ(ReadBack(tmp, head + "2026-12-25T03:15,A,Area,4294967295,-4294967295,00000000001\n"
                                 "2026-12-25T03:15,A,Area,4294967296,1,1\n"
                                 "2026-12-25T03:15,A,Area,1,-4294967296,1\n"
                                 "2026-12-25T03:15,A,Area,1,1,99999999999999999999999999\n"
                                 "2026-12-25T03:15,A,Area,1,1,-\n"),
            (std::vector<std::string>{
                "2026-12-25T03:15|A|Area|4294967295|-4294967295|1",
                "line 3: its from field is out of range (beyond 4294967295 either way)",
                "line 4: its to field is out of range (beyond 4294967295 either way)",
                "line 5: its messages field is out of range (beyond 4294967295 either way)",
                "line 6: its messages field is not a whole number"}));
}

// An editor's byte-order mark before the header is no line of its own; anywhere else it is
// part of the line.
TEST(HistoryRecord, ByteOrderMarkBeforeTheHeaderIsPassedOver) {
  TempFolder tmp("history");
  const std::string bom = kByteOrderMark;
  const std::string good = "2026-12-25T03:15,A,Area,1,2,1\n";
  EXPECT_EQ(ReadBack(tmp, bom + kHistoryHeader + "\r\n" + good),
            (std::vector<std::string>{"2026-12-25T03:15|A|Area|1|2|1"}));
  EXPECT_EQ(ReadBack(tmp, std::string(kHistoryHeader) + "\n" + bom + good),
            (std::vector<std::string>{"line 2: its time is not of the form 2026-12-25T03:15"}));
}

// A record dated after the reader's today is skipped, counted apart, and never the last day
// with traffic; the day itself is no longer in the future.
TEST(HistoryTraffic, RecordsDatedAfterTodayAreSkipped) {
  TempFolder tmp("history");
  WriteFile(tmp / "h.csv", std::string(kHistoryHeader) + "\n" +
                               "2026-12-21T03:15,A,Alpha,100,110,10\n"
                               "2026-12-21T23:59,A,Alpha,100,112,12\n"
                               "2026-12-22T00:00,A,Alpha,100,115,15\n"
                               "9999-12-31T23:59,A,Alpha,100,999,899\n");
  TrafficSummary s;
  ASSERT_EQ(SummariseHistory(tmp / "h.csv", 7, DayNumber(2026, 12, 21), &s), kDosOk);
  EXPECT_EQ(s.records, 2);
  EXPECT_EQ(s.total, 12);
  EXPECT_EQ(s.skippedCount, 2);
  EXPECT_EQ(s.futureCount, 2);
  ASSERT_EQ(s.skipped.size(), 2u);
  EXPECT_EQ(s.skipped[0].line, 4);
  EXPECT_EQ(s.skipped[0].why, "it is dated 2026-12-22, after today");
  ASSERT_EQ(s.areas.size(), 1u);
  EXPECT_EQ(DayText(s.areas[0].lastTrafficDay), "2026-12-21");
  HistorySurvey survey;
  ASSERT_EQ(SurveyHistory(tmp / "h.csv", DayNumber(2026, 12, 22), &survey), kDosOk);
  EXPECT_EQ(survey.records, 3);
  EXPECT_EQ(survey.futureCount, 1);
  EXPECT_EQ(DayText(survey.lastRecordDay), "2026-12-22");
}

// Records across the reader's 1 MiB blocks, and one longer than any record.
TEST(HistoryRecord, BlocksNeverCutARecord) {
  TempFolder tmp("history");
  std::string lines;
  int written = 0;
  while (lines.size() < (3u << 20)) {
    AppendLine("2026-12-25T03:15", "C:\\GT\\MSG\\AREA" + std::to_string(written),
               std::string(written % 97, 'x'), written, written + 1, 1, &lines);
    ++written;
  }
  const std::string longLine = std::string(17 << 20, 'y') + "\n";
  const std::vector<std::string> back = ReadBack(tmp, lines + longLine + lines);
  ASSERT_EQ(back.size(), static_cast<std::size_t>(2 * written + 1));
  EXPECT_EQ(back[static_cast<std::size_t>(written)],
            "line " + std::to_string(written + 1) + ": it is longer than any record");
  for (int i : {0, written / 2, written - 1}) {
    const std::string expected = "2026-12-25T03:15|C:\\GT\\MSG\\AREA" + std::to_string(i) + "|" +
                                 std::string(i % 97, 'x') + "|" + std::to_string(i) + "|" +
                                 std::to_string(i + 1) + "|1";
    EXPECT_EQ(back[static_cast<std::size_t>(i)], expected);
    EXPECT_EQ(back[static_cast<std::size_t>(written + 1 + i)], expected);
  }
}

TEST(HistoryRecord, CalendarDaysRoundTrip) {
  EXPECT_EQ(DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(DayText(DayNumber(2026, 12, 25)), "2026-12-25");
  EXPECT_EQ(DayNumber(2024, 3, 1) - DayNumber(2024, 2, 28), 2);  // a leap day between
  EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1);  // none
  // The range takes in two changes of year and the leap day of 2000, which exists because 2000
  // divides by 400; 2100 does not.
  for (int64_t d = DayNumber(1999, 12, 1); d < DayNumber(2001, 3, 1); ++d) {
    const std::string t = DayText(d);
    EXPECT_EQ(
        DayNumber(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2))),
        d)
        << t;
  }
  StartTime start;
  start.year = 2026, start.month = 1, start.day = 2, start.hour = 3, start.minute = 4;
  EXPECT_EQ(HistoryTime(start), "2026-01-02T03:04");
}

// The traffic rules on a small history: a rerun after one BEFOREMAIL counts what came since,
// a new marker starts afresh, and an area's record before the period still counts as its
// previous one.
TEST(HistoryTraffic, RecordsCountOnlyWhatCameSinceTheirMarkersLastRecord) {
  TempFolder tmp("history");
  WriteFile(tmp / "h.csv", std::string(kHistoryHeader) + "\n" +
                               "2026-12-10T03:15,A,Alpha,100,110,10\n"    // before the period
                               "2026-12-20T03:15,A,Alpha,100,115,15\n"    // same marker: 5
                               "2026-12-20T09:00,a,Alpha 2,100,117,17\n"  // rerun: 2
                               "2026-12-21T03:15,A,Alpha 3,117,120,3\n"   // new marker: 3
                               "2026-12-21T03:15,B,Beta,5,5,0\n");
  TrafficSummary s;
  ASSERT_EQ(SummariseHistory(tmp / "h.csv", 7, DayNumber(2026, 12, 21), &s), kDosOk);
  ASSERT_EQ(s.areas.size(), 2u);
  EXPECT_EQ(s.areas[0].description, "Alpha 3");
  EXPECT_EQ(s.areas[0].messages, 10);
  EXPECT_EQ(s.areas[0].buckets, (std::vector<int64_t>{0, 0, 0, 0, 0, 7, 3}));
  EXPECT_FALSE(s.areas[0].dead);
  EXPECT_TRUE(s.areas[1].dead);
  EXPECT_EQ(s.areas[1].lastTrafficDay, kNoDay);
  EXPECT_EQ(s.total, 10);
  EXPECT_EQ(s.records, 5);
  EXPECT_EQ(DayText(s.firstRecordDay), "2026-12-10");
  EXPECT_FALSE(HistoryIsYoung(s));
  EXPECT_EQ(CoveredDays(s), 7);
  // A period longer than the sparkline puts several days in a cell, the last ending today.
  ASSERT_EQ(SummariseHistory(tmp / "h.csv", 61, DayNumber(2026, 12, 21), &s), kDosOk);
  EXPECT_EQ(s.bucketDays, 5);
  ASSERT_EQ(s.areas[0].buckets.size(), 13u);
  EXPECT_EQ(s.areas[0].buckets[12], 10);  // 12-17 to 12-21
  EXPECT_EQ(s.areas[0].buckets[10], 10);  // 12-07 to 12-11: the first record counts whole
  // Begun within the period: the days before its first record are not counted, and an area
  // without traffic is not yet dead.
  ASSERT_EQ(SummariseHistory(tmp / "h.csv", 30, DayNumber(2026, 12, 21), &s), kDosOk);
  EXPECT_TRUE(HistoryIsYoung(s));
  EXPECT_EQ(DayText(CoveredFrom(s)), "2026-12-10");
  EXPECT_EQ(CoveredDays(s), 12);
  EXPECT_FALSE(s.areas[1].dead);
}

// How many days of the period the history covers decides the averages and what is dead.
TEST(HistoryTraffic, CoveredDaysRunFromTheFirstRecordToToday) {
  struct Case {
    int days;
    int64_t first;  // the first record's day, as days before today; INT64_MIN: none
    int covered;
    bool young;
  };
  const int64_t today = DayNumber(2026, 12, 25);
  for (const Case& c : std::vector<Case>{{7, 0, 1, true},
                                         {7, 6, 7, false},  // the period's first day
                                         {7, 5, 6, true},
                                         {7, 400, 7, false},
                                         {1, 0, 1, false},
                                         {3660, 9, 10, true},
                                         {7, -3, 0, false},  // only records after today
                                         {7, kNoDay, 0, false}}) {
    TrafficSummary s;
    s.days = c.days;
    s.today = today;
    s.firstDay = today - c.days + 1;
    s.firstRecordDay = c.first == kNoDay ? kNoDay : today - c.first;
    EXPECT_EQ(CoveredDays(s), c.covered) << c.days << " " << c.first;
    EXPECT_EQ(HistoryIsYoung(s), c.young) << c.days << " " << c.first;
  }
}

// The cells of the sparkline: never more than fit, each of the same days, the last today's.
TEST(HistoryTraffic, SparklineCellsEndTodayAndNeverExceedTheirRoom) {
  for (int days : {1, 7, 15, 16, 30, 60, 61, 365, 3660}) {
    TrafficSummary s;
    s.days = days;
    s.today = 1000;
    s.firstDay = s.today - days + 1;
    s.bucketDays = (days + kSparkCells - 1) / kSparkCells;
    const int cells = BucketCount(s);
    EXPECT_LE(cells, kSparkCells) << days;
    EXPECT_GE(cells * s.bucketDays, days) << days;
    EXPECT_EQ(BucketOf(s, s.today), cells - 1) << days;
    EXPECT_EQ(BucketOf(s, s.firstDay), 0) << days;
    EXPECT_EQ(BucketOf(s, s.today - s.bucketDays), cells - 2 < 0 ? -1 : cells - 2) << days;
  }
}

TEST(HistoryAppend, AppendEndsACutLineAndRefusesWhatIsNoFile) {
  TempFolder tmp("history");
  EXPECT_EQ(JournaledAppend(tmp / "missing/h.csv", "head", "line\n", 0), kDosPathNotFound);
  EXPECT_EQ(JournaledAppend(tmp / "h.csv", "head", "one\n", 0), kDosOk);
  EXPECT_EQ(ReadFile(tmp / "h.csv"), "head\none\n");
  WriteFile(tmp / "h.csv", "head\ncut");
  EXPECT_EQ(JournaledAppend(tmp / "h.csv", "head", "two\n", 0), kDosOk);
  EXPECT_EQ(ReadFile(tmp / "h.csv"), "head\ncut\ntwo\n");
  EXPECT_EQ(JournaledAppend(tmp.path, "head", "two\n", 0), kDosAccessDenied);  // a folder
}

// Which names are one file: links and other spellings count; two missing names only when they
// would make the same file.
TEST(HistoryFile, NamesOneFileByTheFileNotTheName) {
  TempFolder tmp("history");
  WriteFile(tmp / "h.csv", "x");
  WriteFile(tmp / "other.csv", "x");
  const bool links = symlink("h.csv", (tmp / "link.csv").c_str()) == 0;
  struct Case {
    std::string a, b;
    bool same;
  };
  std::vector<Case> cases = {
      {tmp / "h.csv", tmp / "h.csv", true},
      {tmp / "h.csv", tmp / "H.CSV", true},  // found case-blind
      {tmp / "h.csv", tmp.path + "/./h.csv", true},
      {tmp / "h.csv", tmp / "other.csv", false},  // the same bytes, another file
      {tmp / "h.csv", tmp / "missing.csv", false},
      {tmp / "missing.csv", tmp / "missing.csv", true},
      {tmp / "missing.csv", tmp / "gone.csv", false},
      {tmp / "h.csv", "", false},
  };
  if (links) cases.push_back({tmp / "link.csv", tmp / "h.csv", true});
#ifndef _WIN32  // the C library that makes the fixture stops at 260 characters there
  // A history named past 255 characters is still the file it names.
  const std::string deep = tmp.path + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  WriteFile(deep + "/" + std::string(60, 'h') + ".csv", "x");
  cases.push_back({deep + "/" + std::string(60, 'h') + ".csv",
                   deep + "/./" + std::string(60, 'h') + ".csv", true});
#endif
  for (const Case& c : cases) EXPECT_EQ(NamesOneFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(HistoryFile, StartTellsAHistoryFromAnythingElse) {
  TempFolder tmp("history");
  struct Case {
    std::string bytes;
    HistoryStart start;
    std::string firstLine;
  };
  const std::string header = kHistoryHeader;
  for (const Case& c : std::vector<Case>{
           {"", HistoryStart::kEmpty, ""},
           {header, HistoryStart::kHistory, ""},
           {header + "\r\n2026", HistoryStart::kHistory, ""},
           {kByteOrderMark + header + "\n", HistoryStart::kHistory, ""},
           {header + ",more\n", HistoryStart::kOther, header + ",more"},
           {"\n" + header + "\n", HistoryStart::kOther, ""},
           {std::string(128, '\0'), HistoryStart::kOther, std::string(60, '\0')},
       }) {
    WriteFile(tmp / "h.csv", c.bytes);
    std::string first;
    EXPECT_EQ(LookAtHistoryStart(tmp / "h.csv", &first), c.start) << c.bytes;
    EXPECT_EQ(first, c.firstLine) << c.bytes;
  }
  std::string first;
  EXPECT_EQ(LookAtHistoryStart(tmp / "missing.csv", &first), HistoryStart::kUnreadable);
}

// The append refuses a file that is no history and leaves it byte for byte; the journal it
// writes is gone once the night is in.
TEST(HistoryFile, AppendNightOnlyEverAppendsToAHistory) {
  TempFolder tmp("history");
  const std::string header = std::string(kHistoryHeader) + "\n";
  EXPECT_EQ(AppendNight(tmp / "new.csv", "one\n"), kDosOk);
  EXPECT_EQ(ReadFile(tmp / "new.csv"), header + "one\n");
  WriteFile(tmp / "bom.csv", kByteOrderMark + header + "cut");
  NightAppend how;
  EXPECT_EQ(AppendNight(tmp / "bom.csv", "two\n", &how), kDosOk);
  EXPECT_EQ(ReadFile(tmp / "bom.csv"), kByteOrderMark + header + "cut\ntwo\n");
  EXPECT_FALSE(how.withoutJournal);
  EXPECT_FALSE(how.recovered);
  EXPECT_NE(access((tmp / "bom.csv" + kJournalSuffix).c_str(), F_OK), 0);
  const std::string control(128, '\0');
  WriteFile(tmp / "MESSAGE.CTL", control);
  EXPECT_EQ(AppendNight(tmp / "MESSAGE.CTL", "three\n"), kDosAccessDenied);
  EXPECT_EQ(ReadFile(tmp / "MESSAGE.CTL"), control);
  // A journal left by a killed append is completed before the next night.
  WriteFile(tmp / "h.csv", header + "fir");
  WriteFile(tmp / "h.csv" + kJournalSuffix,
            NightJournalBytes(static_cast<int64_t>(header.size()), "first\n"));
  EXPECT_EQ(AppendNight(tmp / "h.csv", "second\n", &how), kDosOk);
  EXPECT_TRUE(how.recovered);
  EXPECT_EQ(ReadFile(tmp / "h.csv"), header + "first\nsecond\n");
  EXPECT_NE(access((tmp / "h.csv" + kJournalSuffix).c_str(), F_OK), 0);
}

}  // namespace

namespace {

// A history as a board makes it, night by night, and the traffic a plain forward reading of
// all of it adds up to: what the reading from the end must match wherever its rules allow.
struct Night {
  int64_t day;
  std::string time, path, area;
  int64_t from, to, messages;
};

// `nights` nights to `lastDay`: busy areas with reruns, a quiet one, one that dies `dieAfter`
// nights in, one whose marker is never renewed, one that leaves the routing file, one that
// comes late under names that change, and one with traffic in its first year only.
std::vector<Night> Nights(int nights, int64_t lastDay, int dieAfter, unsigned seed) {
  std::vector<Night> out;
  unsigned state = seed;
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  std::vector<int64_t> high(12, 100), marker(12, 100);
  for (int n = 0; n < nights; ++n) {
    const int64_t day = lastDay - nights + 1 + n;
    for (int run = 0; run < (n > 0 && next(10) == 0 ? 2 : 1); ++run) {
      const std::string time = DayText(day) + (run == 0 ? "T03:15" : "T09:40");
      for (int a = 0; a < 12; ++a) {
        if (a == 9 && n >= nights - 3) continue;
        if (a == 10 && n < nights - 5) continue;
        const bool dead = (a == 7 && n >= dieAfter) || (a == 11 && n >= 365) || a == 6;
        if (run == 0 && a != 8) marker[a] = high[a];
        if (!dead) high[a] += static_cast<int64_t>(next(a < 6 ? 40 : 3));
        std::string path = "C:\\GT\\MSG\\A" + std::to_string(a);
        std::string area = "Area " + std::to_string(a);
        if (a == 10 && n % 2 == 1) path = "c:\\gt\\msg\\a10";
        if (a == 10) area += " named " + std::to_string(n);
        out.push_back({day, time, path, area, marker[a], high[a], high[a] - marker[a]});
      }
    }
  }
  return out;
}

std::string CsvOf(const std::vector<Night>& nights) {
  std::string lines = std::string(kHistoryHeader) + "\n";
  for (const Night& r : nights)
    AppendHistoryRecord({r.time, r.path, r.area, r.from, r.to, r.messages}, &lines);
  return lines;
}

std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The traffic of `nights` read forward, as the history's rules say it.
TrafficSummary ForwardSum(const std::vector<Night>& nights, int days, int64_t today) {
  TrafficSummary s;
  s.days = days;
  s.today = today;
  s.firstDay = today - days + 1;
  s.bucketDays = (days + kSparkCells - 1) / kSparkCells;
  s.dailyTotals.assign(static_cast<std::size_t>(days), 0);
  struct Area {
    AreaTraffic traffic;
    bool counted = false, inPeriod = false, hadTraffic = false;
    int64_t from = 0, messages = 0, lastSeen = 0, run = -1, place = 0;
  };
  std::map<std::string, Area> areas;
  int64_t run = -1, place = 0, index = 0;
  std::string runTime;
  for (const Night& r : nights) {
    if (r.time != runTime) runTime = r.time, ++run, place = 0;
    Area& a = areas[Folded(r.path)];
    const int64_t traffic = r.messages - (a.counted && a.from == r.from ? a.messages : 0);
    a.counted = true, a.from = r.from, a.messages = r.messages, a.lastSeen = index++;
    if (a.run != run) a.run = run, a.place = place++;
    a.traffic.path = r.path, a.traffic.description = r.area;
    if (traffic != 0) a.traffic.lastTrafficDay = std::max(a.traffic.lastTrafficDay, r.day);
    s.firstRecordDay = s.firstRecordDay == kNoDay ? r.day : std::min(s.firstRecordDay, r.day);
    if (r.day < s.firstDay || r.day > today) continue;
    if (!a.inPeriod) a.traffic.buckets.assign(static_cast<std::size_t>(BucketCount(s)), 0);
    a.inPeriod = true;
    a.traffic.messages += traffic;
    a.traffic.buckets[static_cast<std::size_t>(BucketOf(s, r.day))] += traffic;
    s.dailyTotals[static_cast<std::size_t>(r.day - s.firstDay)] += traffic;
    s.total += traffic;
    a.hadTraffic = a.hadTraffic || traffic != 0;
  }
  std::vector<Area*> latest, others;
  for (auto& [key, a] : areas) {
    if (!a.inPeriod) continue;
    a.traffic.dead = !HistoryIsYoung(s) && !a.hadTraffic;
    (a.run == run ? latest : others).push_back(&a);
  }
  std::sort(latest.begin(), latest.end(), [](Area* x, Area* y) { return x->place < y->place; });
  std::sort(others.begin(), others.end(),
            [](Area* x, Area* y) { return x->lastSeen > y->lastSeen; });
  for (auto* list : {&latest, &others})
    for (Area* a : *list) s.areas.push_back(a->traffic);
  return s;
}

std::string Shown(const AreaTraffic& a) {
  std::string buckets;
  for (int64_t v : a.buckets) buckets += " " + std::to_string(v);
  return a.path + "|" + a.description + "|" + std::to_string(a.messages) + "|" +
         (a.lastTrafficDay == kNoDay ? "none" : DayText(a.lastTrafficDay)) + "|" +
         (a.lastTrafficBefore == kNoDay ? "" : "before " + DayText(a.lastTrafficBefore)) + "|" +
         (a.dead ? "dead" : "") + "|" + buckets;
}

// Whatever the history's length and whether its nights are in order, the reading from the end
// sums what the whole file sums; only an area quiet for longer than the reading goes back says
// "before" the day it reached.
TEST(HistoryTraffic, ReadingFromTheEndSumsAsTheWholeFileDoes) {
  TempFolder tmp("history");
  const int64_t today = DayNumber(2026, 12, 25);
  struct Case {
    const char* label;
    std::vector<Night> nights;
    bool outOfOrder = false;
  };
  std::vector<Case> cases = {
      {"one night", Nights(1, today, 1, 1)},
      {"one week", Nights(7, today, 3, 2)},
      {"a year", Nights(365, today, 160, 3)},
      {"ten years", Nights(3650, today, 3400, 4)},
      {"ended yesterday", Nights(400, today - 1, 390, 5)},
  };
  // A night moved by hand to just before the last: the days read back are out of order.
  std::vector<Night> moved = Nights(60, today, 50, 6);
  std::stable_partition(
      moved.begin(),
      std::find_if(moved.begin(), moved.end(), [&](const Night& r) { return r.day == today; }),
      [&](const Night& r) { return r.day != today - 3; });
  cases.push_back({"a night out of order", moved, true});
  // A night of the period moved back behind older ones, where the sums need not go.
  std::vector<Night> behind = Nights(60, today, 50, 7);
  {
    auto night = [&](int64_t day) {
      return std::find_if(behind.begin(), behind.end(),
                          [&](const Night& r) { return r.day == day; });
    };
    std::rotate(night(today - 10), night(today - 3), night(today - 2));
  }
  cases.push_back({"a night of the period moved back", behind, true});
  // The first night of a long history moved to just before the last: past the bound at once.
  std::vector<Night> ahead = Nights(800, today, 790, 8);
  {
    auto last =
        std::find_if(ahead.begin(), ahead.end(), [&](const Night& r) { return r.day == today; });
    auto second = std::find_if(ahead.begin(), ahead.end(),
                               [&](const Night& r) { return r.day != ahead.front().day; });
    std::rotate(ahead.begin(), second, last);
  }
  cases.push_back({"an old night moved to the end", ahead, true});
  for (const Case& c : cases) {
    WriteFile(tmp / "h.csv", CsvOf(c.nights));
    for (int days : {1, 7, 30, 365, 3660}) {
      TrafficSummary got;
      ASSERT_EQ(SummariseHistory(tmp / "h.csv", days, today, &got), kDosOk);
      const TrafficSummary want = ForwardSum(c.nights, days, today);
      const std::string where = std::string(c.label) + ", " + std::to_string(days) + " days";
      if (c.outOfOrder) {
        EXPECT_TRUE(got.readWhole) << where;
      }
      EXPECT_EQ(got.total, want.total) << where;
      EXPECT_EQ(got.dailyTotals, want.dailyTotals) << where;
      EXPECT_EQ(HistoryIsYoung(got), HistoryIsYoung(want)) << where;
      EXPECT_EQ(CoveredFrom(got), CoveredFrom(want)) << where;
      ASSERT_EQ(got.areas.size(), want.areas.size()) << where;
      const int64_t bound = today - days + 1 - kLookBackDays;
      for (std::size_t i = 0; i < got.areas.size(); ++i) {
        AreaTraffic expected = want.areas[i];
        // Quiet since before the bound, in a history that goes further back.
        if (!got.readWhole &&
            (expected.lastTrafficDay == kNoDay || expected.lastTrafficDay < bound)) {
          expected.lastTrafficDay = kNoDay;
          expected.lastTrafficBefore = bound;
        }
        EXPECT_EQ(Shown(got.areas[i]), Shown(expected)) << where << ", area " << i;
      }
    }
  }
}

}  // namespace
