// The board's lock on POSIX hosts: an advisory lock on the GT home folder.
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/signals.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lock.h"

namespace {

constexpr long kRetryNanoseconds = 50 * 1000 * 1000;

// The held lock: the folder kept open, and so locked, until the process ends.
int lockFd = -1;

int TryLock() {
  if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return kLockHeld;
  if (errno == EWOULDBLOCK || errno == EINTR) return kLockBusy;
  close(lockFd);
  lockFd = -1;
  return kLockUnavailable;
}

// Sleeps for one retry step, coming back early for a signal so that it is seen at once.
void Pause() {
  struct timespec step = {0, kRetryNanoseconds};
  nanosleep(&step, nullptr);
}

}  // namespace

int FolderLockTry(std::string_view name) {
  std::string folder;
  if (!LockFolderOf(name, &folder)) return kLockUnavailable;
  if (lockFd >= 0) close(lockFd);
  lockFd = open(HostFolderArg(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0) return errno == EACCES || errno == EPERM ? kLockRefused : kLockUnavailable;
  return TryLock();
}

bool FolderLockWait(int seconds) {
  // Counted in steps, not read from the clock, which a test may hold still.
  long steps = static_cast<long>(seconds) * (1000000000L / kRetryNanoseconds);
  for (long i = 0;; ++i) {
    if (SignalsPending()) return false;  // the caller's stop then ends on the signal
    // A lock that can no longer be tried at all is no reason to stop: the run goes on.
    if (lockFd < 0 || TryLock() != kLockBusy) return true;
    if (i >= steps) return false;
    Pause();
  }
}
