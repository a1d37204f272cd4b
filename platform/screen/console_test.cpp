// Tests of the console model: windows, colours, scrolling and the stream to a terminal.
#include "platform/screen/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>  // Windows: testsupport/posix_win.h
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/run/process.h"
#include "platform/screen/dump.h"
#include "platform/screen/terminal.h"
#include "testsupport/host_skips.h"
#include "testsupport/temp_folder.h"

namespace {

// Returns the characters of screen columns `left` to `right`, both counted from 1 and both
// included, as raw code page bytes without their attributes. In a whole row, column c is at index
// c - 1 of the string.
std::string RowText(int row, int left = 1, int right = kScreenColumns) {
  std::string s;
  for (int c = left; c <= right; ++c)
    s.push_back(static_cast<char>(console.cells[row - 1][c - 1].ch));
  return s;
}

// Reads in binary mode so that dump bytes such as 0x0A and 0x0D compare exactly. A file that
// cannot be opened gives an empty string, so callers notice it by size or content.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Named for the test, not the process: a death test's child may be a process of its own.
std::string TempPath(const char* name) {
  return testsupport::TempPath(std::string("console_") + name);
}

// The cursor's row within the window, from 1 (the program asks only for its column).
int WhereY() {
  return console.cursorRow - console.windowTop + 1;
}

// Fills the whole screen with a recognisable pattern: row r holds the letter 'a' + r - 1.
void FillScreen() {
  // Writes the cells directly, so the cursor, the attribute and changedRows stay as they were. The
  // 25 rows run from 'a' to 'y', which makes a row that moved show up by its letter.
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c)
      console.cells[r - 1][c - 1] = ConsoleCell{static_cast<unsigned char>('a' + r - 1), 0x07};
}

// The model is one global shared by all tests in the process, so it is reset before each of them.
// Passing false keeps the tests from drawing on the terminal they are run from.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ConsoleInit(false); }
};

TEST_F(ConsoleTest, StartsBlankWithFullWindow) {
  for (const auto& row : console.cells)
    for (const auto& cell : row) {
      ASSERT_EQ(cell.ch, ' ');
      ASSERT_EQ(cell.attr, 0x07);
    }
  EXPECT_EQ(console.cursorRow, 1);
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.windowLeft, 1);
  EXPECT_EQ(console.windowTop, 1);
  EXPECT_EQ(console.windowRight, 80);
  EXPECT_EQ(console.windowBottom, 25);
  EXPECT_EQ(console.attr, 0x07);
  EXPECT_EQ(console.normalAttr, 0x07);
  EXPECT_EQ(console.bells, 0);
}

// The window is 11 columns by 3 rows. The first three texts land on rows 5 to 7 over the letters
// e, f and g; the third line end moves rows 6 and 7 up by one and blanks row 7, where "four" then
// goes. A text shorter than the window leaves the old letters to its right, hence "two" followed
// by eight f.
TEST_F(ConsoleTest, WindowScrollsOnlyItsOwnCells) {
  FillScreen();
  ConsoleWindow(10, 5, 20, 7);
  EXPECT_EQ(console.cursorRow, 5);
  EXPECT_EQ(console.cursorColumn, 10);
  ConsoleWriteLn("one");
  ConsoleWriteLn("two");
  ConsoleWriteLn("three");  // at the bottom row: the window scrolls
  ConsoleWrite("four");

  EXPECT_EQ(RowText(5, 10, 20), "twoffffffff");
  EXPECT_EQ(RowText(6, 10, 20), "threegggggg");
  EXPECT_EQ(RowText(7, 10, 20), "four       ");
  EXPECT_EQ(ConsoleWhereX(), 5);
  EXPECT_EQ(WhereY(), 3);
  // Beside and around the window nothing moved.
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string expected(80, static_cast<char>('a' + r - 1));
    std::string row = RowText(r);
    if (r >= 5 && r <= 7) {
      // Index 0 to 8 is columns 1 to 9 and index 20 onwards is columns 21 to 80, the cells on
      // either side of the window.
      EXPECT_EQ(row.substr(0, 9), expected.substr(0, 9)) << "row " << r;
      EXPECT_EQ(row.substr(20), expected.substr(20)) << "row " << r;
    } else {
      EXPECT_EQ(row, expected) << "row " << r;
    }
  }
}

// Six of the cases break one rule each by the smallest step: an edge at 0, 81 or 26, or a pair of
// edges crossed by one. The check comes before any assignment in ConsoleWindow, so a refused
// window must leave both the old edges and the cursor, here at window column 5, row 6.
TEST_F(ConsoleTest, InvalidWindowIsIgnored) {
  ConsoleWindow(3, 4, 50, 20);
  ConsoleGotoXY(5, 6);
  struct Case {
    int left, top, right, bottom;
  } cases[] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26},
               {10, 1, 9, 25}, {1, 10, 80, 9}, {-5, -5, 3, 3}};
  for (const Case& c : cases) {
    ConsoleWindow(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(console.windowLeft, 3);
    EXPECT_EQ(console.windowTop, 4);
    EXPECT_EQ(console.windowRight, 50);
    EXPECT_EQ(console.windowBottom, 20);
    EXPECT_EQ(ConsoleWhereX(), 5);
    EXPECT_EQ(WhereY(), 6);
  }
}

