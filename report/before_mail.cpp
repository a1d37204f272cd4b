// The BEFOREMAIL run: one marker per area, listed on the screen.
#include "report/before_mail.h"

#include "msgbase/control_file.h"
#include "msgbase/marker.h"
#include "msgbase/netmail.h"
#include "platform/core/text.h"
#include "platform/screen/console.h"
#include "report/output.h"

namespace {

// Walks the area list and then the netmail area, reads the high message number of each, leaves a
// marker for it and lists the area on the screen. The header rows and the status line are drawn
// first, outside rows 3 to 24, so the list can scroll without moving them.
constexpr char kColumnHeader[] =
    "Description                                              TaBuL BeforeMail";
static_assert(sizeof(kColumnHeader) - 1 == 73, "the header fills columns 7 to 79");

}  // namespace

void MarkArea(std::string_view messagePath, std::string_view areaName, int16_t high) {
  ReplaceMarker(messagePath, high);
  const int shown = int{high} - 1;
  if (shown <= 0) return;
  Text<255> line(NumberText(shown));
  // Right-aligns the number on column 5: 4 gets four blanks before it, 1234 starts on column 2,
  // and the name follows from column 7.
  PadScreen(static_cast<int16_t>(6 - line.size()), ' ');
  line.Append(" ");
  line.Append(areaName);
  ConsoleWriteLn(line);
}

void RunBeforeMail(const RunConfig& run, const AreaRecord* firstArea) {
  ConsoleClear();
  ConsoleTextColour(11);
  ConsoleWindow(1, 1, 80, 2);
  ConsoleClearEol();
  ConsoleWrite("High#");
  PadScreen(7, ' ');
  ConsoleWrite(kColumnHeader);
  ConsoleWriteLn();
  ConsoleWrite("~~~~~");
  PadScreen(7, ' ');
  ConsoleWrite("~~~~~~~~~~~");

  WriteStatusLine(22);

  // WriteStatusLine leaves row 25 as the window, so the list's region has to be set after it.
  ConsoleWindow(1, 3, 80, 24);
  ConsoleTextColour(14);
  for (const AreaRecord* area = firstArea; area; area = area->next) {
    const int16_t high = ReadHighMessage(area->path, run.controlFileName);
    MarkArea(area->path, area->description, high);
  }

  // No test for an empty directory: the directory check of ReadHighMessage stops on it.
  const NetmailArea netmail = FindNetmailPath(run.gtPath);
  const Text<kNetmailPathLength> netmailPath(netmail.path);
  const int16_t high = ReadHighMessage(netmailPath, run.controlFileName);
  MarkArea(netmailPath, netmail.name, high);
}
