// One run per board at a time: an advisory lock on a folder, held until the process ends.
#ifndef TABUL_PLATFORM_DOSFS_LOCK_H_
#define TABUL_PLATFORM_DOSFS_LOCK_H_

#include <string>
#include <string_view>

#include "platform/host/folder_lock.h"

constexpr int kLockWaitDefault = 60;

/// Takes the lock on folder `name` (a DOS or host path, a closing separator allowed) without
/// creating any file. kLockHeld: held until the process ends; kLockBusy: another process holds
/// it; kLockUnavailable: the folder is not there or its file system cannot lock a folder (the
/// run goes on without the lock); kLockRefused: the folder is there but the run may not open it
/// to lock it (POSIX: not readable), so every run locks the same folder or none goes on.
[[nodiscard]] int FolderLockTry(std::string_view name);

/// After kLockBusy: tries again until the lock is held (true) or about `seconds` have passed
/// (false). A signal meanwhile returns false at once: the caller's stop ends on it (Halt).
bool FolderLockWait(int seconds);

/// The wait that TABUL_LOCK_WAIT's `setting` asks for: whole seconds from 0 to 86400;
/// kLockWaitDefault for an empty or malformed one.
int LockWaitSeconds(std::string_view setting);

/// The host folder that FolderLockTry's `name` stands for; false when it is not there.
bool LockFolderOf(std::string_view name, std::string* folder);

#endif  // TABUL_PLATFORM_DOSFS_LOCK_H_
