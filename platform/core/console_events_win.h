// How console events reach a Windows run, for SignalsInstall and its tests.
#ifndef TABUL_PLATFORM_CORE_CONSOLE_EVENTS_WIN_H_
#define TABUL_PLATFORM_CORE_CONSOLE_EVENTS_WIN_H_

#include <windows.h>

/// The console control handler that SignalsInstall sets, as Windows calls it on a thread of
/// its own. Ctrl+C and Ctrl+Break count as SIGINT, closing the console as SIGHUP, logging off
/// and shutting down as SIGTERM; for the last three, which end the process once the handler
/// returns, it waits until the run has stopped. Returns TRUE for the events it takes.
BOOL WINAPI SignalsOnConsoleEvent(DWORD event);

#endif  // TABUL_PLATFORM_CORE_CONSOLE_EVENTS_WIN_H_
