// The run lock at the host: one holder per host folder at a time, without a file of its own.
#ifndef TABUL_PLATFORM_HOST_FOLDER_LOCK_H_
#define TABUL_PLATFORM_HOST_FOLDER_LOCK_H_

#include <string>

constexpr int kLockHeld = 0;
constexpr int kLockBusy = 1;
constexpr int kLockUnavailable = 2;
constexpr int kLockRefused = 3;

/// How long HostLockPause waits between two tries.
constexpr int kLockRetryMilliseconds = 50;

/// Tries the lock of host folder `folder` ("" the current directory), in place of any this
/// process tried before. kLockHeld: held until the process ends; kLockBusy: another process
/// holds it; kLockUnavailable: the folder cannot be opened or its file system cannot lock it;
/// kLockRefused: the folder is there but may not be opened to lock it (POSIX: not readable).
[[nodiscard]] int HostFolderLockTry(const std::string& folder);

/// Tries the folder of the last HostFolderLockTry again: kLockHeld, kLockBusy, or
/// kLockUnavailable when it can no longer be tried at all.
[[nodiscard]] int HostFolderLockRetry();

/// Waits one retry step (kLockRetryMilliseconds), less when a signal comes. Never fails.
void HostLockPause();

#endif  // TABUL_PLATFORM_HOST_FOLDER_LOCK_H_