// A lands in column 79 and B in column 80, and the cursor is on row 2 before anything more is
// written. Many terminals put this wrap off until the next character; the model does not, and the
// drawing code has to bridge that difference.
TEST_F(ConsoleTest, WritingInLastColumnWrapsAtOnce) {
  ConsoleGotoXY(79, 1);
  ConsoleWrite("AB");
  EXPECT_EQ(console.cursorRow, 2);
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(RowText(2), std::string(80, ' '));  // no pending character, nothing drawn yet

  // In a window: to the window's left edge on the next row.
  ConsoleWindow(5, 10, 8, 12);
  // The window is four columns wide, so the fourth character fills its row and wraps without a
  // line end.
  ConsoleWrite("wxyz");
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  // A full line followed by a line end leaves an empty row between.
  ConsoleWindow(5, 10, 8, 12);
  // The z already moved the cursor to window row 2, so the line end that follows moves it on to
  // row 3.
  ConsoleWriteLn("wxyz");
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(ConsoleWhereX(), 1);

  // In the bottom-right corner the window scrolls as soon as the cell is written.
  ConsoleWindow(5, 10, 8, 12);
  // The earlier writes left "wxyz" on screen row 10, and setting a window does not clear it.
  ConsoleClear();
  ConsoleWriteLn("1");
  ConsoleWriteLn("2");
  ConsoleGotoXY(4, 3);
  // Before this write the rows hold "1", "2" and blanks. Z goes into the corner first and the
  // scroll comes after it, so Z ends on the middle row and the bottom row is blank.
  ConsoleWrite("Z");
  EXPECT_EQ(RowText(10, 5, 8), "2   ");
  EXPECT_EQ(RowText(11, 5, 8), "   Z");
  EXPECT_EQ(RowText(12, 5, 8), "    ");
  EXPECT_EQ(ConsoleWhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
}

// With a single row there is nothing inside the window to move up, so a scroll only blanks that
// row. Five letters leave the old c in column 10; the sixth fills the row and wipes it at once.
TEST_F(ConsoleTest, OneRowWindowScrollsWhenItsLastColumnIsWritten) {
  FillScreen();
  ConsoleWindow(5, 3, 10, 3);
  ConsoleWrite("abcde");
  EXPECT_EQ(RowText(3, 5, 10), "abcdec");
  ConsoleWrite("f");
  EXPECT_EQ(RowText(3, 5, 10), "      ");
  EXPECT_EQ(console.cursorRow, 3);
  EXPECT_EQ(console.cursorColumn, 5);
  // Two letters do not fill the row, so here it is the line end that scrolls them away.
  ConsoleWrite("gh");
  ConsoleWriteLn();
  EXPECT_EQ(RowText(3, 5, 10), "      ");
  // Columns 1 to 4 and 11 to 80 lie outside the window and keep their c.
  EXPECT_EQ(RowText(3), "cccc      " + std::string(70, 'c'));
  EXPECT_EQ(RowText(2), std::string(80, 'b'));
  EXPECT_EQ(RowText(4), std::string(80, 'd'));
}

// Found by the terminal stream's fuzz target: a full-width window of the bottom row alone
// reached past the screen when it scrolled (the sanitizer build reports it).
TEST_F(ConsoleTest, FullWidthOneRowWindowOnTheBottomRowScrollsInPlace) {
  FillScreen();
  // ScrollWindowUp has to test for one row before it tests for full width: the full-width move
  // takes the address of cells[windowTop], which for row 25 is index 25, one past the last row.
  ConsoleWindow(1, 25, 80, 25);
  ConsoleWrite(std::string(80, '#'));
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(RowText(24), std::string(80, 'a' + 23)) << "the row above is left alone";
  EXPECT_EQ(console.cursorRow, 25);
  EXPECT_EQ(console.cursorColumn, 1);
}

TEST_F(ConsoleTest, ClearingAndScrolledInRowsUseCurrentAttribute) {
  console.attr = 0x1E;  // no operation sets a background; set one to see it kept
  ConsoleWindow(2, 2, 5, 3);
  ConsoleClear();
  // Looks at the whole screen, so a clear that reached one cell too far in any direction is caught
  // as well as one that stopped short.
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) {
      bool inside = r >= 2 && r <= 3 && c >= 2 && c <= 5;
      ASSERT_EQ(console.cells[r - 1][c - 1].attr, inside ? 0x1E : 0x07) << r << "," << c;
    }

  // ConsoleTextColour keeps bits 4 to 6, so 0x1E becomes 0x10 | 4 = 0x14.
  ConsoleTextColour(4);  // now 0x14
  ConsoleGotoXY(1, 2);
  ConsoleWrite("ab");
  ConsoleTextColour(2);  // now 0x12: the row brought in by the scroll takes this one
  ConsoleWriteLn();
  EXPECT_EQ(RowText(2, 2, 5), "ab  ");
  // A scroll moves attributes along with characters. The a written on row 3 arrives on row 2 still
  // in 0x14, and the cell two to its right keeps the 0x1E of the clear; only the row brought in
  // has 0x12.
  EXPECT_EQ(console.cells[1][1].attr, 0x14);
  EXPECT_EQ(console.cells[1][3].attr, 0x1E);
  for (int c = 2; c <= 5; ++c) EXPECT_EQ(console.cells[2][c - 1].attr, 0x12);

  ConsoleWindow(1, 20, 80, 20);
  ConsoleWrite(std::string(80, 'x'));  // one-row window: scrolled at once
  ConsoleWrite("yyy");
  ConsoleTextColour(9);
  // The cursor is on column 4 after "yyy", so columns 4 to 80 take the new 0x19 while the three
  // letters keep 0x12.
  ConsoleClearEol();
  EXPECT_EQ(RowText(20), "yyy" + std::string(77, ' '));
  EXPECT_EQ(console.cells[19][2].attr, 0x12);
  EXPECT_EQ(console.cells[19][3].attr, 0x19);
  EXPECT_EQ(console.cells[19][79].attr, 0x19);
  EXPECT_EQ(ConsoleWhereX(), 4);  // clearing does not move the cursor
}

TEST_F(ConsoleTest, TextColourKeepsBackgroundAndClearsBlink) {
  // The result is (before & 0x70) | (colour & 0x0F). For 0xC7 and 15 that is 0x40 | 0x0F = 0x4F,
  // the blink bit gone. The last two cases of the table pass colours above 15, of which only the
  // low four bits count: 0x12 acts as 2.
  struct Case {
    unsigned char before;
    int colour;
    unsigned char after;
  } cases[] = {{0x07, 14, 0x0E}, {0x47, 1, 0x41},    {0xC7, 15, 0x4F},
               {0x70, 0, 0x70},  {0x17, 0x1F, 0x1F}, {0x8F, 0x12, 0x02}};
  for (const Case& c : cases) {
    console.attr = c.before;
    ConsoleTextColour(c.colour);
    EXPECT_EQ(console.attr, c.after) << std::hex << int(c.before) << " " << c.colour;
  }
  // The normal attribute comes from ConsoleInit and is not touched by colour changes, so it is
  // still 0x07 after all the cases.
  ConsoleNormVideo();
  EXPECT_EQ(console.attr, 0x07);
}

