// The period's bulletins in the nightly layout: the screen's column rule without a screen.
#include "report/weekly_bulletin.h"

#include "platform/screen/console.h"
#include "report/after_mail.h"
#include "report/history_text.h"

namespace {

// Both bulletins being laid out, and the column the nightly screen would have reached: its
// 80-column window wraps, and BEL takes no cell.
struct Layout {
  WeeklyBulletins out;
  int column = 1;
};

void Advance(Layout* l, std::string_view body) {
  for (char c : body) {
    if (c == '\a') continue;
    if (++l->column > kScreenColumns) l->column = 1;
  }
}

void Put(Layout* l, std::string_view colour, std::string_view body) {
  l->out.plain += body;
  l->out.colour += Join(colour, body).view();
  Advance(l, body);
}

void PutLine(Layout* l, std::string_view colour, std::string_view body) {
  Put(l, colour, body);
  l->out.plain += "\r\n";
  l->out.colour += "\r\n";
  l->column = 1;
}

void Pad(Layout* l, int column, char fill) {
  if (column > kScreenColumns) column = kScreenColumns;
  if (column <= l->column) return;
  const std::string pad(static_cast<std::size_t>(column - l->column), fill);
  Put(l, "", pad);
}

// A history text as bulletin bytes: code page 437, with "?" for a control byte, so that no
// glyph in the history comes out as ESC, CR, LF or BEL on a caller's screen.
std::string BulletinText(std::string_view text) {
  std::string bytes = Cp437Bytes(text);
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return bytes;
}

}  // namespace

Text<80> WeeklyTitle(int days, const StartTime& today) {
  Text<80> title = "Message Traffic Report of ";
  title += PeriodWords(days);
  title += "  ";
  title += ReportDate(today);
  return title;
}

WeeklyBulletins LayWeeklyBulletins(const TrafficSummary& summary, const ReportColours& colours,
                                   const Text<80>& title) {
  Layout l;
  const std::string_view colorW = colours.colorW.view(), colorH = colours.colorH.view();
  l.out.plain += "\r\n";
  l.out.colour += std::string(colorW) + "\r\n";
  Put(&l, "", title);
  l.out.plain += "\r\n\r\n";
  l.out.colour += "\r\n\r\n";
  l.column = 1;
  int entries = 0;
  for (const AreaTraffic& area : summary.areas) {
    const std::string countText = NumberText(area.messages);
    const int length = static_cast<int>(countText.size());
    const DosText name = Join(" ", BulletinText(area.description));
    if (++entries % 2 == 1) {
      Pad(&l, kLeftCountEnd - length, ' ');
      Put(&l, colorH, countText);
      Put(&l, colorW, name);
    } else {
      Pad(&l, kRightCountEnd - length, ' ');
      Put(&l, colorH, countText);
      PutLine(&l, colorW, name);
    }
  }
  if (entries % 2 == 1) PutLine(&l, "", "");
  PutLine(&l, "", "");
  Put(&l, colorW, kTotalLabel);
  Put(&l, colorH, NumberText(summary.total));
  Put(&l, colorW, "");
  Pad(&l, kSignOffColumn, ' ');
  Put(&l, colorH, kSignOff);
  PutLine(&l, kAnsiReset, "");
  PutLine(&l, "", "");
  return l.out;
}
