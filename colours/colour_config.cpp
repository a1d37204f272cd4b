#include "colours/colour_config.h"

#include <string>

#include "driver/file_checks.h"
#include "driver/startup.h"
#include "platform/files.h"

Text<10> colorW;
Text<10> colorH;
const Text<10> ansiReset("\x1b[0m");

Text<10> BuildAnsiColor(uint8_t foreground, uint8_t background) {
  if (background == 0) {
    // PC palette order to SGR colour digits: 1 blue -> 4, 4 red -> 1, and so on.
    static const char kSgrDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
    const char* weight = "\x1b[1m";
    int colour = foreground;
    if (foreground >= 16)
      colour = 14;
    else if (foreground >= 1 && foreground <= 7)
      weight = "\x1b[0m";
    Text<10> result(weight);
    result += "\x1b[3";
    result.Append(kSgrDigit[colour & 7]);
    result += "m";
    return result;
  }
  static const char* const kBackgroundPart[8] = {";40m", ";44m", ";42m", ";46m",
                                                 ";41m", ";45m", ";43m", ";47m"};
  Text<10> result("\x1b[");
  result += NumberText(foreground).substr(0, 2);
  result += kBackgroundPart[background <= 7 ? background : 0];
  return result;
}

namespace {

TextFile configFile;
// Set once a read or end test has failed: from then on the file counts as ended.
bool configBroken;

bool ConfigAtEnd() {
  if (configBroken) return true;
  bool eof = true;
  if (TextEof(&configFile, &eof) != 0) configBroken = true;
  return configBroken || eof;
}

// A failed read gives what a read at the end gives: an empty line.
Text<10> ReadConfigLine() {
  Text<10> line;
  if (!configBroken && TextReadLine(&configFile, &line) != 0) configBroken = true;
  if (configBroken) line = "";
  return line;
}

uint8_t ColourNumber(Text<10> text) {
  text.Delete(1, 3);
  int64_t value;
  TextToInteger(text, &value);
  return static_cast<uint8_t>(value & 0xFF);
}

// Goes on from the current line to the next key line "<key>F" and its partner line.
void SearchColour(char key, Text<10>* colour) {
  while (!ConfigAtEnd()) {
    Text<10> keyLine = ReadConfigLine();
    if (keyLine.size() >= 2 && keyLine.At(1) == key && keyLine.At(2) == 'F') {
      Text<10> partnerLine = ReadConfigLine();
      *colour = BuildAnsiColor(ColourNumber(keyLine), ColourNumber(partnerLine));
      return;
    }
  }
}

}  // namespace

void ReadColorConfig() {
  workName = Join(gtPath, "GT.CNF");
  if (!FileExists(workName)) FatalMissingFile(workName);
  pendingFileError = TextOpenRead(&configFile, workName);
  CheckFileError(workName);
  configBroken = false;
  ReadConfigLine();  // the first line is never looked at
  SearchColour('W', &colorW);
  SearchColour('H', &colorH);
  (void)TextClose(&configFile);
}
