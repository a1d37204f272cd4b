// Console control events as the run's signals on Windows.
#include <windows.h>

#include <atomic>

#include "platform/console_events_win.h"
#include "platform/process.h"
#include "platform/signals.h"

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
  // The first event decides how the run ends; later ones change nothing. Held, none counts.
  int none = 0;
  if (!held) arrived.compare_exchange_strong(none, signal);
  if (signal == kSigInt) return TRUE;
  // Windows ends the process as soon as the handler returns from these, wherever the run is:
  // it waits here until the run stops at its next poll or, held, has put its files in place
  // and ended, within the time Windows grants (5 s for a console close by default).
  for (;;) Sleep(INFINITE);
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
