// The POSIX signal handlers: SIGINT, SIGTERM and SIGHUP noted in the signal flag.
#include <csignal>

#include "platform/core/signals.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal) {
  SignalsNote(signal);
}

void SetAll(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // The others wait while one is noted: of two that arrive together the lower number is
  // noted first, as the kernel hands them over, instead of the later handler running first.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  // Interrupted calls go on: the run stops at its next look at the flag, not inside a call.
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void SignalsInstall() {
  SetAll(OnSignal);
}

void SignalsRelease() {
  SetAll(SIG_DFL);
  if (int signal = SignalsPending()) std::raise(signal);
}
