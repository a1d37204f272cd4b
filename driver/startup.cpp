#include "driver/startup.h"

#include "areas/area_list.h"
#include "colours/colour_config.h"
#include "driver/command_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/lock.h"
#include "platform/process.h"

void NameBulletins() {
  bulletinBase = params[4];
  int dot = bulletinBase.Pos('.');
  if (dot > 0) bulletinBase.Truncate(dot - 1);
  // ".33" would otherwise leave a bulletin without a name.
  if (bulletinBase.empty()) bulletinBase = "TaBuL";
  plainBulletinName = bulletinBase;
  colourBulletinName = Join(bulletinBase, ".CBS");
}

void LockBoard() {
  if (FolderLockTry(gtPath) != kLockBusy) return;
  ConsoleWriteLn(Join("Waiting for another TaBuL run on ", gtPath));
  if (FolderLockWait(LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT")))) return;
  ConsoleWriteLn(Join("\aSYSOP:  Another TaBuL run is still working on ", gtPath));
  Halt(1);
}

void Startup() {
  areaListHead = nullptr;
  pFlag = false;
  ConsoleClear();
  gtPath.Assign(EnvironmentGet("GTPATH"));
  areaCount = 0;
  ConsoleTextColor(14);
  if (gtPath.empty()) {
    ConsoleWriteLn(std::string("Please set the GTPATH before running ") + kProgramTitle);
    ConsoleNormVideo();
    Halt(1);
  }
  if (gtPath.At(gtPath.size()) != '\\') gtPath.Append('\\');
  ConsoleWindow(1, 3, 80, 24);

  if (ProgramPath() == kDevelopmentLauncher) {
    gtVersion = 15;
    controlFileName = "\\MESSAGE.CTL";
    params[2] = "AFTERMAIL";
    params[3] = "routing.bbs";
    params[4] = kDevelopmentBulletin;
  } else {
    ParseCommandLine();
    controlFileName = gtVersion == 14 ? "\\GTMESSAG.CTL" : "\\MESSAGE.CTL";
  }
  NameBulletins();
  LockBoard();

  ClockGetTime(&startHour, &startMinute);
  ClockGetDate(&startYear, &startMonth, &startDay);
  ReadColorConfig();
}

void RestoreScreen() {
  ConsoleWindow(1, 1, 80, 25);
  ConsoleGotoXY(1, 25);
  ConsoleClearEol();
  ConsoleNormVideo();
}
