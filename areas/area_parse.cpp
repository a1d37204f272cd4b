// Cutting each area's folder and display name out of its routing line.
#include "areas/area_parse.h"

namespace {

// Space, "&", "/", digits and ASCII letters: the 65 characters a display name may hold.
bool IsNameCharacter(char c) {
  return c == ' ' || c == '&' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

}  // namespace

void ExtractAreaPath(AreaRecord* area) {
  Text<80>& line = area->description;
  // The first ":" is taken for the drive's, so the one character before it starts the path;
  // a ":" in the first two places (or none) trims nothing. A path without a drive is cut at
  // whatever ":" comes first all the same, a node number's "12:34" say.
  int colon = line.Pos(':');
  if (colon >= 3) line.Delete(1, colon - 2);
  // The path runs to the first space; a line without one has no path at all.
  int space = line.Pos(' ');
  area->path = line;
  area->path.Truncate(space - 1);
}

void ParseAreaEntries(const AreaList& list) {
  for (AreaRecord* area = FirstArea(list); area; area = area->next) {
    ExtractAreaPath(area);
    Text<80>& line = area->description;
    // Everything up to the first "," goes; without one, nothing does, and the path's
    // characters become part of the name.
    line.Delete(1, line.Pos(','));
    while (!line.empty() && line.At(1) == ' ') line.Delete(1, 1);
    // One ";" goes; a second one is dropped later as a character no name may hold.
    if (!line.empty() && line.At(1) == ';') line.Delete(1, 1);
    // The remark in parentheses goes with the one character before "(", space or not.
    int paren = line.Pos('(');
    if (paren >= 1) line.Truncate(paren - 2);
    Text<80> cleaned;
    for (char c : line.view()) {
      if (c == '_') c = ' ';
      if (IsNameCharacter(c)) cleaned.Append(c);
    }
    line = cleaned;
  }
}
