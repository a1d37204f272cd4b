// Tests of the three outputs written at once.
#include "report/output.h"

#include "msgbase/test_fixture.h"
#include "platform/dosfs/files.h"
#include "testsupport/colours.h"

namespace {

using namespace testsupport;

// Checks that one call reaches the plain bulletin, the colour bulletin and the screen with the
// right bytes in each. A case calls Open, which resets the screen and creates both files, then
// writes, and calls Finish, which closes the files before reading them back into plain and colour.
// The screen has to be examined through the console state, while the file contents are valid only
// after Finish. Open can be called again within a test, so table-driven cases start afresh.
class OutputTest : public InstallationTest {
 protected:
  /// A fresh screen and both bulletins created empty.
  void Open() {
    ConsoleInit(false);
    ASSERT_EQ(TextCreate(&out.plain, root + "/PLAIN"), 0);
    ASSERT_EQ(TextCreate(&out.colour, root + "/PLAIN.CBS"), 0);
  }
  /// Closes both bulletins and reads what they received.
  void Finish() {
    ASSERT_EQ(TextClose(&out.plain), 0);
    ASSERT_EQ(TextClose(&out.colour), 0);
    plain = ReadFile(root + "/PLAIN");
    colour = ReadFile(root + "/PLAIN.CBS");
  }
  Bulletins out;
  std::string plain, colour;
};

TEST_F(OutputTest, PadAllFillsEveryOutputByTheScreenColumn) {
  struct Case {
    int start;  // screen column before the fill
    int16_t target;
    int written;
  };
  // From column 19 to 46 takes 27 characters. Targets at or left of the cursor, 0 and negative
  // ones included, write nothing, and 81 and 300 are cut to 80, which gives 79 characters from
  // column 1.
  const Case cases[] = {
      {19, 46, 27}, {1, 6, 5},   {10, 10, 0}, {10, 5, 0},   {1, 1, 0}, {1, 0, 0},
      {1, -5, 0},   {1, 80, 79}, {1, 81, 79}, {1, 300, 79},  // a target beyond the window stops on
                                                             // its last column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.target);
    Open();
    // Moves the screen column without touching the files, so the bulletins hold nothing but the
    // fill.
    ConsoleWrite(std::string(c.start - 1, 'x'));  // the screen alone
    PadAll(&out, c.target, '.');
    EXPECT_EQ(ConsoleWhereX(), c.start + c.written);
    EXPECT_EQ(console.cursorRow, 1);
    Finish();
    EXPECT_EQ(plain, std::string(c.written, '.'));
    EXPECT_EQ(colour, plain);
  }
}

TEST_F(OutputTest, PadScreenToColumn80LeavesAOneRowWindowInPlace) {
  Open();
  ConsoleWindow(1, 24, 80, 24);
  ConsoleWrite("above");
  ConsoleWindow(1, 25, 80, 25);
  ConsoleWrite("X");
  PadScreen(80, '\xB1');
  EXPECT_EQ(ConsoleWhereX(), 80);
  EXPECT_EQ(ScreenRow(24), "above");
  // One X and 78 shades reach column 79. Column 80 stays blank, because a character written there
  // would wrap and scroll the one-row window.
  EXPECT_EQ(ScreenRow(25, false), "X" + std::string(78, '\xB1') + " ");
  PadScreen(120, '\xB1');  // bounded by the window: still no scroll
  EXPECT_EQ(ScreenRow(24), "above");
  PadScreen(30, ' ');  // at or below the column: nothing
  EXPECT_EQ(ConsoleWhereX(), 80);
  Finish();
  EXPECT_EQ(plain, "");
  EXPECT_EQ(colour, "");
}

TEST_F(OutputTest, WritesReachEachOutput) {
  struct Case {
    const char* what;
    std::string colourArg, body;
    bool line;
    std::string plain, colour;
    int row, column;  // screen cursor afterwards
  };
  const std::string ansi = kBoldYellow;  // 9 characters
  // With 9 characters of colour before it, 246 of the 250 fit into the 255 of the joined text. The
  // screen takes all 250: three full rows and 10 more, which leaves the cursor on row 4, column
  // 11.
  const std::string body250(250, 'b');
  const Case cases[] = {
      {"empty write", "", "", false, "", "", 1, 1},
      {"empty line", "", "", true, "\r\n", "\r\n", 2, 1},
      {"colour alone", ansi, "", false, "", ansi, 1, 1},
      {"colour alone on a line", ansi, "", true, "\r\n", ansi + "\r\n", 2, 1},
      {"text", ansi, "Programming", false, "Programming", ansi + "Programming", 1, 12},
      {"long body cut in the colour bulletin only", ansi, body250, false, body250,
       ansi + std::string(246, 'b'), 4, 11},
      {"long body on a line", ansi, body250, true, body250 + "\r\n",
       ansi + std::string(246, 'b') + "\r\n", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    if (c.line)
      WriteAllLine(&out, c.colourArg, c.body);
    else
      WriteAll(&out, c.colourArg, c.body);
    EXPECT_EQ(console.cursorRow, c.row);
    EXPECT_EQ(console.cursorColumn, c.column);
    std::string screen;
    for (int row = 1; row <= 4; ++row) screen += ScreenRow(row);
    EXPECT_EQ(screen.substr(0, c.body.size()), c.body);
    // Colour sequences go to the colour bulletin alone, so no escape character may appear on the
    // screen.
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);
    Finish();
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(colour, c.colour);
  }
}

TEST_F(OutputTest, FillAfterAWrappedRowFollowsTheNewScreenColumn) {
  Open();
  WriteAll(&out, "", std::string(74, 'a'));
  WriteAll(&out, "\x1b[0m", std::string(10, 'b'));  // wraps: the screen is on column 5 of row 2
  ASSERT_EQ(ConsoleWhereX(), 5);
  // The files' line is already 84 characters long, but the screen stands on column 5, so 15 blanks
  // are written to all three. The gap is taken from the screen, not from the length of the file's
  // line.
  PadAll(&out, 20, ' ');
  EXPECT_EQ(ConsoleWhereX(), 20);
  Finish();
  EXPECT_EQ(plain, std::string(74, 'a') + std::string(10, 'b') + std::string(15, ' '));
  EXPECT_EQ(colour, std::string(74, 'a') + "\x1b[0m" + std::string(10, 'b') + std::string(15, ' '));
}

}  // namespace
