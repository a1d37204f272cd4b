// Tests of the DOS name rules: letter case, wildcards, the "*.EXT" tail, drive letters.
#include "platform/dosfs/dos_names.h"

#include <gtest/gtest.h>

namespace {

// Runs rows of names through WildcardMatch and DriveLetterOf, and single names through DosCanName
// and IsDotName. A failing expectation prints its input where one is streamed, and the remaining
// rows still run.
TEST(DosNames, WildcardPatterns) {
  // "a*bc" on "abcbc" needs the backtrack: the star first takes nothing and "bc" matches too
  // early, so it grows to "bc" before the pattern ends with the name.
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } const cases[] = {
      {"*", "", true},
      {"*", "anything", true},
      {"?", "", false},
      {"?", "a", true},
      {"*.HMN", "5.hmn", true},
      {"*.HMN", ".HMN", true},
      {"*.HMN", "5.HMN.bak", false},
      {"*.HMN", "5.HMNX", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcd", false},
      {"a*bc", "abcbc", true},
      {"**a", "a", true},
      {"A?C", "abc", true},
      {"A?C", "ac", false},
      {"abc", "ABC", true},
      {"*.*", "noext", false},
      {"*\xE9", "caf\xC9", false},  // only ASCII folds
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range bound off by one shows here.
TEST(DosNames, DriveLetters) {
  struct {
    const char* name;
    char letter;
  } const cases[] = {
      {"C:\\GT", 'C'}, {"c:", 'C'}, {"z:x", 'Z'}, {"C", 0},  {":C", 0},
      {"1:\\", 0},     {"", 0},     {"\\C:", 0},  {"@:", 0}, {"[:", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveLetterOf(c.name), c.letter) << c.name;
}

TEST(DosNames, TheDosNameFilterAndDotNames) {
  EXPECT_TRUE(DosCanName("NEWS.CBS"));
  for (const char* name : {"a\\b", "*.HMN", "a?"}) EXPECT_FALSE(DosCanName(name)) << name;
  EXPECT_TRUE(IsDotName(".") && IsDotName(".."));
  EXPECT_FALSE(IsDotName("...") || IsDotName(".hidden"));
}

}  // namespace
