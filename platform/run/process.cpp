// Ending the process: Halt, runtime errors and the stop on a signal.
#include "platform/run/process.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/signals.h"
#include "platform/dosfs/staged.h"
#include "platform/screen/console.h"

void Halt(int code) {
  if (int signal = SignalsPending()) code = 128 + signal;
  SignalsHold();
  // Emptied before they are removed, so that a full disk has their room back for the dump.
  StagedDiscardAll();
  ConsoleShutdown();
  std::exit(code);
}

void HaltOnSignal() {
  if (SignalsPending()) Halt(0);
}

std::string RuntimeErrorText(int code, const char* location) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  std::string line = "Runtime error ";
  line += number;
  line += " at ";
  line += location ? location : "";
  line += '.';
  return line;
}

void RunError(int code, const char* location) {
  const std::string line = RuntimeErrorText(code, location);
  if (ConsoleWindowHeight() == 1) {
    // In a one-row window the line end would scroll the report away at once, leaving a stop
    // without a word; the report takes the row instead.
    ConsoleGotoXY(1, 1);
    ConsoleClearEol();
    ConsoleWrite(line);
  } else {
    ConsoleWrite(line);
    ConsoleWriteLn();
  }
  Halt(code);
}
