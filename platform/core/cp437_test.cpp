// Tests of the code page 437 glyph table and its conversions.
#include "platform/core/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What reaches a reader's terminal from a text of board bytes: never a control byte.
TEST(Cp437PlainText, ControlBytesBecomeWhatTheScreenShows) {
  // Each case holds the input, then the result expected with UTF-8 and without. Some literals are
  // split because a hex escape takes in every hex digit after it: "\x9B2J" would not end at 9B.
  struct Case {
    const char* what;
    std::string text, utf8, ascii;
  } cases[] = {
      {"printable ASCII and line feeds", "C:\\GT\\MSG\nx ~", "C:\\GT\\MSG\nx ~",
       "C:\\GT\\MSG\nx ~"},
      {"escape and bell", "\x1b]52;c;eA==\x07", "\xE2\x86\x90]52;c;eA==\xE2\x80\xA2",
       "<]52;c;eA==."},
      {"carriage return, tab, DEL", "a\rb\tc\x7F",
       "a\xE2\x99\xAA"
       "b\xE2\x97\x8B"
       "c\xE2\x8C\x82",
       std::string("a") + Cp437Ascii('\r') + "b" + Cp437Ascii('\t') + "c" + Cp437Ascii(0x7F)},
      {"a raw C1 byte is a code page 437 letter",
       "\x9B"
       "2J",
       "\xC2\xA2"
       "2J",
       "c2J"},
      {"C1 written in UTF-8",
       "\xC2\x9B"
       "2J",
       "\xE2\x94\xAC\xC2\xA2"
       "2J",
       "+c2J"},
      {"a host name in UTF-8 stays", "caf\xC3\xA9", "caf\xC3\xA9", "caf+?"},
      {"a code page 437 letter", "caf\x82", "caf\xC3\xA9", "cafe"},
      {"NUL", std::string("a\0b", 3), "a b", "a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437PlainText(c.text, true), c.utf8) << c.what;
    EXPECT_EQ(Cp437PlainText(c.text, false), c.ascii) << c.what;
    for (bool utf8 : {true, false})
      for (char b : Cp437PlainText(c.text, utf8)) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the range test
        // below.
        const unsigned char u = static_cast<unsigned char>(b);
        EXPECT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7F)) << c.what << ": byte " << int{u};
        if (!utf8) {
          EXPECT_LT(u, 0x80) << c.what;
        }
      }
  }
}

}  // namespace
