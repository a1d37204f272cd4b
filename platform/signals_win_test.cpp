#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "platform/console.h"
#include "platform/console_events_win.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace {

// What a run does between its stops: console writes and I/O checks.
[[noreturn]] void RunOn() {
  ConsoleInit(false);
  for (;;) {
    ConsoleWrite("x");
    IoCheck(0, "RunOn");
  }
}

TEST(SignalsWinDeathTest, ConsoleEventsStopTheRunWithThePosixCodes) {
  struct {
    DWORD event;
    int code;
  } const cases[] = {{CTRL_C_EVENT, 130},
                     {CTRL_BREAK_EVENT, 130},
                     {CTRL_CLOSE_EVENT, 129},
                     {CTRL_SHUTDOWN_EVENT, 143}};
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          SignalsInstall();
          // Windows calls the handler on a thread of its own; the run stops at its next check.
          std::thread([&] { SignalsOnConsoleEvent(c.event); }).detach();
          Sleep(50);
          RunOn();
        },
        ::testing::ExitedWithCode(c.code), "")
        << c.code;
  }
}

TEST(SignalsWinDeathTest, TheFirstEventCountsAndHeldOnesAreIgnored) {
  // A second event ends nothing by itself: the stop is the first one's.
  EXPECT_EXIT(
      {
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        std::thread([] { SignalsOnConsoleEvent(CTRL_CLOSE_EVENT); }).detach();
        Sleep(50);
        IoCheck(0, "test");
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EXIT(
      {
        SignalsHold();
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        IoCheck(0, "test");
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_FALSE(SignalsOnConsoleEvent(0x1234));
}

}  // namespace
