// What a try for the run lock gives, on every host (lock.h) and from the Windows mutex
// (folder_lock_win.h).
#ifndef TABUL_PLATFORM_DOSFS_LOCK_RESULT_H_
#define TABUL_PLATFORM_DOSFS_LOCK_RESULT_H_

constexpr int kLockHeld = 0;
constexpr int kLockBusy = 1;
constexpr int kLockUnavailable = 2;
constexpr int kLockRefused = 3;

#endif  // TABUL_PLATFORM_DOSFS_LOCK_RESULT_H_
