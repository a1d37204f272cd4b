// Tests of the screen's fill.
#include "report/output.h"

#include "msgbase/test_fixture.h"

namespace {

using namespace testsupport;

using OutputTest = InstallationTest;

TEST_F(OutputTest, PadScreenToColumn80LeavesAOneRowWindowInPlace) {
  ConsoleWindow(1, 24, 80, 24);
  ConsoleWrite("above");
  ConsoleWindow(1, 25, 80, 25);
  ConsoleWrite("X");
  PadScreen(80, '\xB1');
  EXPECT_EQ(ConsoleWhereX(), 80);
  EXPECT_EQ(ScreenRow(24), "above");
  EXPECT_EQ(ScreenRow(25, false), "X" + std::string(78, '\xB1') + " ");
  PadScreen(120, '\xB1');  // bounded by the window: still no scroll
  EXPECT_EQ(ScreenRow(24), "above");
  PadScreen(30, ' ');  // at or below the column: nothing
  EXPECT_EQ(ConsoleWhereX(), 80);
}

}  // namespace
