// TaBuL: the incoming echomail traffic of a GT board, measured around each mail import.
#include <string>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "driver/command_line.h"
#include "driver/startup.h"
#include "driver/sysop_words.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "report/after_mail.h"
#include "report/before_mail.h"

int main(int argc, char** argv) {
  EnvironmentInit(argc, argv);
  // --help, --version and --check answer on standard output and leave console and board alone.
  if (SysopWord word = SysopWordOf(ParamStr(1)); word != SysopWord::kNone)
    return AnswerSysopWord(word);
  ConsoleInit(true);
  memoryMark = MemoryMarkNow();
  Startup();
  LoadAreaList();
  ParseAreaEntries();
  if (UpperCased(params[2]) == "AFTERMAIL") RunAfterMail();
  if (UpperCased(params[2]) == "BEFOREMAIL") RunBeforeMail();
  RestoreScreen();
  MemoryRelease(memoryMark);
  ConsoleWriteLn(NumberText(memAtStart) + " bytes available at start.");
  ConsoleWriteLn(NumberText(MemoryAvailable()) + " bytes available when finished.");
  Halt(0);
}
