// The console events of a Windows run: which stop it, with which code, and when.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/core/console_events_win.h"
#include "platform/core/signals.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

namespace {

// What a run does between its stops: console writes and I/O checks, which halt on a signal.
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
                     {CTRL_LOGOFF_EVENT, 143},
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

// Calls the handler on a thread of its own, as Windows does; true when it has returned
// within `ms` milliseconds (Windows would end the process then).
bool ReturnsWithin(DWORD event, DWORD ms) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread([event, done] {
    SignalsOnConsoleEvent(event);
    SetEvent(done);
  }).detach();
  return WaitForSingleObject(done, ms) == WAIT_OBJECT_0;
}

TEST(SignalsWinDeathTest, LaterEventsChangeNothingAndTheFirstOneDecides) {
  // A second Ctrl-C or a close never ends the process: only the run's own check does.
  EXPECT_EXIT(
      {
        SignalsInstall();
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        SignalsOnConsoleEvent(CTRL_BREAK_EVENT);
        if (ReturnsWithin(CTRL_CLOSE_EVENT, 100)) std::exit(1);
        std::exit(9);
      },
      ::testing::ExitedWithCode(9), "");
  // And there it stops with the first one's code.
  EXPECT_EXIT(
      {
        SignalsInstall();
        if (ReturnsWithin(CTRL_SHUTDOWN_EVENT, 100)) std::exit(1);
        SignalsOnConsoleEvent(CTRL_C_EVENT);
        RunOn();
      },
      ::testing::ExitedWithCode(143), "");
}

TEST(SignalsWinDeathTest, HeldEventsWaitForTheRunToEndItself) {
  // Once held (the bulletins being put in place), Ctrl-C is ignored and a close, log-off or
  // shutdown is kept from ending the process until the run ends with its own code.
  for (DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    EXPECT_EXIT(
        {
          SignalsInstall();
          SignalsHold();
          if (!SignalsOnConsoleEvent(CTRL_C_EVENT)) std::exit(2);
          if (ReturnsWithin(event, 200)) std::exit(1);
          HaltOnSignal();
          std::exit(7);
        },
        ::testing::ExitedWithCode(7), "")
        << event;
  }
  EXPECT_FALSE(SignalsOnConsoleEvent(0x1234));
}

}  // namespace
