#include "report/after_mail.h"

#include "areas/area_list.h"
#include "colours/colour_config.h"
#include "driver/startup.h"
#include "msgbase/control_file.h"
#include "msgbase/marker.h"
#include "msgbase/netmail.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/staged.h"
#include "report/before_mail.h"
#include "report/output.h"

Text<80> reportTitle;
int64_t totalNew;
int reportedEntries;

const char kSignOff[] = "TaBuL - traffic counted, see you soon!";
static_assert(sizeof(kSignOff) - 1 == 38, "the sign-off fills columns 42 to 79");

namespace {

constexpr char kLocation[] = "RunAfterMail";

void AppendTwoDigits(uint16_t n) {
  if (n < 10) reportTitle += "0";
  reportTitle += NumberText(n);
}

}  // namespace

void BuildReportTitle() {
  reportTitle = "Message Traffic Report of incoming EchoMail  ";
  reportTitle += NumberText(startMonth);
  reportTitle += "/";
  AppendTwoDigits(startDay);
  reportTitle += "/";
  reportTitle += NumberText(startYear < 2000 ? startYear - 1900 : startYear - 2000);
  reportTitle += "  ";
  reportTitle += NumberText(startHour);
  reportTitle += ":";
  AppendTwoDigits(startMinute);
}

void BeginBulletins() {
  // Yesterday's bulletins stay until this run is complete.
  IoCheck(TextCreateStaged(&plainBulletin, plainBulletinName), "BeginBulletins");
  IoCheck(TextCreateStaged(&colourBulletin, colourBulletinName), "BeginBulletins");
  IoCheck(TextWriteLn(&plainBulletin), "BeginBulletins");
  IoCheck(TextWriteLn(&colourBulletin, colorW), "BeginBulletins");
  WriteAll("", reportTitle);
  ConsoleWrite("   TaBuL AfterMail");
  for (int i = 0; i < 2; ++i) {
    IoCheck(TextWriteLn(&plainBulletin), "BeginBulletins");
    IoCheck(TextWriteLn(&colourBulletin), "BeginBulletins");
  }
}

void RunAfterMail() {
  ConsoleClear();
  totalNew = 0;
  reportedEntries = 0;

  ConsoleTextColor(11);
  ConsoleWindow(1, 1, 80, 1);
  ConsoleGotoXY(1, 1);
  ConsoleClearEol();
  BuildReportTitle();
  BeginBulletins();

  WriteStatusLine(20);

  ConsoleWindow(1, 2, 80, 24);
  ConsoleTextColor(14);
  ConsoleClear();
  ConsoleWriteLn();

  areaCount = 0;
  for (currentArea = FirstArea(); currentArea; currentArea = currentArea->next) {
    ++areaCount;
    messagePath = currentArea->path;
    areaName = currentArea->description;
    ReadHighMessage();
    ReportArea();
  }
  Text<255> netmail;
  FindNetmailPath(&netmail);
  messagePath = netmail;
  if (!messagePath.empty()) {
    ++areaCount;
    ReadHighMessage();
    ReportArea();
  }

  if (reportedEntries % 2 == 1) WriteAllLine("", "");
  WriteAllLine("", "");

  const std::string countText = NumberText(totalNew);
  ConsoleTextColor(11);
  WriteAll(colorW, "Total Messages Received:  ");
  WriteAll(colorH, countText);
  WriteAll(colorW, "");
  PadAll(42, ' ');
  WriteAll(colorH, kSignOff);
  WriteAllLine(ansiReset, "");
  WriteAllLine("", "");

  IoCheck(TextClose(&plainBulletin), kLocation);
  IoCheck(TextClose(&colourBulletin), kLocation);
  IoCheck(StagedCommit(), kLocation);
}

void ReportArea() {
  int16_t previousHigh = 0;
  if (!ReadMarker(&previousHigh)) return;
  const int16_t count =
      static_cast<int16_t>(static_cast<uint16_t>(HighMessageNumber() - previousHigh));
  totalNew += count;

  // Up to 6 characters: every 16-bit count is shown whole.
  const std::string countText = NumberText(count);
  const int16_t length = static_cast<int16_t>(countText.size());
  const Text<255> name = Join(" ", areaName);
  ++reportedEntries;
  if (reportedEntries % 2 == 1) {
    PadAll(static_cast<int16_t>(6 - length), ' ');
    WriteAll(colorH, countText);
    WriteAll(colorW, name);
  } else {
    PadAll(static_cast<int16_t>(47 - length), ' ');
    WriteAll(colorH, countText);
    WriteAllLine(colorW, name);
  }
}