// The cursor stands on the last column when the bells come, the place where a byte wrongly treated
// as a character would wrap the row.
TEST_F(ConsoleTest, BellTakesNoCellAndDoesNotMove) {
  ConsoleGotoXY(79, 1);
  ConsoleWrite("a\x07\x07");
  EXPECT_EQ(console.cursorColumn, 80);  // no wrap either
  ConsoleWrite("b");
  EXPECT_EQ(RowText(1).substr(78), "ab");
  EXPECT_EQ(console.cursorRow, 2);
  EXPECT_EQ(console.bells, 2);
  // The line end still counts although its text takes no cell: the cursor leaves row 2, and the
  // row stays blank.
  ConsoleWriteLn("\x07");
  EXPECT_EQ(console.bells, 3);
  EXPECT_EQ(RowText(2), std::string(80, ' '));
}

// Leaving out 0x07 gives 255 bytes, which fill three rows of 80 and 15 cells of the fourth, so the
// cursor ends on row 4, column 16. Line feed, carriage return and escape are among them and must
// be stored like letters.
TEST_F(ConsoleTest, EveryOtherByteTakesOneCell) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != 0x07) all.push_back(static_cast<char>(b));
  ConsoleWrite(all);
  int index = 0;
  for (int b = 0; b < 256; ++b) {
    if (b == 0x07) continue;
    // The index counts the bytes written, not byte values: from 0x08 on it is one less than the
    // byte, because the bell took no cell.
    const ConsoleCell& cell = console.cells[index / 80][index % 80];
    EXPECT_EQ(cell.ch, b) << "byte " << b;
    ++index;
  }
  EXPECT_EQ(console.cursorRow, 255 / 80 + 1);
  EXPECT_EQ(console.cursorColumn, 255 % 80 + 1);
  EXPECT_EQ(console.bells, 0);
}

// The cases include one step past each edge: column 0 and 12, row 0 and 7. A refused move must
// change neither coordinate, even when only one of the two is out of range.
TEST_F(ConsoleTest, GotoOutsideWindowIsIgnored) {
  ConsoleWindow(10, 5, 20, 10);  // 11 columns, 6 rows
  ConsoleGotoXY(3, 2);
  struct Case {
    int column, row;
  } outside[] = {{0, 1}, {1, 0}, {12, 1}, {1, 7}, {-1, 3}, {12, 7}};
  for (const Case& c : outside) {
    ConsoleGotoXY(c.column, c.row);
    EXPECT_EQ(ConsoleWhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
  }
  // The last position that is allowed: 10 + 11 - 1 = 20 and 5 + 6 - 1 = 10, the window's own
  // bottom-right corner.
  ConsoleGotoXY(11, 6);
  EXPECT_EQ(console.cursorColumn, 20);
  EXPECT_EQ(console.cursorRow, 10);
  EXPECT_EQ(ConsoleWhereX(), 11);
  EXPECT_EQ(WhereY(), 6);
}

TEST_F(ConsoleTest, DumpFormat) {
  ConsoleWindow(2, 2, 10, 5);
  ConsoleTextColour(14);
  // Four of these five bytes take cells, columns 2 to 5, since the bell takes none. The "!"
  // written after the return to the normal attribute goes to column 6, which leaves the cursor on
  // column 7.
  ConsoleWrite("Hi\x07\n\x1b");
  ConsoleNormVideo();
  ConsoleWrite("!");
  // Changed after the last write, so the dump's attribute line must come from the current
  // attribute and not from a cell.
  ConsoleTextColour(12);
  std::string path = TempPath("dump");
  ASSERT_TRUE(ConsoleWriteDump(path.c_str()));

  std::string blank(80, ' ');
  std::string expected;
  for (int r = 1; r <= 25; ++r)
    expected += (r == 2 ? " Hi\n\x1b!" + std::string(74, ' ') : blank) + "\n";
  // The attribute block has two hex digits for each cell. On row 2 the first twelve digits are
  // columns 1 to 6: one cell outside the window, four in 0E and the "!" in 07.
  std::string plain;
  for (int c = 0; c < 80; ++c) plain += "07";
  for (int r = 1; r <= 25; ++r)
    expected += (r == 2 ? "070E0E0E0E07" + plain.substr(12) : plain) + "\n";
  // The cursor line gives the row first, and both numbers are screen coordinates, not window ones.
  expected += "cursor 2 7\nwindow 2 2 10 5\nattribute 0C\nbells 1\n";
  EXPECT_EQ(ReadFile(path), expected);

  // A second dump replaces the first.
  ConsoleWriteLn();
  ASSERT_TRUE(ConsoleWriteDump(path.c_str()));
  std::string again = ReadFile(path);
  // "cursor 3 2" is as long as "cursor 2 7", so the sizes agree; leftovers of the first dump or an
  // appended second one would make the file longer.
  EXPECT_EQ(again.size(), expected.size());
  EXPECT_NE(again.find("cursor 3 2\n"), std::string::npos);
  std::remove(path.c_str());
}

// The room reserved when the run starts holds the dump at its end; the old dump stays until
// then, and a room left by a killed run is taken over.
TEST_F(ConsoleTest, DumpIsWrittenIntoTheRoomReservedForIt) {
  const std::string path = TempPath("reserved");
  const std::string room = path + kDumpRoomSuffix;
  std::ofstream(path, std::ios::binary) << "old dump";
  std::ofstream(room, std::ios::binary) << "left by a killed run";
#ifndef _WIN32
  chmod(path.c_str(), 0640);
#endif
  DumpReserve(path.c_str());
  EXPECT_EQ(ReadFile(path), "old dump");
  EXPECT_EQ(ReadFile(room).find("killed"), std::string::npos);
  EXPECT_GE(ReadFile(room).size(), 2u * 25 * 81 + 60);
  ConsoleWrite("reserved");
  ASSERT_TRUE(ConsoleWriteDump(path.c_str()));
  EXPECT_EQ(ReadFile(path), ConsoleDumpBytes());
  EXPECT_FALSE(std::filesystem::exists(room));
#ifndef _WIN32
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
  // Taken once: the next dump of the same name is written as any other.
  ASSERT_TRUE(ConsoleWriteDump(path.c_str()));
  EXPECT_EQ(ReadFile(path), ConsoleDumpBytes());
  // No room for what the dump could not replace.
  const std::string folder = TempPath("folder");
  std::filesystem::create_directory(folder);
  DumpReserve(folder.c_str());
  EXPECT_FALSE(std::filesystem::exists(folder + kDumpRoomSuffix));
  EXPECT_FALSE(ConsoleWriteDump(folder.c_str()));
  std::remove(path.c_str());
  std::filesystem::remove(folder);
}

TEST_F(ConsoleTest, DumpToAFifoWithAReaderGoesStraightToIt) {
  TABUL_SKIP_ON_WINDOWS("FIFOs");
  std::string fifo = TempPath("reader");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opened without blocking because an ordinary open for reading waits for a writer, and the
  // writer is this same thread a few lines further on.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ConsoleWrite("mailed");
  ASSERT_TRUE(ConsoleWriteDump(fifo.c_str()));
  char head[6];
  ASSERT_EQ(read(reader, head, sizeof head), 6);
  EXPECT_EQ(std::string(head, 6), "mailed");
  close(reader);
  struct stat st;
  // lstat looks at the name itself and does not follow a link, so a FIFO swapped for a link would
  // be noticed too.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is not replaced by a file";
  std::remove(fifo.c_str());
}

TEST_F(ConsoleTest, DumpThatCannotBeWrittenFails) {
  ConsoleWrite("x");
  // The model is a plain struct of values, so this copy is a full snapshot. The checks below show
  // that a failed dump leaves the screen, cursor, attribute and bell count unchanged.
  ConsoleModel before = console;
  EXPECT_FALSE(ConsoleWriteDump("/nonexistent-dir/sub/dump"));
  EXPECT_FALSE(ConsoleWriteDump(nullptr));
  EXPECT_EQ(std::memcmp(before.cells, console.cells, sizeof console.cells), 0);
  EXPECT_EQ(console.cursorRow, before.cursorRow);
  EXPECT_EQ(console.cursorColumn, before.cursorColumn);
  EXPECT_EQ(console.attr, before.attr);
  EXPECT_EQ(console.bells, before.bells);
}

// ---- Ending the run ----

using ConsoleDeathTest = ConsoleTest;

TEST_F(ConsoleDeathTest, HaltExitsWithCodeAndDumps) {
  std::string path = TempPath("halt");
  // A dump left by an earlier run would otherwise satisfy the checks below even if the child wrote
  // none.
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
        ConsoleWrite("bye");
        Halt(3);
      },
      ::testing::ExitedWithCode(3), "");
  // No ASSERT between death tests: a child started afresh runs the lines before its own.
  std::string dump = ReadFile(path);
  // Each of the 25 rows gives 80 characters and a line end, 81 bytes, and then 160 hex digits and
  // a line end, 161 bytes. That makes 6050 bytes before the four closing lines.
  EXPECT_EQ(dump.size(), 25u * 81 + 25 * 161 +
                             std::string("cursor 1 4\nwindow 1 1 80 25\n"
                                         "attribute 07\nbells 0\n")
                                 .size());
  EXPECT_EQ(dump.substr(0, 4), "bye ");
  std::remove(path.c_str());

  // No dump without the variable, or with it empty; an unwritable one keeps the exit code.
  EXPECT_EXIT(
      {
        unsetenv("TABUL_SCREEN_DUMP");
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", "", 1);
        Halt(1);
      },
      ::testing::ExitedWithCode(1), "");
  // ConsoleShutdown ignores the result of ConsoleWriteDump, so a failed dump has no way into the
  // exit code.
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", "/nonexistent-dir/dump", 1);
        Halt(7);
      },
      ::testing::ExitedWithCode(7), "");
}

