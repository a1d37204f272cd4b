// Tests of the bounded text: storing, joining, cutting and the cut flag.
#include "platform/core/text.h"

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
  EXPECT_EQ(UpperCased(std::string(300, 'a')).str(), std::string(255, 'A'));
}

// A text that had to leave characters out says so, and so does every text made from it, until
// a truncation keeps only characters that were there.
TEST(Text, RemembersThatItWasCut) {
  const std::string a200(200, 'a'), b100(100, 'b');
  struct Case {
    const char* what;
    Text<255> text;
    int size;
    bool cut;
  };
  Text<255> cutAtDot = Join(a200 + ".", b100);
  cutAtDot.Truncate(cutAtDot.Pos('.') - 1);
  Text<255> cutTail = Join(a200, b100);
  cutTail.Delete(201, 255);
  Text<255> cutMiddle = Join(a200, b100);
  cutMiddle.Delete(1, 10);
  Text<255> appended(std::string(255, 'c'));
  appended.Append('d');
  Text<255> grown = Text<80>(a200);
  grown += "x";
  const Case cases[] = {
      {"fits", Text<255>(a200), 200, false},
      {"255 exactly", Text<255>(std::string(255, 'c')), 255, false},
      {"assigned too long", Text<255>(std::string(256, 'c')), 255, true},
      {"joined within 255", Join(a200, "\\NEWS"), 205, false},
      {"joined past 255", Join(a200, b100), 255, true},
      {"joined to a cut text", Join(Text<255>(std::string(300, 'c')), ""), 255, true},
      {"joining a cut text", Join("C:\\", Text<10>("0123456789AB")), 13, true},
      {"a character too many", appended, 255, true},
      {"copied into a shorter text", Text<80>(a200), 80, true},
      {"a cut text grown", grown, 81, true},
      {"truncated before the cut", cutAtDot, 200, false},
      {"its end deleted", cutTail, 200, false},
      {"a middle part deleted", cutMiddle, 245, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.size(), c.size) << c.what;
    EXPECT_EQ(c.text.cut, c.cut) << c.what;
    EXPECT_EQ(FileName(c.text).cut, c.cut) << c.what;
  }
  EXPECT_TRUE(FileName(std::string(256, 'c')).cut) << "a string past 255 names no file either";
  EXPECT_FALSE(FileName(std::string(255, 'c')).cut);
}

}  // namespace
