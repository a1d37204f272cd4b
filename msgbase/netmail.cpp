// The netmail area: the first netmail line of gtmdir.bbs.
#include "msgbase/netmail.h"

#include "platform/core/dos_error.h"
#include "platform/dosfs/files.h"

bool TakeNetmailLine(const DosText& line, NetmailArea* netmail) {
  // Positions in a DosText count from 1, and the size is tested first so that At(3) exists. "ab~"
  // is just long enough and gives an empty path.
  if (line.size() < 3 || line.At(3) != '~') return false;
  DosText rest = line;
  rest.Delete(1, 3);
  int space = rest.Pos(' ');
  if (space == 0) {
    netmail->path = rest;
    return true;
  }
  // Pos gives a 1-based position, so space - 1 is the length before it: in "C:\NET Net" the space
  // is at 7 and six characters are kept.
  netmail->path = rest.view().substr(0, space - 1);
  // Takes the path and its first space off; the loop drops further leading spaces. Trailing ones
  // stay, and a rest of spaces only leaves the name empty, not "Netmail".
  rest.Delete(1, space);
  while (!rest.empty() && rest.At(1) == ' ') rest.Delete(1, 1);
  netmail->name = rest;
  return true;
}

int ScanNetmailLines(TextFile* file, NetmailArea* netmail) {
  for (;;) {
    bool atEnd = false;
    if (int err = TextEof(file, &atEnd)) return err;
    if (atEnd) return kDosOk;
    DosText line;
    if (int err = TextReadLine(file, &line)) return err;
    if (TakeNetmailLine(line, netmail)) return kDosOk;
  }
}

RunStop FindNetmailPath(std::string_view gtPath, NetmailArea* netmail) {
  const DosText fileName = Join(gtPath, kNetmailFileName);
  TextFile file;
  if (TextOpenRead(&file, fileName) != kDosOk) return FileErrorAt(fileName);
  int err = ScanNetmailLines(&file, netmail);
  const int closed = TextClose(&file);
  // The file is closed even after a failed scan, but the scan's error wins over the one from
  // closing.
  if (!err) err = closed;
  return err ? RuntimeErrorAt(err, kFindNetmailPath) : RunStop();
}

DosText NetmailFolder(const NetmailArea& netmail, RunMode mode) {
  if (mode == RunMode::kBeforeMail) return DosText(Text<kNetmailPathLength>(netmail.path).view());
  return netmail.path;
}
