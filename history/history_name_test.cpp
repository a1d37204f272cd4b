// Tests of the history's name: "~/" as the running user's home.
#include "history/history_name.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/core/environment.h"

namespace {

// Checks WithHomeFolder on fixed pairs, then HistoryFileName through the real environment. The
// second test changes HOME and TABUL_HISTORY for the whole process, so its steps depend on their
// order.
TEST(HistoryNameTest, ALeadingTildeSlashIsTheHome) {
  struct {
    const char* name;
    const char* home;
    const char* expected;
  } const cases[] = {
      {"~/tabul/history.csv", "/home/bbs", "/home/bbs/tabul/history.csv"},
      {"~/tabul/history.csv", "/", "/tabul/history.csv"},
      {"~\\tabul\\history.csv", "C:\\Users\\bbs", "C:\\Users\\bbs\\tabul\\history.csv"},
      {"~/h.csv", "/home/bbs/", "/home/bbs/h.csv"},
      {"~/tabul/history.csv", "", "~/tabul/history.csv"},  // no home known: as written
      {"~bbs/history.csv", "/home/bbs", "~bbs/history.csv"},  // another user's: not ours
      {"~", "/home/bbs", "~"},
      {"/srv/bbs/~/h.csv", "/home/bbs", "/srv/bbs/~/h.csv"},
      {"C:\\GT\\HISTORY.CSV", "/home/bbs", "C:\\GT\\HISTORY.CSV"},
      {"", "/home/bbs", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithHomeFolder(c.name, c.home), c.expected) << c.name << " in " << c.home;
}

#ifndef _WIN32
TEST(HistoryNameTest, TheVariableIsReadWithTheRunningUsersHome) {
  const char* was = getenv("HOME");
  // Copied before setenv, which may invalidate the text getenv returned; afterwards the pointer
  // only tells whether HOME was set.
  const std::string home = was ? was : "";
  setenv("HOME", "/home/sysop", 1);
  setenv("TABUL_HISTORY", "~/tabul/history.csv", 1);
  EXPECT_EQ(HistoryFileName(), "/home/sysop/tabul/history.csv");
  // Cron and su give HOME; without it the user database does.
  unsetenv("HOME");
  // An empty home would leave the "~/" in place, and the next comparison would fail without
  // showing why.
  EXPECT_FALSE(HomeFolder().empty());
  EXPECT_EQ(HistoryFileName(), HomeFolder() + "/tabul/history.csv");
  unsetenv("TABUL_HISTORY");
  // An empty name does not start with "~", so it returns before any home is looked up.
  EXPECT_EQ(HistoryFileName(), "");
  if (was) setenv("HOME", home.c_str(), 1);
}
#endif

}  // namespace
