// The run lock on POSIX hosts: an advisory lock on the folder itself.
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/folder_lock.h"

namespace {

// The held lock: the folder kept open, and so locked, until the process ends.
int lockFd = -1;

}  // namespace

int HostFolderLockTry(const std::string& folder) {
  if (lockFd >= 0) close(lockFd);
  lockFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0) return errno == EACCES || errno == EPERM ? kLockRefused : kLockUnavailable;
  return HostFolderLockRetry();
}

int HostFolderLockRetry() {
  if (lockFd < 0) return kLockUnavailable;
  if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return kLockHeld;
  if (errno == EWOULDBLOCK || errno == EINTR) return kLockBusy;
  close(lockFd);
  lockFd = -1;
  return kLockUnavailable;
}

void HostLockPause() {
  // nanosleep comes back early for a signal, so that it is seen at once.
  struct timespec step = {0, kLockRetryMilliseconds * 1000L * 1000L};
  nanosleep(&step, nullptr);
}
