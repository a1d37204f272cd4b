// The start-up: from the environment and the command line to the run's configuration.
#ifndef TABUL_DRIVER_STARTUP_H_
#define TABUL_DRIVER_STARTUP_H_

#include <string_view>

#include "base/run_config.h"
#include "platform/text.h"

constexpr const char kProgramTitle[] = "TaBuL v.08";
/// Argument 0 of a development run, and the bulletin that such a run writes.
constexpr const char kDevelopmentLauncher[] = "C:\\DEV\\TABUL.EXE";
constexpr const char kDevelopmentBulletin[] = "C:\\DEV\\BULLETIN";

/// The names of both bulletins.
struct BulletinNames {
  Text<255> plain;
  Text<255> colour;
};

/// The start-up: console, GTPATH, window, command line, file names, date and time; names the
/// error log's home. Stops with exit code 1 when GTPATH is missing or empty (and in
/// ParseCommandLine).
RunConfig Startup();
/// Full-screen window, cursor to row 25 column 1, clear that row, normal attribute. Never
/// fails.
void RestoreScreen();
/// Both bulletin names from the bulletin argument: bulletinBase is the argument cut at its
/// first ".", or "TaBuL" when that leaves nothing; the colour bulletin adds ".CBS". Opens no
/// file; never fails.
BulletinNames NameBulletins(std::string_view bulletinArgument);

#endif  // TABUL_DRIVER_STARTUP_H_