// The number is padded to three digits in the text, but the exit code is the plain number. The
// report goes where the cursor is, in the window and colour of the moment, and ends with a line
// end.
TEST_F(ConsoleDeathTest, RunErrorWritesLineAndExitsWithItsNumber) {
  struct Case {
    int code;
    const char* location;
    const char* line;
  } cases[] = {{5, "X", "Runtime error 005 at X."},
               {203, "AllocArea", "Runtime error 203 at AllocArea."},
               {100, "ReadHighMessage", "Runtime error 100 at ReadHighMessage."}};
  std::string path = TempPath("runerror");
  for (const Case& c : cases) {
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
          ConsoleWindow(3, 4, 60, 10);
          ConsoleGotoXY(1, 2);
          ConsoleTextColour(12);
          RunError(c.code, c.location);
        },
        ::testing::ExitedWithCode(c.code), "");
    std::string dump = ReadFile(path);
    EXPECT_GE(dump.size(), 25u * 81 + 25u * 161) << c.line;
    // Without this, substr would throw for an offset beyond a short dump and hide the size failure
    // already reported.
    if (dump.size() < 25u * 81 + 25u * 161) continue;  // no ASSERT: see above
    // Row 5 starts after four rows of 81 bytes. Window row 2 of a window whose top is 4 is screen
    // row 5, and its left edge at column 3 is index 2.
    std::string row5 = dump.substr(4 * 81, 80);
    std::string text = c.line;
    EXPECT_EQ(row5.substr(2, text.size()), text);
    // The attribute block starts at 25 * 81, and row 5 of it four rows of 161 bytes later. Six
    // digits cover columns 1 to 3: two cells outside the window and the first letter of the
    // report.
    EXPECT_EQ(dump.substr(25 * 81 + 4 * 161, 6), "07070C");  // in the current colour
    EXPECT_NE(dump.find("cursor 6 3\nwindow 3 4 60 10\nattribute 0C\n"), std::string::npos);
  }
  std::remove(path.c_str());
}

TEST_F(ConsoleDeathTest, RunErrorInAOneRowWindowKeepsItsReportOnThatRow) {
  std::string path = TempPath("runerror-row");
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
        ConsoleWindow(1, 25, 80, 25);
        ConsoleWrite(std::string(30, '\xB1'));
        RunError(3, "BeginBulletins");
      },
      ::testing::ExitedWithCode(3), "");
  std::string dump = ReadFile(path);
  ASSERT_GE(dump.size(), 25u * 81);
  std::string text = "Runtime error 003 at BeginBulletins.";
  // A line end in a one-row window blanks the row, so the report can only still be there if none
  // followed it. The blanks after it also show that nothing remains of the 30 shaded cells written
  // before.
  EXPECT_EQ(dump.substr(24 * 81, 80), text + std::string(80 - text.size(), ' '));
  std::remove(path.c_str());
}

