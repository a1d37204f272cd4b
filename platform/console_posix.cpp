#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/write_whole_posix.h"

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The character set named by a locale such as "de_DE.UTF-8@euro"; C and POSIX name none.
bool LocaleIsUtf8() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (Set(name)) {
      locale = std::getenv(name);
      break;
    }
  if (!locale) return false;
  std::string_view s(locale);
  std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = s.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (char c : codeset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return folded == "utf8";
}

int ttyFd = -1;
TerminalView view;
std::string pending;

// The terminal is only a view of the model: a write that fails is dropped.
timespec lastSend{};

// Fast lines share one write: the bytes go out once enough has gathered or 30 ms have passed
// since the last write; a bell, a flush and the end of the run send the rest.
constexpr std::size_t kEnough = 8192;
constexpr long kMaxDelayNs = 30'000'000;

bool WriteDue() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - lastSend.tv_sec) * 1'000'000'000L + (now.tv_nsec - lastSend.tv_nsec) >=
         kMaxDelayNs;
}

// Brings the view up to the model; what changed before is drawn now.
void Draw() {
  TerminalDrawChanges(console, &view, &pending);
  console.changedRows = 0;
}

void Send() {
  if (!pending.empty()) (void)WriteWhole(ttyFd, pending);
  pending.clear();
  TerminalWritten(&view);
  clock_gettime(CLOCK_MONOTONIC, &lastSend);
}

TerminalStyle StyleFromEnvironment() {
  TerminalStyle style;
  const char* term = std::getenv("TERM");
  style.draw = !(term && std::string_view(term) == "dumb");
  style.colour = !Set("NO_COLOR");
  style.utf8 = LocaleIsUtf8();
  return style;
}

}  // namespace

bool TerminalAttach() {
  TerminalStyle style = StyleFromEnvironment();
  if (!style.draw) return false;
  style.skipFrames = true;
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  int rows = kScreenRows, columns = kScreenColumns;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  TerminalAttachFd(fd, rows, columns, style);
  return true;
}

void TerminalAttachFd(int fd, int rows, int columns, TerminalStyle style) {
  TerminalDetach();
  ttyFd = fd;
  TerminalViewInit(&view, rows, columns, style);
  pending = "\x1b[0m\x1b[H\x1b[2J";
  Draw();
  Send();
}

bool TerminalBeforeScroll(int left, int top, int right, int bottom) {
  // Other windows are simply redrawn where they changed, at the next flush.
  if (ttyFd < 0 || !TerminalCanScroll(view, left, top, right, bottom)) return false;
  if (!TerminalScrollsNow(&view, top, bottom, WriteDue())) return false;
  Draw();
  return TerminalScrollRows(&view, left, top, right, bottom, console.attr, &pending);
}

void TerminalBell() {
  if (ttyFd < 0) return;
  Draw();
  pending += '\a';
  Send();
}

void ConsoleFlush() {
  if (ttyFd < 0) return;
  Draw();
  Send();
}

void TerminalLineEnd() {
  if (ttyFd < 0) return;
  const bool due = WriteDue();
  if (!TerminalDrawsNow(view, due)) return;
  Draw();
  if (pending.size() >= kEnough || due) Send();
}

void TerminalDetach() {
  if (ttyFd < 0) return;
  TerminalFinish(console, &view, &pending);
  console.changedRows = 0;
  Send();
  close(ttyFd);
  ttyFd = -1;
}
