#include <windows.h>

#include <atomic>

#include "platform/console_events_win.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/staged.h"

namespace {

constexpr int kSigHup = 1, kSigInt = 2, kSigTerm = 15;  // the POSIX numbers, for the exit code

std::atomic<int> arrived{0};
std::atomic<bool> held{false};

int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return kSigInt;
    case CTRL_CLOSE_EVENT:
      return kSigHup;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return kSigTerm;
    default:
      return 0;
  }
}

}  // namespace

BOOL WINAPI SignalsOnConsoleEvent(DWORD event) {
  int signal = SignalOf(event);
  if (signal == 0) return FALSE;
  if (held) return TRUE;
  int before = 0;
  if (!arrived.compare_exchange_strong(before, signal)) {
    StagedDiscardAll();
    ExitProcess(static_cast<UINT>(128 + before));
  }
  // Windows ends the process as soon as this returns from these: the run gets the time that
  // Windows grants to stop in order.
  if (signal != kSigInt)
    for (;;) Sleep(INFINITE);
  return TRUE;
}

void SignalsInstall() {
  SetConsoleCtrlHandler(SignalsOnConsoleEvent, TRUE);
}

void SignalsPoll() {
  if (int signal = arrived.load(); signal && !held) Halt(128 + signal);
}

void SignalsHold() {
  held = true;
}
