// SIGINT, SIGTERM and SIGHUP (on Windows the console's events) as a flag that the run looks at.
//
// The rule, the same on every host: the first signal is noted, with its POSIX number; every
// later one is ignored; a handler does nothing but the note (Windows: and, for the events that
// end the process once the handler returns, waits for the run to end). The flag sits at the
// bottom of the platform and never halts anything itself. What looks at it low down only steps
// aside: the console adds nothing more to the screen, a wait for the lock or a long read
// returns early (a read with an error). The halting path sits above them (process.h): the I/O
// check after every strict operation, HaltOnSignal and Halt end the run with exit code 128 +
// the first signal's number, through the whole cleanup of a stop: temporary files closed and
// removed, terminal reset, screen dump written. However many signals arrive, the run ends as the
// first one would. Once SignalsHold has been called (the bulletins are being put in place, or
// the run is ending) a signal changes nothing at all.
#ifndef TABUL_PLATFORM_CORE_SIGNALS_H_
#define TABUL_PLATFORM_CORE_SIGNALS_H_

/// From here on the three signals are noted by the rule above. Called first thing, before any
/// other work of the process. Never fails.
void SignalsInstall();

/// For commands that answer on standard output and do not run: the host's own handling again
/// (the process ends at once); a signal noted so far acts now. Never fails.
void SignalsRelease();

/// The number of the first signal noted (1 SIGHUP, 2 SIGINT, 15 SIGTERM), or 0 when none has
/// arrived or signals are held. One atomic load: cheap enough for every console write and
/// every block read. Never fails.
int SignalsPending();

/// From here on signals are ignored. Never fails.
void SignalsHold();

/// For the host twins' handlers only: notes signal `number` by the rule above. Safe in a
/// signal handler and on any thread. Never fails.
void SignalsNote(int number);

#endif  // TABUL_PLATFORM_CORE_SIGNALS_H_
