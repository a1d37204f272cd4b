// The terminal's host calls on Windows: the console window, its mode and size, writes, the tick.
#include <io.h>
#include <windows.h>

#include "platform/host/write_whole_win.h"
#include "platform/screen/tty.h"

namespace {

HANDLE HandleOf(const Tty& tty) {
  return reinterpret_cast<HANDLE>(tty.handle);
}

}  // namespace

bool TtyOpen(Tty* tty, int* rows, int* columns) {
  // The console window itself, never standard output; a process without one (a scheduled
  // task, a service) draws nothing.
  HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Drawing needs the console to read the terminal sequences; an old console that cannot is
  // left alone. The mode is set last, so no failure after it leaves the console changed.
  if (!GetConsoleMode(h, &mode) || !GetConsoleScreenBufferInfo(h, &info) ||
      !SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    CloseHandle(h);
    return false;
  }
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  *columns = info.srWindow.Right - info.srWindow.Left + 1;
  *tty = Tty{.handle = reinterpret_cast<std::intptr_t>(h), .console = true, .savedMode = mode};
  return true;
}

bool TtyFromFd(Tty* tty, int fd) {
  std::intptr_t h = _get_osfhandle(fd);
  if (reinterpret_cast<HANDLE>(h) == INVALID_HANDLE_VALUE) return false;
  *tty = Tty{.handle = h, .fd = fd};
  return true;
}

void TtyWrite(const Tty& tty, std::string_view bytes) {
  // The drawing is a courtesy: a terminal that takes no more changes nothing of the run.
  if (tty.console)
    (void)WriteConsoleWhole(HandleOf(tty), bytes);
  else
    (void)WriteWhole(HandleOf(tty), bytes);
}

void TtyClose(Tty* tty) {
  if (tty->console) SetConsoleMode(HandleOf(*tty), tty->savedMode);
  // A descriptor's handle closes with it.
  if (tty->fd >= 0)
    _close(tty->fd);
  else if (HandleOf(*tty) != INVALID_HANDLE_VALUE)
    CloseHandle(HandleOf(*tty));
  *tty = Tty{};
}

int64_t TtyNowMs() {
  return static_cast<int64_t>(GetTickCount64());
}

bool TtyTakesUnicode() {
  return true;
}
