#include "areas/area_parse.h"

#include "areas/area_list.h"

namespace {

// Space, "&", "/", digits and ASCII letters: the 65 characters a display name may hold.
bool IsNameCharacter(char c) {
  return c == ' ' || c == '&' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

}  // namespace

void ExtractAreaPath() {
  Text<80>& line = currentArea->line;
  int colon = line.Pos(':');
  if (colon >= 3) line.Delete(1, colon - 2);
  int space = line.Pos(' ');
  currentArea->path = line;
  currentArea->path.Truncate(space - 1);
}

void ParseAreaEntries() {
  currentArea = FirstArea();
  while (currentArea) {
    ExtractAreaPath();
    Text<80>& line = currentArea->line;
    line.Delete(1, line.Pos(','));
    while (!line.empty() && line.At(1) == ' ') line.Delete(1, 1);
    if (!line.empty() && line.At(1) == ';') line.Delete(1, 1);
    int paren = line.Pos('(');
    if (paren >= 1) line.Truncate(paren - 2);
    Text<80> cleaned;
    for (char c : line.view()) {
      if (c == '_') c = ' ';
      if (IsNameCharacter(c)) cleaned.Append(c);
    }
    line = cleaned;
    currentArea->description = cleaned;
    currentArea = currentArea->next;
  }
}
