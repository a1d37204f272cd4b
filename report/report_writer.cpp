// The report laid into its sink: the column rule and the three outputs.
#include "report/report_writer.h"

#include <string_view>

#include "platform/run/process.h"
#include "platform/screen/console.h"

namespace {

// The screen's colour for the total line; the entries' is the caller's.
constexpr int kTotalScreenColour = 11;

// The I/O check names the step that a failed write stopped in.
constexpr char kHead[] = "BeginBulletins";
constexpr char kWrite[] = "WriteAll";
constexpr char kWriteLine[] = "WriteAllLine";
constexpr char kPad[] = "PadAll";

void Advance(ReportSink* s, std::string_view body) {
  for (char c : body) {
    if (c == '\a') continue;
    // A character in column 80 moves the count to 81 and so back to 1, as the screen's cursor
    // wraps.
    if (++s->column > kScreenColumns) s->column = 1;
  }
}

void Write(ReportSink* s, std::string_view colour, std::string_view body, const char* where) {
  // The colour goes first, so a join past 255 characters loses the end of the text; the plain
  // bulletin and the screen get `body` whole.
  const DosText coloured = Join(colour, body);
  if (s->files) {
    IoCheck(TextWrite(&s->files->plain, body), where);
    IoCheck(TextWrite(&s->files->colour, coloured), where);
  }
  if (s->bytes) {
    s->bytes->plain += body;
    s->bytes->colour += coloured.view();
  }
  if (s->screen) ConsoleWrite(body);
  // Counted from the text alone and whatever outputs are set: a colour sequence takes no cell, and
  // a sink with only bytes pads exactly as one with a screen.
  Advance(s, body);
}

void Put(ReportSink* s, std::string_view colour, std::string_view body) {
  Write(s, colour, body, kWrite);
}

void PutLine(ReportSink* s, std::string_view colour, std::string_view body) {
  const DosText coloured = Join(colour, body);
  if (s->files) {
    IoCheck(TextWriteLn(&s->files->plain, body), kWriteLine);
    IoCheck(TextWriteLn(&s->files->colour, coloured), kWriteLine);
  }
  if (s->bytes) {
    s->bytes->plain.append(body).append("\r\n");
    s->bytes->colour.append(coloured.view()).append("\r\n");
  }
  if (s->screen) ConsoleWriteLn(body);
  s->column = 1;
}

// The cursor never passes the last column, so a target beyond it stops there.
void Pad(ReportSink* s, int column) {
  if (column > kScreenColumns) column = kScreenColumns;
  if (column <= s->column) return;
  Write(s, "", std::string(static_cast<std::size_t>(column - s->column), ' '), kPad);
}

// A line end in the bulletins alone.
void BulletinLineEnd(ReportSink* s, std::string_view colour) {
  if (s->files) {
    IoCheck(TextWriteLn(&s->files->plain), kHead);
    IoCheck(TextWriteLn(&s->files->colour, colour), kHead);
  }
  if (s->bytes) {
    s->bytes->plain += "\r\n";
    s->bytes->colour.append(colour).append("\r\n");
  }
}

}  // namespace

void LayTitle(ReportSink* sink, const Report& report) {
  BulletinLineEnd(sink, report.colours.colorW);
  // No colour here: `colorW` went out with the line end above and still holds in the colour
  // bulletin.
  Put(sink, "", report.title);
}

void LayHeadEnd(ReportSink* sink) {
  BulletinLineEnd(sink, "");
  BulletinLineEnd(sink, "");
  // `BulletinLineEnd` leaves the column alone, so it is set here; otherwise a 50-character title
  // would leave it on 51 and the first count would get no fill.
  sink->column = 1;
}

void LayEntry(ReportSink* sink, const ReportColours& colours, const ReportEntry& entry) {
  const std::string countText = NumberText(entry.count);
  const int length = static_cast<int>(countText.size());
  const DosText name = Join(" ", entry.name);
  // Counted before the test, so the first entry is odd and goes left. Nothing here sets `entries`
  // back to 0, so a sink serves one report.
  if (++sink->entries % 2 == 1) {
    // A count of three digits starts on column 3 and ends on 5; "-32768" asks for column 0 and so
    // starts at once, without a fill.
    Pad(sink, kLeftCountEnd - length);
    Put(sink, colours.colorH, countText);
    Put(sink, colours.colorW, name);
  } else {
    Pad(sink, kRightCountEnd - length);
    Put(sink, colours.colorH, countText);
    PutLine(sink, colours.colorW, name);
  }
}

void LayClose(ReportSink* sink, const Report& report) {
  const std::string_view colorW = report.colours.colorW, colorH = report.colours.colorH;
  if (sink->entries % 2 == 1) PutLine(sink, "", "");
  PutLine(sink, "", "");
  const std::string countText = NumberText(report.total);
  if (sink->screen) ConsoleTextColour(kTotalScreenColour);
  Put(sink, colorW, kTotalLabel);
  Put(sink, colorH, countText);
  // An empty text still writes its colour, so the fill after the count stands in `colorW` and not
  // in `colorH`.
  Put(sink, colorW, "");
  Pad(sink, kSignOffColumn);
  Put(sink, colorH, report.signOff);
  PutLine(sink, kAnsiReset, "");
  PutLine(sink, "", "");
}

void LayReport(ReportSink* sink, const Report& report) {
  LayTitle(sink, report);
  LayHeadEnd(sink);
  for (const ReportEntry& entry : report.entries) LayEntry(sink, report.colours, entry);
  LayClose(sink, report);
}
