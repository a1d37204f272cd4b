#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/staged.h"

void Halt(int code) {
  SignalsHold();
  StagedDiscardAll();
  ConsoleShutdown();
  std::exit(code);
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
  if (console.windowTop == console.windowBottom) {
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
