// The history's texts for the sysop: sums drawn within the ramp, characters made safe, and
// what the table says of a history read only in part.
#include "report/history_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/record.h"
#include "history/traffic.h"
#include "platform/core/dos_error.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::TempFolder;
using testsupport::WriteFile;

// With every count bounded, the largest sums stay exact and the sparkline within its ramp.
TEST(HistoryText, LargestCountsSumExactlyAndDrawWithinTheRamp) {
  TempFolder tmp("history");
  std::string lines = std::string(kHistoryHeader) + "\n";
  for (int i = 0; i < 10; ++i)
    lines += "2026-12-2" + std::to_string(i % 2) + "T03:1" + std::to_string(i) + ",A,Area," +
             std::to_string(i) + ",4294967295,4294967295\n";
  lines += "2026-12-21T04:00,B,Low,0,0,-4294967295\n";
  WriteFile(tmp / "h.csv", lines);
  TrafficSummary s;
  ASSERT_EQ(SummariseHistory(tmp / "h.csv", 2, DayNumber(2026, 12, 21), &s), kDosOk);
  EXPECT_EQ(s.total, 9 * int64_t{4294967295});
  const std::string text = TrafficText(s, false);
  EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos);
  EXPECT_NE(text.find("  ##    Area\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  __    Low\n"), std::string::npos) << text;
}

TEST(HistoryText, ShownTextSendsNoControlCharacterRaw) {
  struct Case {
    std::string text, utf8, ascii;
  };
  for (const Case& c : std::vector<Case>{
           {"Plain & simple", "Plain & simple", "Plain & simple"},
           {"\x1B]52;c;x\x07", "\xE2\x86\x90]52;c;x\xE2\x80\xA2", "<]52;c;x."},
           {"\xC2\x9B"
            "2J",
            "?2J", "?2J"},            // C1
           {"\xFF\xFE", "??", "??"},  // no UTF-8
           {"\xC3\xA4\xE2\x96\x92", "\xC3\xA4\xE2\x96\x92", "a#"},
           {"\xE4\xB8\xAD", "\xE4\xB8\xAD", "?"},  // no code page 437 glyph
       }) {
    EXPECT_EQ(ShownText(c.text, true), c.utf8) << c.text;
    EXPECT_EQ(ShownText(c.text, false), c.ascii) << c.text;
  }
  EXPECT_EQ(Cp437Bytes("\xC3\xA4\xE2\x98\xBA\xE2\x96\x92 \xE4\xB8\xAD\xFF"), "\x84\x01\xB1 ??");
}

// Read back no further than a year before the period: an area quiet since then has its last
// traffic "before" that day, the column widened for it; lines skipped are counted from the end.
TEST(HistoryText, PartOfTheHistoryReadSaysSo) {
  TrafficSummary s;
  s.days = 7;
  s.today = DayNumber(2026, 12, 25);
  s.firstDay = s.today - 6;
  s.firstRecordDay = s.firstDay - 365;
  s.bucketDays = 1;
  AreaTraffic busy{"A", "Busy", 7, DayNumber(2026, 12, 24), {0, 0, 0, 0, 0, 7, 0}, false};
  AreaTraffic quiet{"B", "Quiet", 0, kNoDay, {0, 0, 0, 0, 0, 0, 0}, true, s.firstDay - 365};
  s.areas = {busy, quiet};
  s.total = 7;
  s.skipped = {SkippedLine{0, 3, "it has fewer than 6 fields"}};
  s.skippedCount = 6;
  EXPECT_EQ(TrafficText(s, false),
            "Message traffic of the last 7 days, 2026-12-19 to 2026-12-25\n"
            "Messages  Per day   Share  Last traffic       Days     Area\n"
            "       7      1.0  100.0%  2026-12-24         _____#_  Busy\n"
            "       0      0.0    0.0%  before 2025-12-19  dead     Quiet\n"
            "       7      1.0  in all, 2 areas\n"
            "No traffic in the last 7 days: Quiet\n");
  EXPECT_EQ(SkippedText(s, "h.csv", false),
            "tabul: --history: line 3 from the end of h.csv cannot be read and is skipped: it has "
            "fewer than 6 fields\n"
            "tabul: --history: 6 lines of h.csv read are skipped in all\n");
}

}  // namespace
