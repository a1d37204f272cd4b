// Program-wide state of the run and the start-up that sets it.
#ifndef TABUL_DRIVER_STARTUP_H_
#define TABUL_DRIVER_STARTUP_H_

#include <cstdint>

#include "platform/memory.h"
#include "platform/text.h"

constexpr const char kProgramTitle[] = "TaBuL v.08";
/// Argument 0 of a development run, and the bulletin that such a run writes.
constexpr const char kDevelopmentLauncher[] = "C:\\DEV\\TABUL.EXE";
constexpr const char kDevelopmentBulletin[] = "C:\\DEV\\BULLETIN";

extern Text<255> gtPath;           ///< the GT home directory, ending in "\"
extern uint8_t gtVersion;          ///< 14 or 15
extern Text<255> params[6];        ///< params[1] to params[5], upper-cased arguments
extern Text<255> controlFileName;  ///< "\MESSAGE.CTL" or "\GTMESSAG.CTL"
extern Text<255> bulletinBase;     ///< bulletin name without extension
extern Text<255> plainBulletinName;
extern Text<255> colourBulletinName;
extern Text<255> workName;     ///< scratch file name, built just before each use
extern Text<255> messagePath;  ///< directory of the area being processed
extern Text<255> areaName;     ///< display name of the area being processed
extern uint16_t startYear, startMonth, startDay, startHour, startMinute;
extern bool pFlag;
extern int32_t memAtStart;
extern uint8_t areaCount;
extern MemoryMark memoryMark;  ///< recorded by the driver before Startup

/// The start-up: console, GTPATH, window, command line, file names, the board's lock, date and
/// time, colours. Stops with exit code 1 when GTPATH is missing or empty, in ParseCommandLine,
/// and in LockBoard.
void Startup();
/// One run per board: holds the lock on the GT home folder for the rest of the run. When
/// another run holds it, shows "Waiting for another TaBuL run on " and gtPath and waits up to
/// TABUL_LOCK_WAIT seconds (60 by default); then stops with a bell, "SYSOP:  Another TaBuL run
/// is still working on " and gtPath, exit code 1. A missing folder, or one whose file system
/// cannot be locked, is not locked.
void LockBoard();
/// Full-screen window, cursor to row 25 column 1, clear that row, normal attribute.
void RestoreScreen();
/// Names both bulletins from params[4]: bulletinBase is params[4] cut at its first ".", or
/// "TaBuL" when that leaves nothing; the colour bulletin adds ".CBS". Opens no file.
void NameBulletins();

#endif  // TABUL_DRIVER_STARTUP_H_
