// Free room on POSIX hosts: statvfs, the blocks left to an unprivileged user.
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/core/dos_error.h"
#include "platform/host/free_space.h"

int HostFreeSpace(const std::string& folder, int64_t* bytes, int64_t* block) {
  *bytes = 0;
  *block = 1;
  struct statvfs fs;
  if (statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) return DosPathErrorFromErrno(errno);
  *block = fs.f_frsize > 0 ? static_cast<int64_t>(fs.f_frsize) : 1;
  *bytes = static_cast<int64_t>(fs.f_bavail) * *block;
  return kDosOk;
}
