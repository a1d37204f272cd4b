// Tests of the POSIX signal handlers: the first signal noted, the others blocked.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/core/signals.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/staged.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

// However many signals come, the run ends at its next check as the first one asks: nothing
// more on the screen, the temporary file gone, the dump written.
TEST(SignalsDeathTest, TheFirstSignalStopsTheRunAtItsNextCheckWhateverFollows) {
  testsupport::TempFolder tmp("signal");
  const std::string dump = tmp / "dump", bulletin = tmp / "NEWS";
  struct {
    std::vector<int> signals;
    int code;
  } const cases[] = {{{SIGHUP}, 129},
                     {{SIGINT}, 130},
                     {{SIGTERM}, 143},
                     {{SIGTERM, SIGINT}, 143},
                     {{SIGINT, SIGINT, SIGHUP, SIGTERM}, 130}};
  for (const auto& c : cases) {
    std::remove(dump.c_str());
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          ConsoleInit(false);
          SignalsInstall();
          TextFile f;
          if (TextCreateStaged(&f, bulletin) != 0) _exit(1);
          ConsoleWrite("before");
          std::raise(c.signals[0]);
          ConsoleWriteLn("after");
          for (std::size_t i = 1; i < c.signals.size(); ++i) std::raise(c.signals[i]);
          ConsoleClear();
          ConsoleWindow(1, 3, 80, 24);
          ConsoleWrite("later");
          IoCheck(0, "test");
          _exit(0);
        },
        ::testing::ExitedWithCode(c.code), "")
        << c.code;
    const std::string bytes = testsupport::ReadFile(dump);
    EXPECT_EQ(bytes.substr(0, 81), "before" + std::string(74, ' ') + "\n");
    EXPECT_NE(bytes.find("\ncursor 1 7\nwindow 1 1 80 25\n"), std::string::npos)
        << "the model moved";
    EXPECT_FALSE(testsupport::Exists(bulletin));
    EXPECT_FALSE(testsupport::Exists(bulletin + kStagedSuffix));
  }
}

TEST(SignalsDeathTest, AStopOnItsWayEndsOnTheSignalAndHeldSignalsChangeNothing) {
  // An orderly stop or a complete run that meets a noted signal ends with its code.
  EXPECT_EXIT(
      {
        ConsoleInit(false);
        SignalsInstall();
        std::raise(SIGHUP);
        Halt(0);
      },
      ::testing::ExitedWithCode(129), "");
  // Once held, as while the bulletins are put in place, a signal changes nothing.
  EXPECT_EXIT(
      {
        ConsoleInit(false);
        SignalsInstall();
        SignalsHold();
        std::raise(SIGTERM);
        ConsoleWrite("x");
        IoCheck(0, "test");
        Halt(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalsDeathTest, ReleasedSignalsActAtOnceAsTheHostHasThem) {
  // A signal noted before the release acts at the release.
  EXPECT_EXIT(
      {
        SignalsInstall();
        std::raise(SIGTERM);
        SignalsRelease();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        SignalsInstall();
        SignalsRelease();
        std::raise(SIGINT);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
