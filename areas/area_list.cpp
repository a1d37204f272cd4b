#include "areas/area_list.h"

#include <new>
#include <string>

#include "base/stops.h"
#include "platform/text.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/process.h"

namespace {

constexpr const char kLocation[] = "LoadAreaList";

std::string FreeMemory() {
  return NumberText(MemoryAvailable());
}

bool RoutingAtEnd(TextFile* routingFile) {
  bool eof = true;
  IoCheck(TextEof(routingFile, &eof), kLocation);
  return eof;
}

AreaRecord* NewRecord() {
  return new (MemoryAllocate(sizeof(AreaRecord), kLocation)) AreaRecord();
}

// Opens the routing file and leaves it on the line after the heading (or at its end).
void FindDistributionSection(TextFile* routingFile, const Text<255>& routingName) {
  if (!FileExists(routingName)) FatalMissingFile(routingName);
  CheckFileError(TextOpenRead(routingFile, routingName), routingName);
  bool sectionFound = false;
  while (!RoutingAtEnd(routingFile) && !sectionFound) {
    Text<255> line;
    IoCheck(TextReadLine(routingFile, &line), kLocation);
    if (UpperCased(line) == "MESSAGE DISTRIBUTION") sectionFound = true;
  }
}

}  // namespace

AreaRecord* FirstArea(const AreaList& list) {
  return list.areaListHead ? list.areaListHead->next : nullptr;
}

AreaList LoadAreaList(std::string_view gtPath, std::string_view routingName) {
  AreaList list;
  list.memAtStart = MemoryAvailable();
  ConsoleWriteLn(FreeMemory() + " bytes available at start.");
  ConsoleWriteLn();
  ConsoleWriteLn("Loading MESSAGE DISTRIBUTION Section....");
  TextFile routingFile;
  FindDistributionSection(&routingFile, Join(gtPath, routingName));

  list.areaListHead = NewRecord();
  list.areaListHead->next = nullptr;
  AreaRecord* last = list.areaListHead;
  while (!RoutingAtEnd(&routingFile)) {
    Text<80> line;
    IoCheck(TextReadLine(&routingFile, &line), kLocation);
    if (UpperCased(line) == "END") break;
    AreaRecord* record = NewRecord();
    last->next = record;
    last = record;
    record->next = nullptr;
    record->line = line;
    ConsoleWriteLn("  " + FreeMemory() + " bytes available");
  }
  IoCheck(TextClose(&routingFile), kLocation);
  ConsoleWriteLn(FreeMemory() + " bytes available after loading.");
  return list;
}
