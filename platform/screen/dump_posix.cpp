// The screen dump written at exit on POSIX hosts (TABUL_SCREEN_DUMP).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dosfs/link_rule.h"
#include "platform/dosfs/staged.h"
#include "platform/host/write_whole_posix.h"
#include "platform/screen/console.h"

bool ConsoleWriteDump(const char* path) {
  if (!path) return false;
  // The dump is the last act of every exit: a file size limit must not turn it into a signal,
  // and a FIFO without a reader must not hold the exit up.
  IgnoreFileSizeSignal();
  struct stat st;
  // A device or a FIFO with a reader (a cron job's standard error) takes it as a stream;
  // anything else is replaced whole or not at all.
  if (stat(path, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
    return WriteHostFileWhole(path, ConsoleDumpBytes());
  if (CheckLinkForWriting(path) != 0) return false;
  int fd = open(path, O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    close(fd);
    return false;
  }
  bool written = WriteWhole(fd, ConsoleDumpBytes());
  return close(fd) == 0 && written;
}
