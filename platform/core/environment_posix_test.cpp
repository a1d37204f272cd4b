// Tests of the POSIX environment: variables, argument 0 and the command tail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/environment.h"

namespace {

// Sets up arguments, variables, locale and time zone in the test process itself and checks what
// the environment and clock functions make of them. Tail passes a made-up argv through
// EnvironmentInit and reads the words back with ParamCount and ParamStr. The arguments are kept
// process-wide, so each call replaces those of the one before. The variables are process-wide too:
// the tests set what they need, and the clock test puts TZ back at its end.
std::vector<std::string> Tail(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  EnvironmentInit(static_cast<int>(args.size()), argv.data());
  std::vector<std::string> tail;
  for (int i = 1; i <= ParamCount(); ++i) tail.push_back(ParamStr(i));
  return tail;
}

TEST(EnvironmentTest, CommandTailIsJoinedAndSplitAtBlanks) {
  using V = std::vector<std::string>;
  struct {
    V argv;
    V tail;
  } const cases[] = {
      {{"x", "a  b", "\tc"}, {"a", "b", "c"}},
      {{"x"}, {}},
      {{"x", "", " ", ""}, {}},
      {{"x", "GT15", "AFTERMAIL"}, {"GT15", "AFTERMAIL"}},
      {{"x", "\"two words\""}, {"\"two", "words\""}},
      {{"x",
        "a\x01\x1f"
        "b",
        "c\x7f\xff"},
       {"a", "b", "c\x7f\xff"}},
      {{"x", "a", "", "b"}, {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tail(c.argv), c.tail) << c.argv.size();
}

TEST(EnvironmentTest, ProgramPathAndParamsOutOfRange) {
  // The blanks in argument 0 must survive, as only the arguments after it are joined and split.
  Tail({"  ./odd path/TABUL.EXE ", "one"});
  EXPECT_EQ(ProgramPath(), "  ./odd path/TABUL.EXE ");
  EXPECT_EQ(ParamStr(0), ProgramPath());
  EXPECT_EQ(ParamStr(1), "one");
  EXPECT_EQ(ParamStr(2), "");
  EXPECT_EQ(ParamStr(-1), "");
}

TEST(EnvironmentTest, VariablesComeFromTheProcess) {
  setenv("TABUL_ENV_TEST", "C:\\GT\\", 1);
  EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), "C:\\GT\\");
  // Set to empty and not set give the caller the same answer.
  setenv("TABUL_ENV_TEST", "", 1);
  EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), "");
  unsetenv("TABUL_ENV_TEST");
  EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), "");
}

// Minutes since midnight under time zone `tz`.
int MinutesUnder(const char* tz) {
  setenv("TZ", tz, 1);
  // Both start out of range, so a value the clock leaves unwritten fails the checks below.
  uint16_t hour = 99, minute = 99;
  ClockGetTime(&hour, &minute);
  EXPECT_LT(hour, 24);
  EXPECT_LT(minute, 60);
  return hour * 60 + minute;
}

TEST(ClockTest, LocalTimeHonoursTz) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; later `saved` only tells whether
  // TZ was set.
  std::string old = saved ? saved : "";
  int utc = MinutesUnder("UTC0");
  // POSIX counts offsets west of UTC, so -5:30 is a zone 330 minutes ahead.
  int ahead = MinutesUnder("<+0530>-5:30");
  // Wraps at midnight: 20:00 UTC is 1200 and 01:30 ahead is 90, so -1110 becomes 330.
  int difference = ((ahead - utc) % 1440 + 1440) % 1440;
  EXPECT_TRUE(difference == 330 || difference == 331) << difference;  // a minute may turn

  uint16_t year = 0, month = 0, day = 0;
  ClockGetDate(&year, &month, &day);
  EXPECT_GE(year, 2020);
  EXPECT_LE(year, 9999);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  if (saved)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  // Makes the C library take up the restored TZ.
  tzset();
}

// The first of LC_ALL, LC_CTYPE and LANG that is set names the character set, as the C
// library takes it.
TEST(EnvironmentTest, LocaleIsUtf8ByTheFirstVariableSet) {
  // A null pointer means the variable is unset, "" that it is set but empty.
  struct Case {
    const char *all, *ctype, *lang;
    bool utf8;
  } const cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, "en_US.ISO-8859-1", "C.UTF-8", false},
      {"POSIX", "C.UTF-8", "C.UTF-8", false},
      {"", "C.UTF-8", nullptr, true},
      {nullptr, nullptr, "UTF-8", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.ctype, c.lang};
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    // Sets or unsets all three each time, so nothing is left over from the case before or from the
    // caller's own locale.
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-")
                                      << " " << (c.lang ? c.lang : "-");
  }
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
}

}  // namespace
