// The screen dump as a stream on POSIX hosts: a character device or a FIFO with a reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/write_whole_posix.h"
#include "platform/screen/dump.h"

DumpStream DumpToStream(const char* path, std::string_view bytes) {
  // The dump is the last act of every exit: a file size limit must not turn it into a signal,
  // and a FIFO without a reader must not hold the exit up.
  IgnoreFileSizeSignal();
  struct stat st;
  if (stat(path, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
    return DumpStream::kNotAStream;
  int fd = open(path, O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return DumpStream::kFailed;
  // Swapped for something else since the look: a file is never written as a stream.
  if (fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    close(fd);
    return DumpStream::kFailed;
  }
  bool written = WriteWhole(fd, bytes);
  return close(fd) == 0 && written ? DumpStream::kWritten : DumpStream::kFailed;
}
