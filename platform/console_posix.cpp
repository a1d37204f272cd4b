#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/write_whole.h"

namespace {

int ttyFd = -1;
TerminalView view;
std::string pending;

// The terminal is only a view of the model: a write that fails is dropped.
void Send() {
  (void)WriteWhole(ttyFd, pending);
  pending.clear();
}

}  // namespace

bool TerminalAttach() {
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  int rows = kScreenRows, columns = kScreenColumns;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  TerminalAttachFd(fd, rows, columns);
  return true;
}

void TerminalAttachFd(int fd, int rows, int columns) {
  TerminalDetach();
  ttyFd = fd;
  TerminalViewInit(&view, rows, columns);
  pending = "\x1b[0m\x1b[H\x1b[2J";
  TerminalDrawChanges(console, &view, &pending);
  Send();
}

void TerminalBeforeScroll(int left, int top, int right, int bottom) {
  // Other windows are simply redrawn where they changed, at the next flush.
  if (ttyFd < 0 || !TerminalCanScroll(view, left, top, right, bottom)) return;
  TerminalDrawChanges(console, &view, &pending);
  TerminalScrollRows(&view, left, top, right, bottom, &pending);
  Send();
}

void TerminalBell() {
  if (ttyFd < 0) return;
  TerminalDrawChanges(console, &view, &pending);
  pending += '\a';
  Send();
}

void ConsoleFlush() {
  if (ttyFd < 0) return;
  TerminalDrawChanges(console, &view, &pending);
  if (!pending.empty()) Send();
}

void TerminalDetach() {
  if (ttyFd < 0) return;
  TerminalFinish(console, &view, &pending);
  Send();
  close(ttyFd);
  ttyFd = -1;
}
