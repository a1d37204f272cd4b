// Environment variables, argument 0 and the DOS command tail.
#ifndef TABUL_PLATFORM_CORE_ENVIRONMENT_H_
#define TABUL_PLATFORM_CORE_ENVIRONMENT_H_

#include <string>
#include <string_view>
#include <vector>

/// Takes the process's arguments. The command tail is what follows argument 0, split at runs of
/// bytes up to 0x20 as DOS hands it over: on POSIX arguments 1 onward joined by single spaces;
/// on Windows the rest of the process's command line as it stands (quotation marks included),
/// `argc` and `argv` unused.
void EnvironmentInit(int argc, char** argv);
/// The value of environment variable `name`; empty when it is not set.
std::string EnvironmentGet(std::string_view name);
/// Every variable of the process as "NAME=VALUE", in the environment's order. Windows reads
/// names without regard to letter case, so there the names come in upper case (ASCII letters),
/// as the program asks for them. Never fails.
std::vector<std::string> EnvironmentAll();
/// An environment variable.
struct EnvironmentEntry {
  std::string name;
  std::string value;
};
/// The variables whose names start with `prefix` in any letter case, in the environment's
/// order. Never fails.
std::vector<EnvironmentEntry> EnvironmentStartingWith(std::string_view prefix);
/// True when the locale that the environment names (the first of LC_ALL, LC_CTYPE and LANG that
/// is set, as the C library chooses) has the character set UTF-8 ("de_DE.UTF-8@euro"); C and
/// POSIX name none. Never fails.
bool LocaleIsUtf8();
/// The running user's home folder: $HOME when it is set and not empty, else the user's entry
/// in the user database (POSIX); %USERPROFILE% (Windows). Empty when neither is known.
std::string HomeFolder();
/// Argument 0 exactly as passed.
std::string ProgramPath();
/// How many arguments the command tail holds.
int ParamCount();
/// Argument `index` (from 1) of the command tail; empty beyond ParamCount(). Index 0 gives
/// ProgramPath().
std::string ParamStr(int index);

// Host-neutral steps of EnvironmentInit.

/// Keeps `programPath` as argument 0 and splits `commandTail` at runs of bytes up to 0x20
/// (quotation marks mean nothing). Never fails.
void EnvironmentTake(std::string programPath, std::string_view commandTail);
/// Splits a Windows command line into argument 0, as Windows reads it (up to the first blank,
/// or between quotation marks when it starts with one, the marks dropped), and the command
/// tail after it. Never fails.
void SplitWindowsCommandLine(std::string_view line, std::string* programPath,
                             std::string_view* commandTail);

#endif  // TABUL_PLATFORM_CORE_ENVIRONMENT_H_
