// Loading the area list from the routing file's MESSAGE DISTRIBUTION section.
#include "areas/area_list.h"

#include <new>
#include <string>

#include "base/file_exists.h"
#include "base/stops.h"
#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"
#include "platform/run/memory.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

namespace {

std::string FreeMemory() {
  return NumberText(MemoryAvailable());
}

AreaRecord* NewRecord() {
  return new (MemoryAllocateCharged(sizeof(AreaRecord), kAreaRecordCharge, kLoadAreaList))
      AreaRecord();
}

// The next line of the scan; a failed read stops the run.
SectionLine NextLine(TextFile* routingFile, SectionScan* scan) {
  SectionLine line = NextSectionLine(routingFile, scan);
  IoCheck(line.error, kLoadAreaList);
  return line;
}

// Opens the routing file and leaves it on the line after the heading (or at its end).
void FindDistributionSection(TextFile* routingFile, SectionScan* scan, const DosText& routingName) {
  if (!FileExists(routingName)) FatalMissingFile(routingName);
  CheckFileError(TextOpenRead(routingFile, routingName), routingName);
  while (!scan->sectionFound && NextLine(routingFile, scan).kind != SectionLineKind::kFileEnd) {
  }
}

}  // namespace

RunStop AreaListFullStop() {
  return RuntimeErrorAt(kDosOutOfMemory, kLoadAreaList);
}

AreaRecord* FirstArea(const AreaList& list) {
  return list.areaListHead ? list.areaListHead->next : nullptr;
}

void AppendArea(AreaRecord** last, AreaRecord* record) {
  record->next = nullptr;
  (*last)->next = record;
  *last = record;
}

SectionLine NextSectionLine(TextFile* file, SectionScan* scan) {
  SectionLine line;
  bool eof = true;
  if ((line.error = TextEof(file, &eof))) {
    line.kind = SectionLineKind::kFailed;
    return line;
  }
  if (eof) return line;
  if ((line.error = TextReadLine(file, &line.text))) {
    line.kind = SectionLineKind::kFailed;
    return line;
  }
  if (!scan->sectionFound) {
    scan->sectionFound = UpperCased(line.text) == kSectionHeading;
    line.kind = scan->sectionFound ? SectionLineKind::kHeading : SectionLineKind::kOutside;
    return line;
  }
  line.text.Truncate(kAreaLineLength);
  line.kind = UpperCased(line.text) == kSectionEnd ? SectionLineKind::kEnd : SectionLineKind::kArea;
  return line;
}

AreaList LoadAreaList(std::string_view gtPath, std::string_view routingName) {
  AreaList list;
  list.memAtStart = MemoryAvailable();
  ConsoleWriteLn(FreeMemory() + " bytes available at start.");
  ConsoleWriteLn();
  ConsoleWriteLn("Loading MESSAGE DISTRIBUTION Section....");
  TextFile routingFile;
  SectionScan scan;
  FindDistributionSection(&routingFile, &scan, Join(gtPath, routingName));

  list.areaListHead = NewRecord();
  list.areaListHead->next = nullptr;
  AreaRecord* last = list.areaListHead;
  for (SectionLine line; (line = NextLine(&routingFile, &scan)).kind == SectionLineKind::kArea;) {
    AreaRecord* record = NewRecord();
    AppendArea(&last, record);
    record->description = Text<kAreaLineLength>(line.text);
    ConsoleWriteLn("  " + FreeMemory() + " bytes available");
  }
  IoCheck(TextClose(&routingFile), kLoadAreaList);
  ConsoleWriteLn(FreeMemory() + " bytes available after loading.");
  return list;
}
