// dos-batch and ERRLEVEL.COM as installed side by side, for the tests that run a DOS batch of
// a board in DOSBox.
#pragma once

#include <string>

namespace harness {

/// Runs the DOS batch `dosName` through scripts/dos-batch with `drives` ("TABUL_DRIVE_C=..." and
/// more) and `env` (more NAME=VALUE words) in an empty environment; the exit code of dos-batch
/// (77: DOSBox cannot start here), its messages in `messages`. -1 when it could not be started
/// or did not exit.
int RunDosBatch(const std::string& drives, const std::string& dosName, std::string* messages,
                const std::string& env = "");

}  // namespace harness
