// The POSIX calls that the tests make their fixtures with, for the Windows build of the tests
// (included first in each of their sources). setenv and unsetenv work: the C runtime's
// _putenv_s changes the environment as the program reads it. What Windows lacks (FIFOs,
// symbolic links, owners, resource limits) fails with ENOSYS; the tests that need it skip on
// Windows with TABUL_SKIP_ON_WINDOWS (testsupport/host_skips.h).
#ifndef TABUL_TESTSUPPORT_POSIX_WIN_H_
#define TABUL_TESTSUPPORT_POSIX_WIN_H_

#include <direct.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>

/// As POSIX setenv, except that an empty value removes the variable: Windows has no empty ones.
inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "") == 0 ? 0 : -1;
}

inline int Unsupported() {
  errno = ENOSYS;
  return -1;
}
/// The mode is Windows's own: new folders inherit their permissions.
inline int mkdir(const char* path, int) {
  return _mkdir(path);
}
/// Without links, stat says it.
inline int lstat(const char* path, struct stat* st) {
  return stat(path, st);
}
constexpr int O_NONBLOCK = 0;
inline unsigned alarm(unsigned) {
  return 0;
}
inline int mkfifo(const char*, int) {
  return Unsupported();
}
inline int symlink(const char*, const char*) {
  return Unsupported();
}
inline long readlink(const char*, char*, std::size_t) {
  return Unsupported();
}
inline int lchown(const char*, int, int) {
  return Unsupported();
}
inline int geteuid() {
  return -1;  // nobody, and never root
}
inline int getegid() {
  return -1;
}
struct rlimit {
  unsigned long long rlim_cur, rlim_max;
};
constexpr int RLIMIT_NOFILE = 7, RLIMIT_FSIZE = 1;
inline int setrlimit(int, const rlimit*) {
  return Unsupported();
}
inline int getrlimit(int, rlimit*) {
  return Unsupported();
}

#endif  // TABUL_TESTSUPPORT_POSIX_WIN_H_
