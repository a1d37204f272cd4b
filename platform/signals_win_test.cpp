#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/console.h"
#include "platform/console_events_win.h"
#include "platform/signals.h"

namespace {

// What a run does between its stops: console writes, each of which polls first.
[[noreturn]] void RunOn() {
  ConsoleInit(false);
  for (;;) ConsoleWrite("x");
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
          // Windows calls the handler on a thread of its own; the run stops on the next poll.
          std::thread([&] { SignalsOnConsoleEvent(c.event); }).detach();
          Sleep(50);
          RunOn();
        },
        ::testing::ExitedWithCode(c.code), "")
        << c.code;
  }
}

TEST(SignalsWinDeathTest, SecondEventEndsAtOnceAndHeldOnesAreIgnored) {
  EXPECT_EXIT(
      {
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        SignalsOnConsoleEvent(CTRL_BREAK_EVENT);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EXIT(
      {
        SignalsHold();
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        SignalsPoll();
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_FALSE(SignalsOnConsoleEvent(0x1234));
}

}  // namespace
