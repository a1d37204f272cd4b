// A lock on one open file, held by every process that writes or reads it whole (POSIX flock,
// Windows LockFileEx), and the file's own flush to the disk.
#ifndef TABUL_PLATFORM_HOST_FILE_LOCK_H_
#define TABUL_PLATFORM_HOST_FILE_LOCK_H_

#include <cstdint>

#include "platform/host/host_fs.h"

/// The DOS error of a lock that another process holds for longer than the wait.
constexpr int kDosLockViolation = 33;

/// Locks the whole of `file`: `exclusive` for a writer, shared for a reader. Waits up to about
/// `seconds` for another process's lock to go, counted in steps rather than read from a clock
/// (a test may hold the clock still); a signal noted meanwhile (signals.h) ends the wait at
/// once. Returns 0 with the lock held until HostUnlockFile or the file's close; fails with 33
/// after the wait or on a signal; `*unsupported` is set instead (and 0 returned, no lock held)
/// where the file system cannot lock at all, so the caller goes on as before locks were.
[[nodiscard]] int HostLockFile(HostFile file, bool exclusive, int seconds, bool* unsupported);

/// Gives the lock back. Never fails.
void HostUnlockFile(HostFile file);

/// The file's size now. Fails with the DOS error of the host's refusal.
[[nodiscard]] int HostFileSize(HostFile file, int64_t* size);

/// Writes what the host holds of `file` to the disk before returning. Fails with 101.
[[nodiscard]] int HostSyncFile(HostFile file);

#endif  // TABUL_PLATFORM_HOST_FILE_LOCK_H_
