#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/write_whole.h"

bool ConsoleWriteDump(const char* path) {
  if (!path) return false;
  // The dump is the last act of every exit: a file size limit must not turn it into a signal,
  // and a FIFO without a reader must not hold the exit up.
  IgnoreFileSizeSignal();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(fd);
    return false;
  }
  bool written = WriteWhole(fd, ConsoleDumpBytes());
  return close(fd) == 0 && written;
}
