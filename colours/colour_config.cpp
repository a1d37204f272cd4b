// Reading the report colours from GT.CNF and building their ANSI sequences.
#include "colours/colour_config.h"

#include <string>

#include "base/file_exists.h"
#include "base/stops.h"
#include "platform/dosfs/files.h"

const Text<kColourLength> kAnsiReset("\x1b[0m");

Text<kColourLength> BuildAnsiColor(uint8_t foreground, uint8_t background) {
  if (background == 0) {
    // PC palette order to SGR colour digits: 1 blue -> 4, 4 red -> 1, and so on.
    static const char kSgrDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
    const char* weight = "\x1b[1m";
    int colour = foreground;
    if (foreground >= 16)
      colour = 14;
    else if (foreground >= 1 && foreground <= 7)
      weight = "\x1b[0m";
    Text<kColourLength> result(weight);
    result += "\x1b[3";
    result.Append(kSgrDigit[colour & 7]);
    result += "m";
    return result;
  }
  static const char* const kBackgroundPart[8] = {";40m", ";44m", ";42m", ";46m",
                                                 ";41m", ";45m", ";43m", ";47m"};
  Text<kColourLength> result("\x1b[");
  result += NumberText(foreground).substr(0, 2);
  result += kBackgroundPart[background <= 7 ? background : 0];
  return result;
}

namespace {

using ConfigLine = Text<kConfigLineLength>;

// GT.CNF open for reading; once a read or end test has failed, the file counts as ended.
struct ConfigReader {
  TextFile file;
  bool broken = false;
};

bool ConfigAtEnd(ConfigReader* config) {
  if (config->broken) return true;
  bool eof = true;
  if (TextEof(&config->file, &eof) != 0) config->broken = true;
  return config->broken || eof;
}

// A failed read gives what a read at the end gives: an empty line.
ConfigLine ReadConfigLine(ConfigReader* config) {
  ConfigLine line;
  if (!config->broken && TextReadLine(&config->file, &line) != 0) config->broken = true;
  if (config->broken) line = "";
  return line;
}

uint8_t ColourNumber(ConfigLine text) {
  text.Delete(1, 3);
  int64_t value;
  TextToInteger(text, &value);
  return static_cast<uint8_t>(value & 0xFF);
}

// Goes on from the current line to the next key line "<key>F" and its partner line; leaves
// `colour` as it is when there is none.
void SearchColour(ConfigReader* config, char key, Text<kColourLength>* colour) {
  while (!ConfigAtEnd(config)) {
    ConfigLine keyLine = ReadConfigLine(config);
    if (keyLine.size() >= 2 && keyLine.At(1) == key && keyLine.At(2) == 'F') {
      ConfigLine partnerLine = ReadConfigLine(config);
      *colour = BuildAnsiColor(ColourNumber(keyLine), ColourNumber(partnerLine));
      return;
    }
  }
}

// The colours of GT.CNF open as `config`, which is closed.
ReportColours ColoursOf(ConfigReader* config) {
  ReportColours colours;
  ReadConfigLine(config);  // the first line is never looked at
  SearchColour(config, 'W', &colours.colorW);
  SearchColour(config, 'H', &colours.colorH);
  (void)TextClose(&config->file);
  return colours;
}

}  // namespace

ReportColours ReadColorConfig(std::string_view gtPath) {
  const Text<255> configName = Join(gtPath, kConfigFileName);
  if (!FileExists(configName)) FatalMissingFile(configName);
  ConfigReader config;
  CheckFileError(TextOpenRead(&config.file, configName), configName);
  return ColoursOf(&config);
}

int ReadColours(std::string_view gtPath, ReportColours* colours) {
  const Text<255> configName = Join(gtPath, "GT.CNF");
  ConfigReader config;
  if (int err = TextOpenRead(&config.file, configName)) return err;
  *colours = ColoursOf(&config);
  return 0;
}
