// The board's lock on Windows: a named mutex for the GT home folder.
#include <windows.h>

#include <string>

#include "platform/core/signals.h"
#include "platform/dosfs/folder_lock_win.h"
#include "platform/dosfs/lock.h"

namespace {

constexpr DWORD kRetryMilliseconds = 50;

// The held lock: its folder and its mutex, kept, and so held, until the process ends.
std::string lockFolder;
HANDLE lockMutex = nullptr;

}  // namespace

int FolderLockTry(std::string_view name) {
  std::string folder;
  if (!LockFolderOf(name, &folder)) return kLockUnavailable;
  if (lockMutex) {
    ReleaseMutex(lockMutex);
    CloseHandle(lockMutex);
  }
  lockFolder = folder;
  return FolderMutexTry(folder, &lockMutex);
}

bool FolderLockWait(int seconds) {
  // Counted in steps, not read from the clock, which a test may hold still.
  long steps = static_cast<long>(seconds) * static_cast<long>(1000 / kRetryMilliseconds);
  for (long i = 0;; ++i) {
    if (SignalsPending()) return false;  // the caller's stop then ends on the signal
    // A mutex this run may not even open is tried afresh; one that can no longer be tried at
    // all is no reason to stop: the run goes on.
    int state = lockMutex ? FolderMutexRetry(lockMutex) : FolderMutexTry(lockFolder, &lockMutex);
    if (state != kLockBusy) return true;
    if (i >= steps) return false;
    Sleep(kRetryMilliseconds);
  }
}
