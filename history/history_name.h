// Where the history lies: TABUL_HISTORY, its "~/" read as the running user's home.
#ifndef TABUL_HISTORY_HISTORY_NAME_H_
#define TABUL_HISTORY_HISTORY_NAME_H_

#include <string>
#include <string_view>

/// The example every text gives for TABUL_HISTORY.
constexpr char kHistoryExample[] = "~/tabul/history.csv";

/// `name` with a leading "~/" (or "~\") replaced by `home` and its separator; anything else,
/// and any name while `home` is empty, as it stands. Never fails.
std::string WithHomeFolder(std::string_view name, std::string_view home);

/// The history that TABUL_HISTORY names, its "~/" the running user's home (HomeFolder);
/// empty when the variable is unset or empty. Never fails.
std::string HistoryFileName();

#endif  // TABUL_HISTORY_HISTORY_NAME_H_
