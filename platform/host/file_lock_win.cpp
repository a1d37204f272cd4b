// The file lock on Windows: LockFileEx over the whole file, Sleep between tries.
#include <windows.h>

#include "platform/core/dos_error.h"
#include "platform/core/signals.h"
#include "platform/host/file_lock.h"

namespace {

constexpr DWORD kRetryMilliseconds = 50;

HANDLE AsHandle(HostFile file) {
  return reinterpret_cast<HANDLE>(file);
}

}  // namespace

int HostLockFile(HostFile file, bool exclusive, int seconds, bool* unsupported) {
  *unsupported = false;
  // Twenty tries fit in a second (1000 / 50), so 3 seconds allow 60 pauses and 61 tries; 0 seconds
  // still gives one try.
  const long steps = static_cast<long>(seconds) * (1000 / static_cast<long>(kRetryMilliseconds));
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  for (long i = 0;; ++i) {
    // Zeroed, so the range starts at offset 0; with both length halves at MAXDWORD it covers the
    // whole file. HostUnlockFile must name the same range, as Windows does not release part of a
    // locked one.
    OVERLAPPED whole{};
    if (LockFileEx(AsHandle(file), flags, 0, MAXDWORD, MAXDWORD, &whole)) return kDosOk;
    const DWORD err = GetLastError();
    // An error other than a held lock ends the tries at once: kDosOk comes back with no lock
    // taken, and only *unsupported tells the caller so.
    if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
      *unsupported = true;
      return kDosOk;
    }
    if (SignalsPending() || i >= steps) return kDosLockViolation;
    Sleep(kRetryMilliseconds);
  }
}

void HostUnlockFile(HostFile file) {
  OVERLAPPED whole{};
  UnlockFileEx(AsHandle(file), 0, MAXDWORD, MAXDWORD, &whole);
}

int HostFileSize(HostFile file, int64_t* size) {
  LARGE_INTEGER got;
  if (!GetFileSizeEx(AsHandle(file), &got))
    return DosErrorFromWin32(GetLastError(), kDosAccessDenied);
  *size = got.QuadPart;
  return kDosOk;
}

int HostSyncFile(HostFile file) {
  if (FlushFileBuffers(AsHandle(file))) return kDosOk;
  return DosErrorFromWin32(GetLastError(), kDosWriteFailed);
}
