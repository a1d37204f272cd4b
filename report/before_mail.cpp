#include "report/before_mail.h"

#include "areas/area_list.h"
#include "driver/startup.h"
#include "msgbase/control_file.h"
#include "msgbase/marker.h"
#include "msgbase/netmail.h"
#include "platform/console.h"
#include "platform/text.h"
#include "report/output.h"

const char kBanner[] = " TaBuL - echomail traffic for GT boards ";
static_assert(sizeof(kBanner) - 1 == 40, "the banner fills 40 columns of the status line");

namespace {

constexpr char kColumnHeader[] =
    "Description                                              TaBuL BeforeMail";
static_assert(sizeof(kColumnHeader) - 1 == 73, "the header fills columns 7 to 79");

}  // namespace

void WriteStatusLine(int16_t bannerColumn) {
  const char shade = '\xB1';
  ConsoleWindow(1, 25, 80, 25);
  PadScreen(bannerColumn, shade);
  ConsoleWrite(kBanner);
  PadScreen(80, shade);
}

void RunBeforeMail() {
  ConsoleClear();
  ConsoleTextColor(11);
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

  ConsoleWindow(1, 3, 80, 24);
  ConsoleTextColor(14);
  for (currentArea = FirstArea(); currentArea; currentArea = currentArea->next) {
    messagePath = currentArea->path;
    areaName = currentArea->description;
    ReadHighMessage();
    MarkArea();
  }

  // No test for an empty directory: the directory check of ReadHighMessage stops on it.
  Text<255> found;
  FindNetmailPath(&found);
  const Text<128> netmailPath(found);
  messagePath = netmailPath;
  ReadHighMessage();
  MarkArea();
}
