// Writing a whole buffer to a host file descriptor.
#ifndef TABUL_PLATFORM_HOST_WRITE_WHOLE_POSIX_H_
#define TABUL_PLATFORM_HOST_WRITE_WHOLE_POSIX_H_

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

/// Writes all of `bytes` to `fd`, going on after interruptions; false when a write fails or
/// makes no progress.
inline bool WriteWhole(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

/// Makes a write past a file size limit fail with EFBIG instead of ending the process.
inline void IgnoreFileSizeSignal() {
  static bool done = false;  // the disposition is the process's: set once, as configuration
  if (done) return;
  std::signal(SIGXFSZ, SIG_IGN);
  done = true;
}

#endif  // TABUL_PLATFORM_HOST_WRITE_WHOLE_POSIX_H_
