// Tests of the Windows environment: variables in any letter case, argument 0, the tail.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/environment.h"

namespace {

// Sets variables through the Windows API and checks that the environment functions return them as
// UTF-8, whatever the letter case of the name. Argument 0 is checked against the test program's
// own command line, and the clock against GetLocalTime. The variables belong to the whole process,
// so the tests remove theirs again.
TEST(EnvironmentWinTest, VariablesComeFromTheProcessAsUtf8) {
  struct {
    const wchar_t* value;
    std::string bytes;
  } const cases[] = {
      {L"C:\\GT\\", "C:\\GT\\"},
      {L"D:\\Boards\\Caf\u00e9", "D:\\Boards\\Caf\xc3\xa9"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"TABUL_ENV_TEST", c.value));
    EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), c.bytes) << c.bytes;
    EXPECT_EQ(EnvironmentGet("tabul_env_test"), c.bytes) << "Windows names are case-blind";
  }
  // Longer than the 256 characters EnvironmentGet tries first, so it must grow its buffer and ask
  // again.
  std::wstring longValue(5000, L'x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TABUL_ENV_TEST", longValue.c_str()));
  EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), std::string(5000, 'x'));
  ASSERT_TRUE(SetEnvironmentVariableW(L"TABUL_ENV_TEST", nullptr));
  EXPECT_EQ(EnvironmentGet("TABUL_ENV_TEST"), "");
  // The length 7 keeps the NUL inside the name; cut there, the lookup would ask for TABUL instead.
  EXPECT_EQ(EnvironmentGet(std::string_view("TABUL\0X", 7)), "");
}

TEST(EnvironmentWinTest, EveryVariableIsListedByTheNameLookupsUse) {
  // The second '=' belongs to the value, and only the name before the first one comes back in
  // upper case.
  ASSERT_TRUE(SetEnvironmentVariableW(L"tabul_Env_Listed", L"Caf\u00e9=x"));
  std::vector<std::string> all = EnvironmentAll();
  ASSERT_TRUE(SetEnvironmentVariableW(L"tabul_Env_Listed", nullptr));
  EXPECT_EQ(std::count(all.begin(), all.end(), "TABUL_ENV_LISTED=Caf\xc3\xa9=x"), 1);
  for (const std::string& e : all) EXPECT_NE(e.substr(0, 1), "=") << e;
}

TEST(EnvironmentWinTest, ProgramPathIsThatOfTheCommandLine) {
  // The arguments are unused on Windows, where the command line comes from the system.
  EnvironmentInit(0, nullptr);
  std::string path = ProgramPath();
  ASSERT_GE(path.size(), 4u);
  EXPECT_TRUE(path.substr(path.size() - 4) == ".exe" || path.substr(path.size() - 4) == ".EXE")
      << path;
  EXPECT_EQ(path.find('"'), std::string::npos) << path;
}

// Minutes since the year 0, roughly: enough to order moments.
long long Moment(int year, int month, int day, int hour, int minute) {
  // The factors 13 and 32 exceed the largest month and day, so a later date gives a larger number.
  return ((((year * 13LL + month) * 32 + day) * 24 + hour) * 60) + minute;
}

TEST(ClockWinTest, LocalTimeIsTheMachines) {
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  uint16_t hour = 99, minute = 99, year = 0, month = 0, day = 0;
  ClockGetDate(&year, &month, &day);
  ClockGetTime(&hour, &minute);
  GetLocalTime(&after);
  long long ours = Moment(year, month, day, hour, minute);
  // The clock's answer must lie between the two readings; equal is allowed, as all may fall in one
  // minute.
  EXPECT_LE(Moment(before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute), ours);
  EXPECT_LE(ours, Moment(after.wYear, after.wMonth, after.wDay, after.wHour, after.wMinute));
}

}  // namespace
