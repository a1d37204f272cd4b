// The same file on POSIX hosts: device and inode.
#include <sys/stat.h>

#include "platform/host/same_file.h"

bool HostSameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  if (stat(a.empty() ? "." : a.c_str(), &x) != 0 || stat(b.empty() ? "." : b.c_str(), &y) != 0)
    return false;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
