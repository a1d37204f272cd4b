// TaBuL: the incoming echomail traffic of a GT board, measured around each mail import.
#include <string>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "base/run_config.h"
#include "base/stops.h"
#include "colours/colour_config.h"
#include "driver/startup.h"
#include "driver/sysop_words.h"
#include "history/recording.h"
#include "platform/core/environment.h"
#include "platform/core/signals.h"
#include "platform/run/memory.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"
#include "report/after_mail.h"
#include "report/before_mail.h"

namespace {

// Signals are noted from the first instruction of the program's own, before the libraries and
// the static objects are set up: a signal in the first milliseconds still ends the run as a
// stop. (The sanitizers' runtime sets itself up in the same place, and goes first.)
#if defined(__ELF__) && !defined(TABUL_SANITIZED)
void InstallSignalsFirst(int, char**, char**) {
  SignalsInstall();
}
[[gnu::section(".preinit_array"),
  gnu::used]] void (*installSignalsFirst)(int, char**, char**) = InstallSignalsFirst;
#endif

}  // namespace

int main(int argc, char** argv) {
  SignalsInstall();
  EnvironmentInit(argc, argv);
  // --help, --version and --check answer on standard output, an unknown option on standard
  // error, and they leave console and board alone; a signal ends them at once. --history with
  // a bulletin writes files: a signal is noted, as in a run, and ends it with 128 + its number.
  if (SysopWord word = SysopWordOf(ParamStr(1)); word != SysopWord::kNone) {
    if (word != SysopWord::kHistory || ParamCount() < 3) SignalsRelease();
    return AnswerSysopWord(word);
  }
  ConsoleInit(true);
  HaltOnSignal();  // one that came before the run began ends it before the board is touched
  const MemoryMark memoryMark = MemoryMarkNow();
  const RunConfig run = Startup();
  StopWhenTheHistoryIsAnOutput(run);
  const ReportColours colours = ReadColorConfig(run.gtPath);
  const AreaList areas = LoadAreaList(run.gtPath, run.routingName);
  ParseAreaEntries(areas);
  // Where the run's plan meets a fault, the run stops as that step always has.
  if (run.mode == RunMode::kAfterMail) EndRunAt(RunAfterMail(run, colours, FirstArea(areas)));
  if (run.mode == RunMode::kBeforeMail) EndRunAt(RunBeforeMail(run, FirstArea(areas)));
  RestoreScreen();
  MemoryRelease(memoryMark);
  ConsoleWriteLn(NumberText(areas.memAtStart) + " bytes available at start.");
  ConsoleWriteLn(NumberText(MemoryAvailable()) + " bytes available when finished.");
  Halt(0);
}
