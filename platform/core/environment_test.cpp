// Tests of the environment's rules of every host.
#include "platform/core/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the host-neutral steps by which a Windows command line becomes argument 0 and the DOS
// tail, so they can be tested on any host. Each line goes through SplitWindowsCommandLine, then
// EnvironmentTake, and Params reads the stored words back.
std::vector<std::string> Params() {
  std::vector<std::string> tail;
  for (int i = 1; i <= ParamCount(); ++i) tail.push_back(ParamStr(i));
  return tail;
}

TEST(EnvironmentTest, WindowsCommandLineSplitsAsDosHandsItOver) {
  using V = std::vector<std::string>;
  struct {
    std::string line;
    std::string program;
    V tail;
  } const cases[] = {
      {"TABUL.EXE GT15 AFTERMAIL", "TABUL.EXE", {"GT15", "AFTERMAIL"}},
      {"\"C:\\Program Files\\TaBuL\\tabul.exe\" AFTERMAIL",
       "C:\\Program Files\\TaBuL\\tabul.exe",
       {"AFTERMAIL"}},
      {"\"Z:\\x y\\tabul.exe\"AFTERMAIL", "Z:\\x y\\tabul.exe", {"AFTERMAIL"}},
      {"tabul.exe\t\"two words\"  x", "tabul.exe", {"\"two", "words\"", "x"}},
      {"tabul.exe", "tabul.exe", {}},
      {"\"unclosed path", "unclosed path", {}},
      {"", "", {}},
      {"t a\x01\x1f"
       "b c\x7f\xff",
       "t",
       {"a", "b", "c\x7f\xff"}},
  };
  for (const auto& c : cases) {
    std::string program;
    std::string_view tail;
    // `tail` is a view into `c.line`, which lives through the loop; EnvironmentTake copies the
    // words out of it.
    SplitWindowsCommandLine(c.line, &program, &tail);
    EnvironmentTake(program, tail);
    EXPECT_EQ(ProgramPath(), c.program) << c.line;
    EXPECT_EQ(ParamStr(0), c.program) << c.line;
    EXPECT_EQ(Params(), c.tail) << c.line;
    // One past the last word, which for an empty tail is index 1.
    EXPECT_EQ(ParamStr(ParamCount() + 1), "") << c.line;
  }
}

}  // namespace
