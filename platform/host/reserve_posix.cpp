// Reserving room on a POSIX host: posix_fallocate, which writes where the file system cannot
// reserve (ext2).
#include <fcntl.h>

#include <cerrno>

#include "platform/core/dos_error.h"
#include "platform/host/reserve.h"
#include "platform/host/write_whole_posix.h"

int HostReserve(HostFile file, int64_t size) {
  IgnoreFileSizeSignal();  // a file size limit fails the reservation instead
  int err;
  do {
    err = posix_fallocate(static_cast<int>(file), 0, static_cast<off_t>(size));
  } while (err == EINTR);
  return err ? DosErrorFromErrno(err, kDosWriteFailed) : kDosOk;
}
