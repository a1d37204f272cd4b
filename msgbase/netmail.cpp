#include "msgbase/netmail.h"

#include "base/stops.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr char kLocation[] = "FindNetmailPath";

}  // namespace

bool TakeNetmailLine(const Text<255>& line, NetmailArea* netmail) {
  if (line.size() < 3 || line.At(3) != '~') return false;
  Text<255> rest = line;
  rest.Delete(1, 3);
  int space = rest.Pos(' ');
  if (space == 0) {
    netmail->path = rest;
    return true;
  }
  netmail->path = rest.view().substr(0, space - 1);
  rest.Delete(1, space);
  while (!rest.empty() && rest.At(1) == ' ') rest.Delete(1, 1);
  netmail->name = rest;
  return true;
}

NetmailArea FindNetmailPath(std::string_view gtPath) {
  NetmailArea netmail;
  const Text<255> fileName = Join(gtPath, "gtmdir.bbs");
  TextFile file;
  CheckFileError(TextOpenRead(&file, fileName), fileName);

  for (;;) {
    bool atEnd = false;
    IoCheck(TextEof(&file, &atEnd), kLocation);
    if (atEnd) break;
    Text<255> line;
    IoCheck(TextReadLine(&file, &line), kLocation);
    if (TakeNetmailLine(line, &netmail)) break;
  }
  IoCheck(TextClose(&file), kLocation);
  return netmail;
}
