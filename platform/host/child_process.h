// Child processes, for the server that runs each request as a run of its own, and the few host
// services its loop waits with: its own program, a monotonic clock, a sleep.
#ifndef TABUL_PLATFORM_HOST_CHILD_PROCESS_H_
#define TABUL_PLATFORM_HOST_CHILD_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host_fs.h"

/// A started child; `pid` is 0 once it has been waited for.
struct ChildProcess {
  int64_t pid = 0;
  intptr_t handle = 0;  ///< Windows: the process handle
};

/// Starts `program` with argument 0 and the others in `args`, environment `env` (each
/// "NAME=VALUE"), in a session of its own without a terminal (Windows: a process group of its
/// own and no console window): standard input the null device, standard output and error
/// `output` (kNoHostFile: the null device). On Windows the arguments reach it joined by single
/// spaces, as a command tail. Fails with the DOS error of the host's refusal (2: no such
/// program).
[[nodiscard]] int ChildStart(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, HostFile output,
                             ChildProcess* child);

/// Waits up to `milliseconds` for `child` to end. *ended tells whether it has; then *exitCode
/// is its exit status, or 128 + the signal's number for one that a signal ended, and the child
/// is gone. A signal to the waiting process ends the wait early. Never fails.
void ChildWait(ChildProcess* child, int milliseconds, bool* ended, int* exitCode);

/// Passes `signal` (the POSIX number: 1, 2 or 15) on to `child`; on Windows as Ctrl-Break,
/// the only event a process group of its own can be sent. Never fails.
void ChildSignal(const ChildProcess& child, int signal);

/// Ends `child` at once, without its cleanup; for a child that has not ended long after a
/// signal. Never fails.
void ChildKill(const ChildProcess& child);

/// The host path of this program's own executable; "" when the host cannot tell.
std::string HostOwnProgram();

/// Milliseconds on a clock that only moves forward. Never fails.
int64_t HostMonotonicMs();

/// The host's wall clock in nanoseconds since 1970, the measure of HostFileTime. Never fails.
int64_t HostNowNs();

/// Sleeps about `milliseconds`; a signal ends the sleep early. Never fails.
void HostSleepMs(int milliseconds);

/// The last change of file `path` (links followed) in nanoseconds since 1970. Fails with 2
/// when it is not there, otherwise with the DOS error of the host failure.
[[nodiscard]] int HostFileTime(const std::string& path, int64_t* nanoseconds);

/// Makes folder `path` (its parents too) where it is missing; the folders made here only the
/// running user may open (POSIX mode 0700; Windows: as its parent hands down). Succeeds when
/// a folder is already there; fails with 5 where a file stands in its place, otherwise with
/// the DOS error of the host's refusal.
[[nodiscard]] int HostMakeFolders(const std::string& path);

#endif  // TABUL_PLATFORM_HOST_CHILD_PROCESS_H_
