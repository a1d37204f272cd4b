// Console control events as the run's signals on Windows: noted in the signal flag with their
// POSIX numbers.
#include <windows.h>

#include "platform/core/console_events_win.h"
#include "platform/core/signals.h"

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
  SignalsNote(signal);  // the first one decides how the run ends; held, none counts
  if (signal == kSigInt) return TRUE;
  // Windows ends the process as soon as the handler returns from these, wherever the run is:
  // it waits here until the run stops at its next check or, held, has put its files in place
  // and ended, within the time Windows grants (5 s for a console close by default).
  for (;;) Sleep(INFINITE);
}

void SignalsInstall() {
  SetConsoleCtrlHandler(SignalsOnConsoleEvent, TRUE);
}

void SignalsRelease() {
  SetConsoleCtrlHandler(SignalsOnConsoleEvent, FALSE);
  if (int signal = SignalsPending()) ExitProcess(static_cast<UINT>(128 + signal));
}
