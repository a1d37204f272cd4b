// The start-up: GTPATH, the words of the run, the bulletin names and the board's lock.
#include "driver/startup.h"

#include "base/error_log.h"
#include "driver/command_line.h"
#include "platform/core/clock.h"
#include "platform/core/environment.h"
#include "platform/dosfs/lock.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

// Builds the run's configuration from the environment and the command line, and puts the screen
// back afterwards. Startup settles the GT home first, because the error log and the lock both need
// it, then reads the words, names the bulletins and takes the lock.
BulletinNames NameBulletins(const DosText& bulletinArgument) {
  DosText bulletinBase(bulletinArgument);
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
  // Only a busy lock leads to waiting; the remaining states let the run go on.
  if (state != kLockBusy) return;
  ConsoleWriteLn(Join("Waiting for another TaBuL run on ", gtPath));
  if (FolderLockWait(LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT")))) return;
  ConsoleWriteLn(Join("\aSYSOP:  Another TaBuL run is still working on ", gtPath));
  Halt(1);
}

DosText GtHomeOf(std::string_view gtPathValue) {
  DosText gtPath(gtPathValue);
  // At counts from 1, so At(size) is the last character.
  if (!gtPath.empty() && gtPath.At(gtPath.size()) != '\\') gtPath.Append('\\');
  return gtPath;
}

RunConfig Startup() {
  RunConfig run;
  ConsoleClear();
  run.gtPath = GtHomeOf(EnvironmentGet("GTPATH"));
  ConsoleTextColour(14);
  if (run.gtPath.empty()) {
    ConsoleWriteLn(std::string(kSetGtPath) + kProgramTitle);
    ConsoleNormVideo();
    Halt(1);
  }
  SetErrorLogHome(run.gtPath);
  // The window is narrowed only now, so the GTPATH message above lands in row 1.
  ConsoleWindow(1, 3, 80, 24);

  const RunWords words = ReadRunWords(ProgramPath(), CommandWords());
  ParseCommandLine(words.line);
  run.mode = words.mode;
  run.routingName = words.routingName;
  run.controlFileName = words.controlFileName;
  const BulletinNames bulletins = NameBulletins(words.bulletinArgument);
  run.plainBulletinName = bulletins.plain;
  run.colourBulletinName = bulletins.colour;
  LockBoard(run.gtPath);

  // The clock is read after LockBoard, so time spent waiting for another run is not counted.
  ClockGetTime(&run.start.hour, &run.start.minute);
  ClockGetDate(&run.start.year, &run.start.month, &run.start.day);
  return run;
}

void RestoreScreen() {
  ConsoleWindow(1, 1, 80, 25);
  ConsoleGotoXY(1, 25);
  // Clearing comes before ConsoleNormVideo, so the row keeps the run's colour.
  ConsoleClearEol();
  ConsoleNormVideo();
}