TEST_F(ConsoleDeathTest, DumpThatCannotBeWrittenLeavesTheExitCodeAlone) {
  TABUL_SKIP_ON_WINDOWS("file size limits nor FIFOs");
  // Past a file size limit: the dump before stays whole, and the exit is not turned into a
  // signal.
  std::string path = TempPath("limited");
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // the child starts.
  std::ofstream(path) << "the dump before";
  // The limit of 1024 bytes is far below the 6050 and more that a dump needs, so writing it must
  // fail partway. It is set inside the child and so does not bind the test program. Going past it
  // raises SIGXFSZ, which by default ends the process; ExitedWithCode accepts only an ordinary
  // exit.
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        Halt(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile(path), "the dump before");
  // The dump's new contents must not be left lying beside the old file when they could not be
  // completed.
  EXPECT_FALSE(std::filesystem::exists(path + ".TaBuL-new"));
  std::remove(path.c_str());
  // A FIFO that nobody reads neither holds the exit up nor receives anything.
  std::string fifo = TempPath("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The alarm bounds the wait: if opening the FIFO blocked, SIGALRM would end the child after ten
  // seconds and the test would fail instead of hanging.
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", fifo.c_str(), 1);
        alarm(10);
        Halt(4);
      },
      ::testing::ExitedWithCode(4), "");
  std::remove(fifo.c_str());
}

// ---- Drawing on a terminal ----

TEST(Cp437Test, GlyphsAreNeverControls) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {{0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x08, "\u25D8"},
               {0x0A, "\u25D9"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"},
               {'A', "A"},       {'~', "~"},       {0x7F, "\u2302"}, {0x80, "\u00C7"},
               {0x9E, "\u20A7"}, {0xB1, "\u2592"}, {0xB3, "\u2502"}, {0xC4, "\u2500"},
               {0xD9, "\u2518"}, {0xDA, "\u250C"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"},
               {0xFF, "\u00A0"}};
  for (const Case& c : cases) {
    std::string out;
    AppendCp437Utf8(c.byte, &out);
    EXPECT_EQ(out, c.utf8) << "byte " << int(c.byte);
  }
  // Bytes 0x00 and 0x20 both show as a space and are left out; the other 254 must differ from one
  // another. Sorting brings equal code points together, which is what adjacent_find needs.
  std::vector<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t u = Cp437CodePoint(static_cast<unsigned char>(b));
    // Rules out the controls below 0x20, delete, and the second control range 0x80 to 0x9F, which
    // some terminals obey even when it arrives as UTF-8.
    EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u < 0xA0)) << "byte " << b;
    if (b != 0 && b != 0x20) seen.push_back(u);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a glyph twice";
}

TEST(Cp437Test, AsciiStandInsArePrintableAndClose) {
  const unsigned char row[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xB3, 0xC4, 0xC5, 0xDA, 0xD9, 0xB0, 0xB1,
                               0xB2, 0xDB, 0xDF, 0x82, 0x9A, 0x00, 0xFF, 0x01, 0xE1, 0x1A};
  std::string out;
  for (unsigned char c : row) out.push_back(Cp437Ascii(c));
  EXPECT_EQ(out,
            "+-+||-+++#####eU  ?"
            "?>");
  for (int b = 0; b < 256; ++b) {
    char a = Cp437Ascii(static_cast<unsigned char>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(a, static_cast<char>(b));
    }
  }
}

// A small terminal that understands what the console sends, and no more: it fails the test on
// anything else, so that a stray control byte cannot pass unnoticed.
struct FakeTerminal {
  // The value -1 equals no attribute byte, so Shows rejects a cell that was left blank by a clear
  // and not painted in the model's colours.
  struct Cell {
    char32_t glyph = ' ';
    int attr = -1;  // -1: the terminal's own colours
  };
  int rows, columns;
  std::vector<std::vector<Cell>> cells;
  int row = 1, column = 1;
  // Set when a glyph fills the last column: the cursor stays there, and the wrap happens only if
  // another glyph follows. Any explicit move cancels it.
  bool wrapPending = false;
  int top = 1, bottom;
  int fg = -1, bg = -1;
  bool blink = false;
  int bells = 0;

  FakeTerminal(int r, int c) : rows(r), columns(c), cells(r, std::vector<Cell>(c)), bottom(r) {}

  // Puts the colours together as the model stores them: foreground 12 on background 1 gives 12 | 1
  // << 4 = 0x1C. If either colour is the terminal's own, no PC attribute describes the cell.
  int Attr() const { return fg < 0 || bg < 0 ? -1 : fg | bg << 4 | (blink ? 0x80 : 0); }

  // Moves down without touching the column, as a bare line feed does on a raw terminal. On the
  // region's bottom row the region scrolls instead; below the region the cursor moves on until the
  // last row and then stays.
  void LineFeed() {
    wrapPending = false;
    if (row == bottom) {
      // The row brought in is cleared in the current colours, as terminals with
      // background-colour erase do.
      for (int r = top; r < bottom; ++r) cells[r - 1] = cells[r];
      cells[bottom - 1] = std::vector<Cell>(columns, Cell{' ', Attr()});
    } else if (row < rows) {
      ++row;
    }
  }

