// Drawing the console on the host's terminal as the run goes: when to draw, scroll, ring and
// send, over the host calls of tty.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/environment.h"
#include "platform/screen/console_model.h"
#include "platform/screen/terminal.h"
#include "platform/screen/tty.h"

namespace {

// Fast lines share one write: the bytes go out once enough has gathered or 30 ms have passed
// since the last write; a bell, a flush and the end of the run send the rest.
constexpr std::size_t kEnough = 8192;
constexpr int64_t kMaxDelayMs = 30;

// The terminal the console is drawn on. Part of the console model's state, one per process as
// the model is, so it lives at namespace scope beside it.
struct Drawing {
  bool on = false;
  Tty tty;
  TerminalView view;
  std::string pending;     // drawn, not yet written
  int64_t lastSendMs = 0;  // TtyNowMs at the last write
};
Drawing drawing;

bool Set(const char* name) {
  return !EnvironmentGet(name).empty();
}

TerminalStyle StyleFromEnvironment() {
  TerminalStyle style;
  style.draw = EnvironmentGet("TERM") != "dumb";
  style.colour = !Set("NO_COLOR");
  style.utf8 = TerminalShowsUtf8();
  return style;
}

bool WriteDue() {
  return TtyNowMs() - drawing.lastSendMs >= kMaxDelayMs;
}

// Brings the view up to the model; what changed before is drawn now.
void Draw() {
  TerminalDrawChanges(console, &drawing.view, &drawing.pending);
  console.changedRows = 0;
}

// Afterwards the terminal shows all that was drawn, so the frame rule starts afresh from here,
// whether or not there were bytes to write.
void Send() {
  if (!drawing.pending.empty()) TtyWrite(drawing.tty, drawing.pending);
  drawing.pending.clear();
  TerminalWritten(&drawing.view);
  drawing.lastSendMs = TtyNowMs();
}

void Attach(const Tty& tty, int rows, int columns, TerminalStyle style) {
  drawing.on = true;
  drawing.tty = tty;
  TerminalViewInit(&drawing.view, rows, columns, style);
  drawing.pending = "\x1b[0m\x1b[H\x1b[2J";
  Draw();
  Send();
}

}  // namespace

bool TerminalShowsUtf8() {
  return TtyTakesUnicode() || LocaleIsUtf8();
}

bool TerminalAttach() {
  TerminalDetach();
  TerminalStyle style = StyleFromEnvironment();
  if (!style.draw) return false;
  style.skipFrames = true;
  style.freshLine = true;
  Tty tty;
  int rows = 0, columns = 0;
  if (!TtyOpen(&tty, &rows, &columns)) return false;
  Attach(tty, rows, columns, style);
  return true;
}

void TerminalAttachFd(int fd, int rows, int columns, TerminalStyle style) {
  TerminalDetach();
  Tty tty;
  if (TtyFromFd(&tty, fd)) Attach(tty, rows, columns, style);
}

bool TerminalBeforeScroll(int left, int top, int right, int bottom) {
  // Other windows are simply redrawn where they changed, at the next flush.
  if (!drawing.on || !TerminalCanScroll(drawing.view, left, top, right, bottom)) return false;
  if (!TerminalScrollsNow(&drawing.view, top, bottom, WriteDue())) return false;
  Draw();
  return TerminalScrollRows(&drawing.view, left, top, right, bottom, console.attr,
                            &drawing.pending);
}

void TerminalBell() {
  if (!drawing.on) return;
  Draw();
  drawing.pending += '\a';
  Send();
}

void TerminalFlush() {
  if (!drawing.on) return;
  Draw();
  Send();
}

void TerminalLineEnd() {
  if (!drawing.on) return;
  const bool due = WriteDue();
  if (!TerminalDrawsNow(drawing.view, due)) return;
  Draw();
  if (drawing.pending.size() >= kEnough || due) Send();
}

void TerminalDetach() {
  if (!drawing.on) return;
  TerminalFinish(console, &drawing.view, &drawing.pending);
  console.changedRows = 0;
  Send();
  TtyClose(&drawing.tty);
  drawing.on = false;
}
