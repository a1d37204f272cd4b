// Tests of the report's titles.
#include "report/report_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportTitleTest, DateAndTimeOfTheStart) {
  struct Case {
    uint16_t year, month, day, hour, minute;
    // What follows the fixed words: the date, two spaces and the time, whose hour may be a single
    // digit.
    const char* tail;
  };
  const Case cases[] = {
      {1996, 3, 7, 9, 5, "3/07/96  9:05"},       {2005, 12, 25, 23, 40, "12/25/5  23:40"},
      {2000, 1, 1, 0, 0, "1/01/0  0:00"},        {1999, 12, 31, 23, 59, "12/31/99  23:59"},
      {2024, 10, 10, 10, 10, "10/10/24  10:10"},
  };
  for (const Case& c : cases) {
    const Text<80> title = BuildReportTitle({c.year, c.month, c.day, c.hour, c.minute});
    EXPECT_EQ(title, std::string("Message Traffic Report of incoming EchoMail  ") + c.tail);
  }
  // The fixed words with their spaces take 45 characters and "3/07/96  9:05" takes 13.
  EXPECT_EQ(BuildReportTitle({1996, 3, 7, 9, 5}).size(), 58);
}

}  // namespace
