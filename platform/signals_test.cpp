/*
 * Checks the orderly stop from outside: a child stages a bulletin, writes, raises a signal and
 * writes again, and the parent reads its exit code and files. Failing to stage exits with 1 and
 * surviving the signal with 0, so neither passes for a stop. The last child holds signals first
 * and must survive.
 */
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/staged.h"

namespace {

// A file that cannot be opened reads as empty, which fails the comparison below.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SignalsDeathTest, SignalEndsTheRunAtTheNextConsoleWriteAsAStop) {
  // The process id keeps test processes running at once out of each other's folder.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tabul-signal-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);
  const std::string dump = dir + "/dump", bulletin = dir + "/NEWS";
  struct {
    int signal;
    int code;
  } const cases[] = {{SIGHUP, 129}, {SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          ConsoleInit(false);
          SignalsInstall();
          TextFile f;
          if (TextCreateStaged(&f, bulletin) != 0) _exit(1);
          ConsoleWrite("before");
          std::raise(c.signal);
          ConsoleWrite("after");
          _exit(0);
        },
        ::testing::ExitedWithCode(c.code), "")
        << c.signal;
    // Row one is 6 letters, 74 blanks and the newline, 81 bytes in all; "after" would show in it.
    EXPECT_EQ(ReadAll(dump).substr(0, 81), "before" + std::string(74, ' ') + "\n");
    EXPECT_FALSE(std::filesystem::exists(bulletin));
    // The temporary file has to go too, not just stay unrenamed.
    EXPECT_FALSE(std::filesystem::exists(bulletin + kStagedSuffix));
  }
  // Once held, as while the bulletins are put in place, a signal changes nothing.
  EXPECT_EXIT(
      {
        ConsoleInit(false);
        SignalsInstall();
        SignalsHold();
        std::raise(SIGTERM);
        ConsoleWrite("x");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
