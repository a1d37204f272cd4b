#include "platform/signals.h"

#include <unistd.h>

#include <csignal>

#include "platform/process.h"
#include "platform/staged.h"

namespace {

volatile std::sig_atomic_t arrived = 0;
volatile std::sig_atomic_t held = 0;

// Only a note for the next poll: the model, the terminal and the dump are not safe to touch
// from here.
void OnSignal(int signal) {
  if (held) return;
  if (arrived) {
    StagedDiscardAll();
    _exit(128 + arrived);
  }
  arrived = signal;
}

}  // namespace

void SignalsInstall() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void SignalsPoll() {
  if (arrived && !held) Halt(128 + arrived);
}

void SignalsHold() {
  held = 1;
}
