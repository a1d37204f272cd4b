// The screen dump a run leaves, read strictly for assertions.
#include "testsupport/screen_dump.h"

#include <stdlib.h>

#include <cstdio>

#include "testsupport/host_files.h"

namespace testsupport {

// Turns the text of a screen dump into a Dump and compares its rows with what a test expects.
// DumpScreenAtExit names the dump's path in the environment before the run; afterwards LoadDump
// reads that file through ParseDump, and RowIs and RowsBlank check text and attributes cell by
// cell. Rows and columns count from 1 for callers but from 0 inside the Dump. Printable keeps
// control and high bytes readable in failure messages.
std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char ch : s) {
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", ch);
      out += b;
    }
  }
  return out;
}

bool ParseDump(const std::string& bytes, Dump* dump, std::string* why) {
  *dump = Dump{};
  constexpr std::size_t kTextRow = 81, kAttrRow = 161;
  std::size_t pos = 0;
  // 25 text rows of 81 bytes and 25 attribute rows of 161 make 6050 bytes; with at least that
  // many, the fixed offsets in both loops stay inside the string.
  if (bytes.size() < 25 * (kTextRow + kAttrRow)) {
    *why = "dump too short (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  for (int r = 0; r < 25; ++r, pos += kTextRow) {
    if (bytes[pos + 80] != '\n') {
      *why = "text row " + std::to_string(r + 1) + " does not end in LF";
      return false;
    }
    dump->text[r] = bytes.substr(pos, 80);
  }
  for (int r = 0; r < 25; ++r, pos += kAttrRow) {
    if (bytes[pos + 160] != '\n') {
      *why = "attribute row " + std::to_string(r + 1) + " does not end in LF";
      return false;
    }
    for (int c = 0; c < 80; ++c) {
      std::string hex = bytes.substr(pos + 2 * c, 2);
      // Only uppercase hex digits pass, which also guarantees that stoi below gets two valid
      // digits and cannot throw.
      if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        *why = "attribute row " + std::to_string(r + 1) + " holds " + hex;
        return false;
      }
      dump->attr[r] += static_cast<char>(std::stoi(hex, nullptr, 16));
    }
  }
  std::string tail = bytes.substr(pos);
  unsigned attribute = 0;
  int used = 0;
  // %n does not count as a conversion, so a full match returns 8. Comparing its offset with the
  // tail's size rejects leftover text after the bells line.
  if (std::sscanf(tail.c_str(), "cursor %d %d\nwindow %d %d %d %d\nattribute %2X\nbells %ld\n%n",
                  &dump->cursorRow, &dump->cursorColumn, &dump->windowLeft, &dump->windowTop,
                  &dump->windowRight, &dump->windowBottom, &attribute, &dump->bells, &used) != 8 ||
      static_cast<std::size_t>(used) != tail.size()) {
    *why = "state lines do not follow the format: " + Printable(tail);
    return false;
  }
  dump->attribute = static_cast<int>(attribute);
  // Set last, so a dump rejected halfway, with some rows already filled in, is never marked ok
  // here.
  dump->ok = true;
  return true;
}

std::string RowText(const Dump& dump, int row, bool trim) {
  std::string s = dump.text[row - 1];
  // On a row of spaces the search gives npos, and adding 1 wraps it to 0, so the whole row is
  // erased.
  if (trim) s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

int Attr(const Dump& dump, int row, int column) {
  // Where char is signed, an attribute such as 0x9F would come out negative without this cast.
  return static_cast<unsigned char>(dump.attr[row - 1][column - 1]);
}

::testing::AssertionResult RowIs(const Dump& dump, int row, const std::vector<Piece>& pieces,
                                 int restAttr) {
  // Lays the pieces end to end from column 1, building one attribute byte per character, so that
  // text and attrs stay the same length.
  std::string text, attrs;
  for (const Piece& p : pieces) {
    text += p.text;
    attrs += std::string(p.text.size(), static_cast<char>(p.attr));
  }
  if (text.size() > 80)
    return ::testing::AssertionFailure() << "expected row " << row << " is longer than 80";
  // The attributes are padded before the text because both counts use the text's unpadded length.
  // The length check above keeps 80 - size from wrapping.
  attrs += std::string(80 - text.size(), static_cast<char>(restAttr));
  text += std::string(80 - text.size(), ' ');
  for (int c = 0; c < 80; ++c) {
    unsigned char got = dump.text[row - 1][c], want = text[c];
    int gotAttr = Attr(dump, row, c + 1), wantAttr = static_cast<unsigned char>(attrs[c]);
    if (got != want || gotAttr != wantAttr) {
      char b[160];
      std::snprintf(b, sizeof b, "row %d column %d: 0x%02X in %02X, expected 0x%02X in %02X", row,
                    c + 1, got, gotAttr, want, wantAttr);
      return ::testing::AssertionFailure()
             << b << "\n  row:      \"" << Printable(RowText(dump, row)) << "\"\n  expected: \""
             << Printable(text.substr(0, text.find_last_not_of(' ') + 1)) << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowIs(const Dump& dump, int row, const std::string& text, int attr,
                                 int restAttr) {
  return RowIs(dump, row, std::vector<Piece>{{text, attr}}, restAttr);
}

::testing::AssertionResult RowsBlank(const Dump& dump, int first, int last, int attr) {
  for (int r = first; r <= last; ++r) {
    ::testing::AssertionResult one = RowIs(dump, r, "", attr, attr);
    // Stops at the first row that differs, so the message names that row; an empty range, with
    // first above last, succeeds.
    if (!one) return one;
  }
  return ::testing::AssertionSuccess();
}

Dump LoadDump(const std::string& path) {
  Dump dump;
  std::string why;
  if (!Exists(path))
    ADD_FAILURE() << "no screen dump at " << path;
  else if (!ParseDump(ReadFile(path), &dump, &why))
    ADD_FAILURE() << "screen dump " << path << ": " << why;
  // ADD_FAILURE does not stop the test, so the caller gets a Dump even after a failure.
  return dump;
}

void DumpScreenAtExit(const std::string& path) {
  setenv("TABUL_SCREEN_DUMP", path.c_str(), 1);
}

}  // namespace testsupport
