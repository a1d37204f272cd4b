#include <io.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/utf16.h"
#include "platform/write_whole_win.h"

namespace {

HANDLE out = INVALID_HANDLE_VALUE;
bool ownsOut = false;    // opened here, closed on detaching
int ownedFd = -1;        // a C runtime descriptor given to TerminalAttachFd
bool isConsole = false;  // a console window rather than a file or pipe
DWORD savedMode = 0;     // the console's output mode before the run
TerminalView view;
std::string pending;
ULONGLONG lastSend = 0;  // GetTickCount64 at the last write

// Fast lines share one write, as on a POSIX terminal.
constexpr std::size_t kEnough = 8192;
constexpr ULONGLONG kMaxDelayMs = 30;

bool WriteDue() {
  return GetTickCount64() - lastSend >= kMaxDelayMs;
}

// The console is only a view of the model: a write that fails is dropped. A console takes the
// glyphs as UTF-16, whatever its code page.
void Send() {
  if (isConsole) {
    std::u16string wide = Utf16FromBytes(pending);
    const wchar_t* at = reinterpret_cast<const wchar_t*>(wide.data());
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD n = 0;
      if (!WriteConsoleW(out, at, left, &n, nullptr) || n == 0) break;
      at += n;
      left -= n;
    }
  } else {
    (void)WriteWhole(out, pending);
  }
  pending.clear();
  TerminalWritten(&view);
  lastSend = GetTickCount64();
}

// A console shows every glyph whatever its code page; TERM and NO_COLOR keep their meaning.
TerminalStyle StyleFromEnvironment() {
  TerminalStyle style;
  char value[16];
  DWORD n = GetEnvironmentVariableA("TERM", value, sizeof value);
  style.draw = !(n == 4 && std::string_view(value, n) == "dumb");
  style.colour = GetEnvironmentVariableA("NO_COLOR", value, sizeof value) == 0;
  style.utf8 = true;
  return style;
}

// Brings the view up to the model; what changed before is drawn now.
void Draw() {
  TerminalDrawChanges(console, &view, &pending);
  console.changedRows = 0;
}

void Attach(HANDLE handle, bool owned, int rows, int columns, TerminalStyle style) {
  TerminalDetach();
  out = handle;
  ownsOut = owned;
  TerminalViewInit(&view, rows, columns, style);
  pending = "\x1b[0m\x1b[H\x1b[2J";
  Draw();
  Send();
}

}  // namespace

bool TerminalAttach() {
  TerminalStyle style = StyleFromEnvironment();
  if (!style.draw) return false;
  // The console window itself, never standard output; a process without one (a scheduled
  // task, a service) draws nothing.
  HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Drawing needs the console to read the terminal sequences; an old console that cannot is
  // left alone.
  if (!GetConsoleMode(h, &mode) ||
      !SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
      !GetConsoleScreenBufferInfo(h, &info)) {
    CloseHandle(h);
    return false;
  }
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  style.skipFrames = true;
  Attach(h, true, rows, columns, style);
  isConsole = true;
  savedMode = mode;
  return true;
}

void TerminalAttachFd(int fd, int rows, int columns, TerminalStyle style) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return;
  Attach(h, false, rows, columns, style);
  ownedFd = fd;
}

bool TerminalBeforeScroll(int left, int top, int right, int bottom) {
  // Other windows are simply redrawn where they changed, at the next flush.
  if (out == INVALID_HANDLE_VALUE || !TerminalCanScroll(view, left, top, right, bottom))
    return false;
  if (!TerminalScrollsNow(&view, top, bottom, WriteDue())) return false;
  Draw();
  return TerminalScrollRows(&view, left, top, right, bottom, console.attr, &pending);
}

void TerminalBell() {
  if (out == INVALID_HANDLE_VALUE) return;
  Draw();
  pending += '\a';
  Send();
}

void ConsoleFlush() {
  if (out == INVALID_HANDLE_VALUE) return;
  Draw();
  if (!pending.empty()) Send();
}

void TerminalLineEnd() {
  if (out == INVALID_HANDLE_VALUE) return;
  const bool due = WriteDue();
  if (!TerminalDrawsNow(view, due)) return;
  Draw();
  if (pending.size() >= kEnough || due) Send();
}

void TerminalDetach() {
  if (out == INVALID_HANDLE_VALUE) return;
  TerminalFinish(console, &view, &pending);
  Send();
  if (isConsole) SetConsoleMode(out, savedMode);
  if (ownsOut) CloseHandle(out);
  if (ownedFd >= 0) _close(ownedFd);
  ownedFd = -1;
  out = INVALID_HANDLE_VALUE;
  ownsOut = false;
  isConsole = false;
}
