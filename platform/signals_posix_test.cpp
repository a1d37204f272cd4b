/*
 * Raises a signal between two console writes in a child process, then checks from the parent how
 * the child ended and what it left on disk. The second write has to end the child: running on to
 * _exit(0) would give the wrong code. With signals held, reaching that same _exit(0) is the
 * expected result.
 */
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/staged.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

TEST(SignalsDeathTest, SignalEndsTheRunAtTheNextConsoleWriteAsAStop) {
  testsupport::TempFolder tmp("signal");
  const std::string dump = tmp / "dump", bulletin = tmp / "NEWS";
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
    // The first dump row is 80 columns and a newline, 81 bytes: "before" takes 6, blanks the other
    // 74, so "after" never reached the screen.
    EXPECT_EQ(testsupport::ReadFile(dump).substr(0, 81), "before" + std::string(74, ' ') + "\n");
    EXPECT_FALSE(testsupport::Exists(bulletin));
    EXPECT_FALSE(testsupport::Exists(bulletin + kStagedSuffix));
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
}

}  // namespace
