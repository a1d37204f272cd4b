// The terminal's host calls on POSIX: /dev/tty, its window size, writes, the monotonic clock.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <ctime>

#include "platform/host/write_whole_posix.h"
#include "platform/screen/tty.h"

bool TtyOpen(Tty* tty, int* rows, int* columns) {
  // The controlling terminal is opened by name, so redirected standard output does not matter; a
  // process without one fails here.
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  winsize size{};
  // An unknown size is no failure: the caller gets 0 for both.
  const bool known = ioctl(fd, TIOCGWINSZ, &size) == 0;
  *rows = known ? size.ws_row : 0;
  *columns = known ? size.ws_col : 0;
  *tty = Tty{.handle = fd};
  return true;
}

bool TtyFromFd(Tty* tty, int fd) {
  if (fd < 0) return false;
  *tty = Tty{.handle = fd, .fd = fd};
  return true;
}

void TtyWrite(const Tty& tty, std::string_view bytes) {
  // The drawing is a courtesy: a terminal that takes no more changes nothing of the run.
  (void)WriteWhole(static_cast<int>(tty.handle), bytes);
}

void TtyClose(Tty* tty) {
  // The reset below leaves handle at -1, so a second close does nothing.
  if (tty->handle >= 0) close(static_cast<int>(tty->handle));
  *tty = Tty{};
}

int64_t TtyNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying, so a 32-bit time_t cannot overflow: 12 s and 345678901 ns give
  // 12345.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool TtyTakesUnicode() {
  return false;
}
