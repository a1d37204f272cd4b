#include "areas/area_list.h"

#include <new>
#include <string>

#include "driver/command_line.h"
#include "driver/file_checks.h"
#include "driver/startup.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/process.h"

AreaRecord* areaListHead = nullptr;
AreaRecord* currentArea = nullptr;
bool sectionFound = false;

namespace {

constexpr const char kLocation[] = "LoadAreaList";

TextFile routingFile;
Text<255> routingName;

std::string FreeMemory() {
  return NumberText(MemoryAvailable());
}

bool RoutingAtEnd() {
  bool eof = true;
  IoCheck(TextEof(&routingFile, &eof), kLocation);
  return eof;
}

AreaRecord* NewRecord() {
  return new (MemoryAllocate(sizeof(AreaRecord), kLocation)) AreaRecord();
}

// Opens the routing file and leaves it on the line after the heading (or at its end).
void FindDistributionSection() {
  if (!FileExists(routingName)) FatalMissingFile(routingName);
  pendingFileError = TextOpenRead(&routingFile, routingName);
  CheckFileError(routingName);
  while (!RoutingAtEnd() && !sectionFound) {
    Text<255> line;
    IoCheck(TextReadLine(&routingFile, &line), kLocation);
    if (UpperCased(line) == "MESSAGE DISTRIBUTION") sectionFound = true;
  }
}

}  // namespace

AreaRecord* FirstArea() {
  return areaListHead ? areaListHead->next : nullptr;
}

void LoadAreaList() {
  memAtStart = MemoryAvailable();
  ConsoleWriteLn(FreeMemory() + " bytes available at start.");
  ConsoleWriteLn();
  ConsoleWriteLn("Loading MESSAGE DISTRIBUTION Section....");
  routingName = Join(gtPath, params[3]);
  FindDistributionSection();

  areaListHead = NewRecord();
  areaListHead->next = nullptr;
  currentArea = areaListHead;
  while (!RoutingAtEnd()) {
    Text<80> line;
    IoCheck(TextReadLine(&routingFile, &line), kLocation);
    if (UpperCased(line) == "END") break;
    AreaRecord* record = NewRecord();
    currentArea->next = record;
    currentArea = record;
    record->next = nullptr;
    record->line = line;
    ConsoleWriteLn("  " + FreeMemory() + " bytes available");
  }
  IoCheck(TextClose(&routingFile), kLocation);
  ConsoleWriteLn(FreeMemory() + " bytes available after loading.");
}
