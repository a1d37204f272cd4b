// The error log "tabul.err" in the GT home directory.
#ifndef TABUL_BASE_ERROR_LOG_H_
#define TABUL_BASE_ERROR_LOG_H_

#include <string_view>

/// The error log's name in the GT home.
constexpr char kErrorLogName[] = "tabul.err";

/// Names the GT home (ending in "\") whose "tabul.err" LogError appends to. Start-up calls it
/// once, as soon as the home is known. Never fails.
void SetErrorLogHome(std::string_view gtPath);

/// Appends an empty line and "Error:  " + `message` to the log and shows the same two lines.
/// When the log cannot be opened or created, writes nothing at all. Never stops.
void LogError(std::string_view message);

#endif  // TABUL_BASE_ERROR_LOG_H_
