#include "driver/command_line.h"

#include "platform/text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/process.h"

namespace {

struct UsageLine {
  int colour;
  const char* text;
};

// Line by line as the sysop sees it; the \xB3 column lines stand under the items of line 3.
constexpr UsageLine kUsage[] = {
    {11, "Specify correct parameters please:"},
    {11, ""},
    {14, "   TaBuL [GT15/GT14] [BeforeMail/AfterMail] [filename1] [filename2] [P]"},
    {11, "     \xB3        \xB3               \xB3                \xB3             \xB3"},
    {11, " Program  GTversion          Mode           \xDA\xC4\xC4\xD9    Bulletin filename"},
    {11, "                                            \xB3   (used with Aftermail only)"},
    {11, "                                            \xB3"},
    {11, "                                 Name of file that contains"},
    {11, "                              the MESSAGE DISTRIBUTION section"},
    {11, ""},
    {14, "Sample:  TaBuL GT15 AfterMail routing.bbs 33 p"},
};

[[noreturn]] void ShowUsage() {
  for (const UsageLine& line : kUsage) {
    ConsoleTextColor(line.colour);
    ConsoleWriteLn(line.text);
  }
  ConsoleNormVideo();
  Halt(1);
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> accepted) {
  for (std::string_view a : accepted)
    if (word == a) return true;
  return false;
}

}  // namespace

bool IsVersionWord(std::string_view word) {
  return IsOneOf(word, {"GT15", "GT14", "GT16"});
}

bool IsModeWord(std::string_view word) {
  return IsOneOf(word, {"AFTERMAIL", "BEFOREMAIL"});
}

CommandLine ParseCommandLine() {
  if (ParamCount() < 2) ShowUsage();
  CommandLine line;
  Text<255>* params = line.params;
  for (int i = 1; i <= 5; ++i) params[i] = UpperCased(ParamStr(i));
  if (!IsVersionWord(params[1]) || !IsModeWord(params[2])) {
    ConsoleWriteLn("\aIncorrect parameter on commandline:  ");
    ConsoleWriteLn(ProgramPath());
    ConsoleNormVideo();
    Halt(1);
  }
  if (params[1] == "GT14") line.gtVersion = 14;
  return line;
}
