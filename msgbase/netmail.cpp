#include "msgbase/netmail.h"

#include "driver/file_checks.h"
#include "driver/startup.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

constexpr char kLocation[] = "FindNetmailPath";

// Splits a netmail line, its first three characters gone, into directory and display name.
void TakeNetmailLine(Text<255> rest, Text<255>* result) {
  int space = rest.Pos(' ');
  if (space == 0) {
    *result = rest;
    return;
  }
  *result = rest.view().substr(0, space - 1);
  rest.Delete(1, space);
  while (!rest.empty() && rest.At(1) == ' ') rest.Delete(1, 1);
  areaName = rest;
}

}  // namespace

void FindNetmailPath(Text<255>* result) {
  *result = Text<255>();
  const Text<255> fileName = Join(gtPath, "gtmdir.bbs");
  TextFile file;
  pendingFileError = TextOpenRead(&file, fileName);
  CheckFileError(fileName);
  areaName = "Netmail";

  bool taken = false;
  while (!taken) {
    bool atEnd = false;
    IoCheck(TextEof(&file, &atEnd), kLocation);
    if (atEnd) break;
    Text<255> line;
    IoCheck(TextReadLine(&file, &line), kLocation);
    if (line.size() < 3 || line.At(3) != '~') continue;
    line.Delete(1, 3);
    TakeNetmailLine(line, result);
    taken = true;
  }
  IoCheck(TextClose(&file), kLocation);
}
