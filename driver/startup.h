// The start-up: from the environment and the command line to the run's configuration.
#ifndef TABUL_DRIVER_STARTUP_H_
#define TABUL_DRIVER_STARTUP_H_

#include <string_view>

#include "base/run_config.h"
#include "driver/command_line.h"
#include "platform/core/text.h"

constexpr const char kProgramTitle[] = "TaBuL v.08";
/// The stop without a GT home; kProgramTitle follows.
constexpr const char kSetGtPath[] = "Please set the GTPATH before running ";

/// The names of both bulletins.
struct BulletinNames {
  DosText plain;
  DosText colour;
};

/// The GT home as the run names it: GTPATH's value `gtPathValue`, ending in "\\". Empty when
/// the value is. Never fails.
DosText GtHomeOf(std::string_view gtPathValue);
/// The start-up: console, GTPATH, window, command line, file names, the board's lock, date and
/// time; names the error log's home. Stops with exit code 1 when GTPATH is missing or empty, in
/// ParseCommandLine and in LockBoard.
RunConfig Startup();
/// One run per board: holds the lock on the GT home folder `gtPath` for the rest of the run.
/// When another run holds it, shows "Waiting for another TaBuL run on " and gtPath and waits
/// up to TABUL_LOCK_WAIT seconds (60 by default); then stops with a bell, "SYSOP:  Another
/// TaBuL run is still working on " and gtPath, exit code 1. A missing folder, or one whose file
/// system cannot be locked, is not locked; one that the run may not open to lock it stops with
/// a bell, "SYSOP:  The GT home cannot be opened to lock it:  " and gtPath, exit code 1.
void LockBoard(std::string_view gtPath);
/// Full-screen window, cursor to row 25 column 1, clear that row, normal attribute. Never
/// fails.
void RestoreScreen();
/// Both bulletin names from the bulletin argument: bulletinBase is the argument cut at its
/// first ".", or "TaBuL" when that leaves nothing; the colour bulletin adds ".CBS". Opens no
/// file; never fails.
BulletinNames NameBulletins(const DosText& bulletinArgument);

#endif  // TABUL_DRIVER_STARTUP_H_
