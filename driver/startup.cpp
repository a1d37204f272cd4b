#include "driver/startup.h"

#include "base/error_log.h"
#include "driver/command_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/lock.h"
#include "platform/process.h"

BulletinNames NameBulletins(std::string_view bulletinArgument) {
  Text<255> bulletinBase(bulletinArgument);
  int dot = bulletinBase.Pos('.');
  if (dot > 0) bulletinBase.Truncate(dot - 1);
  // ".33" would otherwise leave a bulletin without a name.
  if (bulletinBase.empty()) bulletinBase = "TaBuL";
  return {bulletinBase, Join(bulletinBase, ".CBS")};
}

void LockBoard(std::string_view gtPath) {
  const int state = FolderLockTry(gtPath);
  if (state == kLockRefused) {
    ConsoleWriteLn(Join("\aSYSOP:  The GT home cannot be opened to lock it:  ", gtPath));
    Halt(1);
  }
  if (state != kLockBusy) return;
  ConsoleWriteLn(Join("Waiting for another TaBuL run on ", gtPath));
  if (FolderLockWait(LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT")))) return;
  ConsoleWriteLn(Join("\aSYSOP:  Another TaBuL run is still working on ", gtPath));
  Halt(1);
}

RunConfig Startup() {
  RunConfig run;
  ConsoleClear();
  run.gtPath.Assign(EnvironmentGet("GTPATH"));
  ConsoleTextColor(14);
  if (run.gtPath.empty()) {
    ConsoleWriteLn(std::string("Please set the GTPATH before running ") + kProgramTitle);
    ConsoleNormVideo();
    Halt(1);
  }
  if (run.gtPath.At(run.gtPath.size()) != '\\') run.gtPath.Append('\\');
  SetErrorLogHome(run.gtPath);
  ConsoleWindow(1, 3, 80, 24);

  Text<255> bulletinArgument;
  if (ProgramPath() == kDevelopmentLauncher) {
    run.mode = RunMode::kAfterMail;
    run.routingName = "routing.bbs";
    run.controlFileName = "\\MESSAGE.CTL";
    bulletinArgument = kDevelopmentBulletin;
  } else {
    const CommandLine line = ParseCommandLine();
    run.mode = line.params[2] == "AFTERMAIL" ? RunMode::kAfterMail : RunMode::kBeforeMail;
    run.routingName = line.params[3];
    run.controlFileName = line.gtVersion == 14 ? "\\GTMESSAG.CTL" : "\\MESSAGE.CTL";
    bulletinArgument = line.params[4];
  }
  const BulletinNames bulletins = NameBulletins(bulletinArgument);
  run.plainBulletinName = bulletins.plain;
  run.colourBulletinName = bulletins.colour;
  LockBoard(run.gtPath);

  ClockGetTime(&run.start.hour, &run.start.minute);
  ClockGetDate(&run.start.year, &run.start.month, &run.start.day);
  return run;
}

void RestoreScreen() {
  ConsoleWindow(1, 1, 80, 25);
  ConsoleGotoXY(1, 25);
  ConsoleClearEol();
  ConsoleNormVideo();
}