  void Sgr(const std::vector<int>& params) {
    // SGR numbers colours with red as 1 and blue as 4, the PC the other way round, so the table
    // swaps bits 0 and 2. SGR 91 becomes kPc[1] + 8 = 12, light red, and 44 becomes background 1,
    // blue.
    static const int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int p : params) {
      if (p == 0) {
        fg = bg = -1;
        blink = false;
      } else if (p >= 30 && p <= 37) {
        fg = kPc[p - 30];
      } else if (p >= 90 && p <= 97) {
        fg = kPc[p - 90] + 8;
      } else if (p >= 40 && p <= 47) {
        bg = kPc[p - 40];
      } else if (p == 5) {
        blink = true;
      } else if (p == 25) {
        blink = false;
      } else {
        ADD_FAILURE() << "SGR " << p;
      }
    }
  }

  // Each call must hold whole sequences and whole characters, as no partial input is kept between
  // calls; the state that does carry over is the cursor, colours, region and cells. A failed
  // ASSERT leaves the function, so the rest of the bytes go unread.
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        i += 2;
        std::vector<int> params;
        std::string number;
        while (i < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
          if (bytes[i] == ';') {
            params.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += bytes[i];
          }
          ++i;
        }
        ASSERT_LT(i, bytes.size());
        // The loop stores a number only when it meets a semicolon, so the last one is added here.
        // "0;91;44" stores 0 and 91 in the loop and 44 after it; a sequence without digits or
        // semicolons keeps an empty list.
        if (!number.empty() || !params.empty())
          params.push_back(number.empty() ? 0 : std::stoi(number));
        char final = bytes[i++];
        // A parameter that is absent or 0 takes the fallback, as terminals treat 0 as the default
        // in cursor moves and regions.
        auto param = [&](std::size_t k, int fallback) {
          return k < params.size() && params[k] ? params[k] : fallback;
        };
        if (final == 'H') {
          row = param(0, 1);
          column = param(1, 1);
          // A real terminal would quietly clamp such a position. Failing here shows up a drawing
          // that was not clipped to the terminal's size.
          ASSERT_TRUE(row <= rows && column <= columns) << row << "," << column;
          wrapPending = false;
        } else if (final == 'C') {
          column = std::min(columns, column + param(0, 1));
          wrapPending = false;
        } else if (final == 'J') {
          ASSERT_EQ(param(0, 0), 2);
          for (auto& line : cells) line = std::vector<Cell>(columns);
        } else if (final == 'm') {
          Sgr(params.empty() ? std::vector<int>{0} : params);
        } else if (final == 'r') {
          // Without parameters the region is the whole height again. Terminals ignore a region of
          // a single row, so top must be less than bottom, and setting a region sends the cursor
          // to the top-left corner, which the console has to allow for.
          top = param(0, 1);
          bottom = param(1, rows);
          ASSERT_LT(top, bottom);
          row = column = 1;
          wrapPending = false;
        } else {
          FAIL() << "sequence ending in " << final;
        }
        continue;
      }
      if (b == '\n') {
        LineFeed();
        ++i;
        continue;
      }
      if (b == '\r') {
        column = 1;
        wrapPending = false;
        ++i;
        continue;
      }
      if (b == '\a') {
        ++bells;
        ++i;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " at " << i;
      char32_t u;
      // Decodes UTF-8 of one to three bytes, enough for the code page's glyphs. The bytes E2 96 92
      // give 0x2000 | 0x580 | 0x12 = U+2592.
      if (b < 0x80) {
        u = b;
        i += 1;
      } else if (b < 0xE0) {
        u = (b & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
        i += 2;
      } else {
        u = (b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F);
        i += 3;
      }
      // Carries out the wrap put off by the last column: the 81st glyph in a row of 80 goes to
      // column 1 of the next row, and scrolls first if the cursor was at the region's bottom.
      if (wrapPending) {
        column = 1;
        LineFeed();
      }
      cells[row - 1][column - 1] = Cell{u, Attr()};
      if (column == columns)
        wrapPending = true;
      else
        ++column;
    }
  }

  // True when every cell the terminal shows is the model's glyph in the model's colours: a
  // terminal of fewer rows than the screen shows its last rows but one above a blank row.
  ::testing::AssertionResult Shows(const ConsoleModel& model) const {
    const int offset = rows < kScreenRows ? kScreenRows - (rows - 1) : 0;
    for (int r = 1; r <= rows && r + offset <= kScreenRows + 1; ++r)
      for (int c = 1; c <= columns && c <= kScreenColumns; ++c) {
        const Cell& got = cells[r - 1][c - 1];
        if (r + offset > kScreenRows) {
          if (got.glyph != ' ')
            return ::testing::AssertionFailure()
                   << "cell " << r << "," << c << " of the prompt's row: U+" << std::hex
                   << int(got.glyph);
          continue;
        }
        const ConsoleCell& want = model.cells[r + offset - 1][c - 1];
        if (got.glyph != Cp437CodePoint(want.ch) || got.attr != want.attr)
          return ::testing::AssertionFailure()
                 << "cell " << r << "," << c << ": glyph U+" << std::hex << int(got.glyph)
                 << " attr " << got.attr << ", want byte " << int(want.ch) << " attr "
                 << int(want.attr);
      }
    return ::testing::AssertionSuccess();
  }
};

TEST(TerminalDrawTest, ColoursMapToSgrOnlyWhenTheyChange) {
  ConsoleInit(false);
  struct Case {
    unsigned char attr;
    const char* sgr;
  } cases[] = {{0x07, "\x1b[0;37;40m"}, {0x1C, "\x1b[0;91;44m"},  {0x86, "\x1b[0;33;40;5m"},
               {0x4E, "\x1b[0;93;41m"}, {0x71, "\x1b[0;34;47m"},  {0x38, "\x1b[0;90;46m"},
               {0x25, "\x1b[0;35;42m"}, {0xFF, "\x1b[0;97;47;5m"}};
  for (const Case& c : cases) {
    for (auto& row : console.cells)
      for (auto& cell : row) cell.attr = c.attr;
    TerminalView view;
    TerminalViewInit(&view, 25, 80);
    std::string out;
    TerminalDrawChanges(console, &view, &out);
    std::size_t at = out.find(c.sgr);
    EXPECT_NE(at, std::string::npos) << std::hex << int(c.attr);
    EXPECT_EQ(out.find("m", at + std::string(c.sgr).size()), std::string::npos) << "SGR repeated";
  }
}

