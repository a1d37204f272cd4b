// The Windows console events (Ctrl+C, Ctrl+Break, closing, log-off, shut-down) noted in the
// signal flag with their POSIX numbers.
#include <windows.h>

#include "platform/console_events_win.h"
#include "platform/signals.h"

namespace {

constexpr int kSigHup = 1, kSigInt = 2, kSigTerm = 15;  // the POSIX numbers, for the exit code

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
  SignalsNote(signal);
  // Windows ends the process as soon as this returns from these: the run gets the time that
  // Windows grants to reach its stop, or its end when signals are held.
  if (signal != kSigInt)
    for (;;) Sleep(INFINITE);
  return TRUE;
}

void SignalsInstall() {
  SetConsoleCtrlHandler(SignalsOnConsoleEvent, TRUE);
}

void SignalsRelease() {
  SetConsoleCtrlHandler(SignalsOnConsoleEvent, FALSE);
  if (int signal = SignalsPending()) ExitProcess(static_cast<UINT>(128 + signal));
}
