// The page's numbers and its young or empty periods, on summaries made by hand.
#include "report/history_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/record.h"

namespace {

// A table of exact axes, then rules checked on larger tops. For 1045, a step of 200 would need six
// steps to reach 1200, so the step becomes 500 and the axis ends at 1500.
TEST(HistoryPage, TicksAreRoundAndReachTheTop) {
  struct Case {
    int64_t top;
    std::vector<int64_t> ticks;
  };
  for (const Case& c : std::vector<Case>{
           {0, {0, 1}},
           {1, {0, 1}},
           {2, {0, 1, 2}},
           {7, {0, 2, 4, 6, 8}},
           {10, {0, 2, 4, 6, 8, 10}},
           {151, {0, 50, 100, 150, 200}},
           {302, {0, 100, 200, 300, 400}},
           {1045, {0, 500, 1000, 1500}},
           {2090, {0, 500, 1000, 1500, 2000, 2500}},
           {99999, {0, 20000, 40000, 60000, 80000, 100000}},
       }) {
    EXPECT_EQ(RoundTicks(c.top), c.ticks) << c.top;
  }
  // Every step is 1, 2 or 5 times a power of ten, at most five of them, the last at the top.
  for (int64_t top : std::vector<int64_t>{3, 11, 49, 999, 123456, 987654321, INT64_MAX / 3}) {
    const std::vector<int64_t> t = RoundTicks(top);
    // Fatal, unlike the checks after it, because t[1] is read below.
    ASSERT_GE(t.size(), 2u);
    // Five steps make six values, as the 0 counts as one.
    EXPECT_LE(t.size(), 6u) << top;
    EXPECT_GE(t.back(), top);
    // The axis starts at 0, so its second value is the step itself; stripping the trailing zeros
    // turns 20000 into 2.
    int64_t step = t[1];
    while (step % 10 == 0) step /= 10;
    EXPECT_TRUE(step == 1 || step == 2 || step == 5) << top;
  }
}

// The cases sit on the edges of grouping: -100 must get no comma after its sign, and INT64_MIN has
// no positive counterpart in int64_t, so simply negating it would overflow.
TEST(HistoryPage, NumbersHaveThousandsSeparators) {
  struct Case {
    int64_t n;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {999, "999"},
                                         {1000, "1,000"},
                                         {-1000, "-1,000"},
                                         {-100, "-100"},
                                         {1234567, "1,234,567"},
                                         {INT64_MIN, "-9,223,372,036,854,775,808"}})
    EXPECT_EQ(GroupedNumber(c.n), c.text);
}

// Builds a period that ends on 2026-12-25, with no traffic and no areas; a test fills in what it
// needs. Index i of dailyTotals stands for firstDay + i, so the last entry is today.
TrafficSummary Summary(int days, int64_t firstRecordDay) {
  TrafficSummary s;
  s.days = days;
  s.today = DayNumber(2026, 12, 25);
  // Both ends count: 7 days back from the 25th begin on the 19th.
  s.firstDay = s.today - days + 1;
  s.firstRecordDay = firstRecordDay;
  s.dailyTotals.assign(static_cast<std::size_t>(days), 0);
  return s;
}

// Records begin on the sixth of seven days, so the average is taken over the two covered days:
// 12,007 / 2 = 6,003.5.
TEST(HistoryPage, YoungHistoryIsToldAsYoung) {
  TrafficSummary s = Summary(7, DayNumber(2026, 12, 24));
  s.dailyTotals[5] = 12000;
  s.dailyTotals[6] = 7;
  // Set by hand, so it has to agree with the daily totals and the areas' messages.
  s.total = 12007;
  s.areas.push_back(AreaTraffic{"C:\\A", "Alpha & <Omega>", 12007, s.today, {}, false});
  // No messages, yet not dead: the history does not cover the whole period.
  s.areas.push_back(AreaTraffic{"C:\\Q", "Quiet", 0, kNoDay, {}, false});
  const std::string page = HistoryPage(s);
  EXPECT_NE(page.find(">12,007 messages in 2 areas, 6,003.5 a day, <span class=\"date\">"
                      "2026-12-19</span> to <span class=\"date\">2026-12-25</span> (history since "
                      "<span class=\"date\">2026-12-24</span>)</p>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<title>2026-12-23: before the history began</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12-24: 12,000 messages</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>2026-12-25: 7 messages</title>"), std::string::npos);
  EXPECT_NE(page.find(">Alpha &amp; &lt;Omega&gt;</td>"), std::string::npos);
  // Five days, the 19th to the 23rd, come before the first record, hence the width of 5.
  EXPECT_NE(page.find("<rect class=\"early\" x=\"0\" y=\"0\" width=\"5\" height=\"100\"/>"),
            std::string::npos);
  EXPECT_EQ(page.find("Without traffic"), std::string::npos) << "a young history has no dead area";
  EXPECT_EQ(page.find("/26"), std::string::npos) << "one date form: ISO";
}

// The first record lies before the period's first day, the 23rd, so the summary line carries no
// "history since".
TEST(HistoryPage, PeriodWithoutRecordsIsOneLineUnderTheTitle) {
  const std::string page = HistoryPage(Summary(3, DayNumber(2026, 12, 1)));
  EXPECT_NE(page.find("<h1>Message Traffic Report of the last 3 days</h1>\n"
                      "<p class=\"summary\">No area has a record in the last 3 days, <span "
                      "class=\"date\">2026-12-23</span> to <span class=\"date\">2026-12-25</span>."
                      "</p>\n<p class=\"foot\">"),
            std::string::npos)
      << page;
  // Left without its closing bracket, the pattern also catches a heading that has attributes.
  EXPECT_EQ(page.find("<h2"), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

}  // namespace