TEST(TerminalDrawTest, DrawsOnlyWhatChanged) {
  ConsoleInit(false);
  TerminalView view;
  TerminalViewInit(&view, 25, 80);
  std::string out;
  // The first call paints everything and records it in the view, which is why the second has
  // nothing to send.
  TerminalDrawChanges(console, &view, &out);
  out.clear();
  TerminalDrawChanges(console, &view, &out);
  EXPECT_EQ(out, "");

  ConsoleGotoXY(10, 3);
  ConsoleWrite("ok");
  TerminalDrawChanges(console, &view, &out);
  // No colour sequence is expected, because the text is in 0x07, the colour the first drawing left
  // set.
  EXPECT_EQ(out, "\x1b[3;10Hok");

  // A short gap of unchanged plain cells is sent again rather than skipped with a move.
  out.clear();
  ConsoleGotoXY(14, 3);
  ConsoleWrite("X");
  ConsoleGotoXY(30, 3);
  ConsoleWrite("Y");
  TerminalDrawChanges(console, &view, &out);
  // After "ok" the terminal's cursor is on column 12, so X in column 14 costs two spaces, fewer
  // bytes than a move. From column 15 to Y in column 30 the gap is 15 cells, and there a move is
  // shorter.
  EXPECT_EQ(out, "  X\x1b[15CY");
}

TEST(TerminalDrawTest, DataBytesReachTheTerminalOnlyAsGlyphs) {
  ConsoleInit(false);
  // Uses each value as both character and attribute, so the 256 cells cover every glyph and every
  // colour with blink. They fill three rows and 16 cells of the fourth.
  for (int b = 0; b < 256; ++b)
    console.cells[b / 80][b % 80] =
        ConsoleCell{static_cast<unsigned char>(b), static_cast<unsigned char>(b)};
  TerminalView view;
  TerminalViewInit(&view, 25, 80);
  std::string out;
  TerminalDrawChanges(console, &view, &out);
  FakeTerminal terminal(25, 80);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.Shows(console));
}

// A terminal handed back to a shell ends on a line's start; any other stays where the model's
// cursor is.
TEST(TerminalDrawTest, FinishEndsOffColumnOneWithALineEndOnlyForAShell) {
  struct Case {
    int column, terminalColumns;
    bool freshLine;
    const char* tail;
  } cases[] = {
      {1, 80, true, "\x1b[0m\x1b[5;1H"},        {37, 80, true, "\x1b[0m\x1b[5;37H\r\n"},
      {70, 60, true, "\x1b[0m\x1b[5;60H\r\n"},  {37, 80, false, "\x1b[0m\x1b[5;37H"},
      {80, 132, true, "\x1b[0m\x1b[5;80H\r\n"},
  };
  // Only the tail is compared, since Finish first draws the screen on this new view. Column 70 on
  // a terminal of 60 ends at 60, and a cursor already on column 1 gets no line end even for a
  // shell.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " of " << c.terminalColumns);
    ConsoleInit(false);
    ConsoleGotoXY(c.column, 5);
    TerminalView view;
    TerminalViewInit(&view, 25, c.terminalColumns, TerminalStyle{.freshLine = c.freshLine});
    std::string out;
    TerminalFinish(console, &view, &out);
    EXPECT_TRUE(out.ends_with(c.tail)) << out.substr(out.size() - 16);
  }
}

// Runs the console against a fake terminal written through a file, as a real run does.
class TerminalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    path_ = TempPath("terminal");
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    reader_ = std::fopen(path_.c_str(), "rb");
    ASSERT_NE(reader_, nullptr);
  }
  // The reset ends the drawing first, so nothing writes to the file any more when it is closed and
  // removed.
  void TearDown() override {
    ConsoleInit(false);
    if (reader_) std::fclose(reader_);
    std::remove(path_.c_str());
  }
  void Attach(int rows, int columns, TerminalStyle style = {}) {
    ConsoleInit(false);  // ends an earlier drawing before the file starts afresh
    int fd = open(path_.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // The file has just been cut to nothing while the reader may still stand at the end of an
    // earlier drawing, so it goes back to the start.
    std::rewind(reader_);
    TerminalAttachFd(fd, rows, columns, style);
  }
  // What the console has sent since the last call.
  std::string Sent() {
    std::string s;
    char buf[4096];
    std::size_t n;
    // Seeking where it stands makes the stream read afresh what was written since (the Windows
    // runtime does not otherwise read past an end it has met once).
    std::fseek(reader_, 0, SEEK_CUR);
    while ((n = std::fread(buf, 1, sizeof buf, reader_)) > 0) s.append(buf, n);
    // The end-of-file mark stays on a stream once met and could make the next call return nothing,
    // so it is cleared.
    std::clearerr(reader_);
    return s;
  }

  std::string path_;
  std::FILE* reader_ = nullptr;
};

TEST_F(TerminalRunTest, FinalScreenCursorAndResets) {
  Attach(25, 80);
  FakeTerminal terminal(25, 80);
  ConsoleWindow(1, 2, 80, 23);
  ConsoleTextColour(14);
  for (int i = 0; i < 40; ++i)
    ConsoleWriteLn("line " + std::to_string(i) + " \x01\x0A\x0D\x1B\xB1");
  // The bell and the word after it are separate literals below because a hex escape takes in all
  // the hex digits that follow, and b and e are hex digits.
  ConsoleWindow(20, 24, 40, 25);
  ConsoleWrite(
      "\x07"
      "bell");
  // The window is 21 columns by 2 rows and receives 64 characters with "bell". The 21st wraps to
  // its second row, the 42nd and 63rd scroll it, and the last one leaves the cursor on screen
  // column 21 of row 25.
  ConsoleWrite(std::string(60, '#'));  // scrolls a window not of the full width
  ConsoleShutdown();
  terminal.Feed(Sent());
  EXPECT_TRUE(terminal.Shows(console));
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(terminal.row, console.cursorRow);
  EXPECT_EQ(terminal.column, console.cursorColumn);
  // After shutdown the scroll region is the whole screen again and the colours are the terminal's
  // own, so whatever uses the terminal next is not affected.
  EXPECT_EQ(terminal.top, 1);
  EXPECT_EQ(terminal.bottom, 25);
  EXPECT_EQ(terminal.Attr(), -1);
}

