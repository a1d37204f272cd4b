// The console model of a test run in the same process, and the arguments handed to it.
#ifndef TABUL_TESTSUPPORT_CONSOLE_SCREEN_H_
#define TABUL_TESTSUPPORT_CONSOLE_SCREEN_H_

#include <string>
#include <vector>

#include "platform/screen/console.h"

namespace testsupport {

/// Row `row` (from 1) of the console model as its 80 bytes, trailing spaces removed when
/// `trim`: the same form as RowText of a dump.
std::string ScreenRow(int row, bool trim = true);
/// True when two console models show the same cells, cursor, window, colour and bells.
bool SameScreen(const ConsoleModel& a, const ConsoleModel& b);
/// Hands the platform a command line: `words[0]` is argument 0.
void SetArguments(const std::vector<std::string>& words);

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_CONSOLE_SCREEN_H_
