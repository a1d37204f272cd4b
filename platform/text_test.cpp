/*
 * Runs UpperCased over a table of inputs: only a to z change, bytes from 0x80 up stay.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UpperCased, ChangesOnlyAsciiLowerCaseLetters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"routing.bbs", "ROUTING.BBS"},
      {"GT15", "GT15"},
      {"az", "AZ"},
      {"`{@[", "`{@["},  // the neighbours of the letter ranges
      {"\x81\x84\xE4\xFF", "\x81\x84\xE4\xFF"},
      {"c:\\m\xFCll.txt", "C:\\M\xFCLL.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCased(c.in).str(), c.out) << c.in;
  // 300 letters come back as 255: the result is cut at its capacity without failing.
  EXPECT_EQ(UpperCased(std::string(300, 'a')).str(), std::string(255, 'A'));
}

}  // namespace
