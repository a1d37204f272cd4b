// The screen dump a run leaves at exit (TABUL_SCREEN_DUMP), read strictly, and assertions on it.
#ifndef TABUL_TESTSUPPORT_SCREEN_DUMP_H_
#define TABUL_TESTSUPPORT_SCREEN_DUMP_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

/// The screen dump: 25 rows of 80 character bytes and 80 attributes, then the state lines.
/// Rows and columns count from 1.
struct Dump {
  bool ok = false;       ///< false until a dump in the right format was read
  std::string text[25];  ///< 80 character bytes per row
  std::string attr[25];  ///< 80 attribute bytes per row
  int cursorRow = 0, cursorColumn = 0;
  int windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  int attribute = -1;
  long bells = -1;
};

/// Parses the dump format; false, with the reason in `why`, when the bytes do not follow it.
bool ParseDump(const std::string& bytes, Dump* dump, std::string* why);
/// The dump in host file `path`; fails the test, saying why, when it is missing or malformed
/// (the result's `ok` is then false).
Dump LoadDump(const std::string& path);
/// Row `row` as its 80 bytes, trailing spaces removed when `trim`.
std::string RowText(const Dump& dump, int row, bool trim = true);
/// The attribute of the cell at `row`, `column`.
int Attr(const Dump& dump, int row, int column);

/// A piece of a screen row: text written in one attribute.
struct Piece {
  std::string text;
  int attr;
};
/// Row `row` holds the pieces one after the other from column 1, and every cell after them
/// is a space in `restAttr`. Reports the first differing cell.
::testing::AssertionResult RowIs(const Dump& dump, int row, const std::vector<Piece>& pieces,
                                 int restAttr = 0x07);
::testing::AssertionResult RowIs(const Dump& dump, int row, const std::string& text, int attr,
                                 int restAttr = 0x07);
/// Every cell of rows `first` to `last` is a space in `attr`.
::testing::AssertionResult RowsBlank(const Dump& dump, int first, int last, int attr = 0x07);

/// `s` with every byte outside printable ASCII written as \xNN.
std::string Printable(std::string_view s);

/// Arranges for the stopping child of a death test to leave its screen in `path`.
void DumpScreenAtExit(const std::string& path);

}  // namespace testsupport

/// Runs `statement` in a death-test child that must stop with exit code `code`, leaving its
/// screen in host file `dumpPath` for the parent to read.
#define EXPECT_STOP_WITH_DUMP(code, dumpPath, statement) \
  EXPECT_EXIT(                                           \
      {                                                  \
        ::testsupport::DumpScreenAtExit(dumpPath);       \
        statement;                                       \
      },                                                 \
      ::testing::ExitedWithCode(code), "")

#endif  // TABUL_TESTSUPPORT_SCREEN_DUMP_H_
