// The file lock on POSIX hosts: flock on the open file, nanosleep between tries.
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/dos_error.h"
#include "platform/core/signals.h"
#include "platform/host/file_lock.h"

namespace {

constexpr long kRetryNanoseconds = 50 * 1000 * 1000;

}  // namespace

int HostLockFile(HostFile file, bool exclusive, int seconds, bool* unsupported) {
  *unsupported = false;
  const int fd = static_cast<int>(file);
  const long steps = static_cast<long>(seconds) * (1000000000L / kRetryNanoseconds);
  for (long i = 0;; ++i) {
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return kDosOk;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *unsupported = true;
      return kDosOk;
    }
    if (SignalsPending() || i >= steps) return kDosLockViolation;
    struct timespec step = {0, kRetryNanoseconds};
    nanosleep(&step, nullptr);
  }
}

void HostUnlockFile(HostFile file) {
  flock(static_cast<int>(file), LOCK_UN);
}

int HostFileSize(HostFile file, int64_t* size) {
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  *size = static_cast<int64_t>(st.st_size);
  return kDosOk;
}

int HostSyncFile(HostFile file) {
  if (fdatasync(static_cast<int>(file)) == 0) return kDosOk;
  // A file system that keeps nothing to flush (a pipe-like or virtual one) has nothing lost.
  if (errno == EINVAL || errno == EROFS) return kDosOk;
  return DosErrorFromErrno(errno, kDosWriteFailed);
}
