// Reading the report colours from GT.CNF and building their ANSI sequences.
#include "colours/colour_config.h"

#include <string>

#include "base/file_exists.h"
#include "base/stops.h"
#include "platform/dosfs/files.h"
#include "platform/run/process.h"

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

// GT.CNF open for reading; once a read or end test has failed, the file counts as ended and
// `error` holds the failure, so that the colours of a half-read file are never taken.
struct ConfigReader {
  TextFile file;
  int error = 0;
};

bool ConfigAtEnd(ConfigReader* config) {
  if (config->error) return true;
  bool eof = true;
  config->error = TextEof(&config->file, &eof);
  return config->error || eof;
}

// A failed read gives what a read at the end gives: an empty line.
ConfigLine ReadConfigLine(ConfigReader* config) {
  ConfigLine line;
  if (!config->error) config->error = TextReadLine(&config->file, &line);
  if (config->error) line = "";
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

// The colours of GT.CNF open as `config`, which is closed. Fails with the DOS error of the
// first read that fails, leaving *colours as it was.
int ColoursOf(ConfigReader* config, ReportColours* colours) {
  ReportColours found;
  ReadConfigLine(config);  // the first line is never looked at
  SearchColour(config, 'W', &found.colorW);
  SearchColour(config, 'H', &found.colorH);
  (void)TextClose(&config->file);  // a file only read: its close tells nothing of the colours
  if (config->error) return config->error;
  *colours = found;
  return 0;
}

}  // namespace

ReportColours ReadColorConfig(std::string_view gtPath) {
  const DosText configName = Join(gtPath, kConfigFileName);
  if (!FileExists(configName)) FatalMissingFile(configName);
  ConfigReader config;
  CheckFileError(TextOpenRead(&config.file, configName), configName);
  ReportColours colours;
  const int read = ColoursOf(&config, &colours);
  HaltOnSignal();  // a signal ends a read as a failed one: that is no file error
  // A file that opens but cannot be read is as broken as one that does not open.
  CheckFileError(read, configName);
  return colours;
}

int TryReadColours(std::string_view gtPath, ReportColours* colours) {
  const DosText configName = Join(gtPath, kConfigFileName);
  ConfigReader config;
  if (int err = TextOpenRead(&config.file, configName)) return err;
  return ColoursOf(&config, colours);
}
