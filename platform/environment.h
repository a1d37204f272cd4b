// Environment variables, argument 0 and the DOS command tail.
#ifndef TABUL_PLATFORM_ENVIRONMENT_H_
#define TABUL_PLATFORM_ENVIRONMENT_H_

#include <string>
#include <string_view>

/// Takes the process's arguments. The command tail is arguments 1 onward joined by single
/// spaces and split again at runs of bytes up to 0x20, as DOS hands it over.
void EnvironmentInit(int argc, char** argv);
/// The value of environment variable `name`; empty when it is not set.
std::string EnvironmentGet(std::string_view name);
/// Argument 0 exactly as passed.
std::string ProgramPath();
/// How many arguments the command tail holds.
int ParamCount();
/// Argument `index` (from 1) of the command tail; empty beyond ParamCount(). Index 0 gives
/// ProgramPath().
std::string ParamStr(int index);

#endif  // TABUL_PLATFORM_ENVIRONMENT_H_