// Lines faster than the terminal: once the window has scrolled by its height before the next
// write, the lines in between are never sent one by one; the screen ends the same.
TEST_F(TerminalRunTest, FastLinesAreDrawnAsTheScreenTheyLeave) {
  // Runs the same output with and without frame skipping and returns the bytes sent. Both runs
  // must end on the model's screen, so the saving cannot come from leaving cells out of date.
  auto sentFor = [this](bool skipFrames) {
    Attach(25, 80, TerminalStyle{.skipFrames = skipFrames});
    FakeTerminal terminal(25, 80);
    ConsoleWindow(1, 3, 80, 22);
    ConsoleTextColour(11);
    for (int i = 0; i < 3000; ++i)
      ConsoleWriteLn("area " + std::to_string(i) + " " + std::string(40, 'a' + i % 26));
    // Leaves the 20-row window that scrolled and writes on row 24 below it, which also requires
    // the terminal's scroll region to be given up correctly.
    ConsoleWindow(1, 1, 80, 25);
    ConsoleGotoXY(1, 24);
    ConsoleWrite("done");
    ConsoleShutdown();
    const std::string sent = Sent();
    terminal.Feed(sent);
    EXPECT_TRUE(terminal.Shows(console)) << (skipFrames ? "frames skipped" : "every line");
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, 25);
    return sent.size();
  };
  const std::size_t everyLine = sentFor(false);
  const std::size_t skipped = sentFor(true);
  // Asks for less than half the bytes and not for an exact count, as how many frames are skipped
  // depends on how the run is timed.
  EXPECT_LT(skipped * 2, everyLine) << skipped << " bytes against " << everyLine;
}

// A terminal of fewer rows shows the screen's last rows but one, scrolled by the terminal
// where a window's shown part allows, its columns cut; the prompt gets the last row.
TEST_F(TerminalRunTest, SmallTerminalShowsTheScreensLastRowsAndKeepsARowForThePrompt) {
  struct Case {
    int rows, columns;
  } cases[] = {{20, 60}, {24, 80}, {2, 80}, {1, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    Attach(c.rows, c.columns);
    FakeTerminal terminal(c.rows, c.columns);
    ConsoleWindow(1, 2, 80, 23);  // its top rows above the terminal's first
    for (int i = 0; i < 30; ++i) ConsoleWriteLn(std::string(70, static_cast<char>('A' + i % 26)));
    ConsoleWindow(1, 1, 80, 15);
    ConsoleGotoXY(1, 15);
    for (int i = 0; i < 5; ++i) ConsoleWriteLn("z" + std::to_string(i));
    ConsoleWindow(1, 20, 80, 25);  // within the terminal on most sizes
    for (int i = 0; i < 9; ++i) ConsoleWriteLn("tail " + std::to_string(i));
    ConsoleWindow(1, 25, 80, 25);
    ConsoleWrite(std::string(79, '#'));  // the bottom row to its last column but one
    ConsoleGotoXY(70, 1);
    ConsoleShutdown();
    const std::string sent = Sent();
    terminal.Feed(sent);
    EXPECT_TRUE(terminal.Shows(console));
    EXPECT_EQ(terminal.row, c.rows);
    EXPECT_EQ(terminal.column, 1);
    EXPECT_EQ(terminal.top, 1);
    EXPECT_EQ(terminal.bottom, c.rows);
  }
}

// Without colour only resets reach the terminal, also where it is wider than the screen and the
// rows scrolled in need its columns beyond the screen's blank.
TEST_F(TerminalRunTest, NoColourSendsOnlyResetsWhateverTheTerminalsWidth) {
  for (int columns : {60, 80, 132}) {
    SCOPED_TRACE(columns);
    Attach(25, columns, TerminalStyle{.colour = false});
    ConsoleWindow(1, 2, 80, 23);
    ConsoleTextColour(14);
    for (int i = 0; i < 30; ++i) ConsoleWriteLn("line " + std::to_string(i));
    ConsoleShutdown();
    const std::string sent = Sent();
    // Makes sure that there was output to look at; the loop below would pass on an empty string.
    ASSERT_NE(sent.find("line 29"), std::string::npos);
    for (std::size_t at = sent.find("\x1b["); at != std::string::npos;
         at = sent.find("\x1b[", at + 1)) {
      // The first byte after the digits and semicolons is the one that names the sequence. Moves
      // and regions are let through; a sequence ending in m must be the bare reset.
      const std::size_t end = sent.find_first_not_of("0123456789;", at + 2);
      ASSERT_NE(end, std::string::npos);
      if (sent[end] == 'm') {
        EXPECT_EQ(sent.substr(at, end + 1 - at), "\x1b[0m");
      }
    }
  }
}

TEST_F(TerminalRunTest, ScrollingCostsTheSameForAnyWindowHeight) {
  // Bytes sent per line scrolled through a full-width window of `rows` rows.
  auto perLine = [this](int rows) {
    Attach(25, 80);
    FakeTerminal terminal(25, 80);
    ConsoleWindow(1, 2, 80, 1 + rows);
    // Fills the window first, which leaves the cursor on its bottom row, so that each line
    // measured afterwards causes exactly one scroll.
    for (int i = 0; i < rows; ++i) ConsoleWriteLn("filler " + std::to_string(i));
    // Keeps the fake terminal in step and takes the filler's bytes out of the measurement.
    terminal.Feed(Sent());
    const int lines = 50;
    for (int i = 0; i < lines; ++i)
      ConsoleWriteLn(std::string(60, static_cast<char>('a' + i % 26)) + std::to_string(i));
    // Brings out whatever is still waiting to be drawn, so that it is counted and the screens can
    // be compared.
    ConsoleFlush();
    std::string scrolled = Sent();
    terminal.Feed(scrolled);
    EXPECT_TRUE(terminal.Shows(console)) << rows << " rows";
    return static_cast<double>(scrolled.size()) / lines;
  };
  double tall = perLine(22);
  double short_ = perLine(5);

  TerminalView fresh;
  // A view that knows nothing of the terminal makes the next drawing a full one. It measures the
  // screen left by the five-row run, the later of the two.
  TerminalViewInit(&fresh, 25, 80);
  std::string full;
  TerminalDrawChanges(console, &fresh, &full);
  EXPECT_LT(tall, full.size() / 5.0) << "full redraw " << full.size();
  // The taller window has 17 more rows of 60 letters and more, so redrawing them would cost far
  // beyond the 16 bytes allowed. The allowance leaves room for small differences such as longer
  // row numbers in the sequences.
  EXPECT_LT(tall, short_ + 16) << "22 rows " << tall << ", 5 rows " << short_;
}

}  // namespace
