// SIGINT, SIGTERM and SIGHUP end the run as an orderly stop does.
#ifndef TABUL_PLATFORM_SIGNALS_H_
#define TABUL_PLATFORM_SIGNALS_H_

/// From here on SIGINT, SIGTERM and SIGHUP stop the run at the next SignalsPoll: nothing more
/// on the screen, the temporary files removed, the terminal reset, the screen dump written,
/// exit code 128 + the signal's number. A second signal before that ends the process at once
/// (temporary files removed, nothing else).
void SignalsInstall();

/// Stops the run as above when a signal has arrived and signals are not held; returns
/// otherwise. Called where the run may safely end: before each console write, while waiting.
void SignalsPoll();

/// From here on signals are ignored: the run is putting its files in place or ending anyway.
void SignalsHold();

#endif  // TABUL_PLATFORM_SIGNALS_H_
