// What the board and its user will see of the files a run makes: names DOS cannot list as
// written, a drive name whose backslashes a shell took, and files the board's user cannot
// replace. Warnings for --check; the run itself does the same whatever they say.
#ifndef TABUL_BASE_BOARD_VIEW_H_
#define TABUL_BASE_BOARD_VIEW_H_

#include <string>
#include <string_view>
#include <vector>

/// Whether `component` is a DOS name: 1 to 8 characters, then at most one "." and 1 to 3
/// more, none of them a blank, a control byte or one of "\"*+,/:;<=>?[\\]|". Letter case does
/// not count (DOS shows it upper-cased). Never fails.
bool IsDosShortName(std::string_view component);
/// The short name DOS lists for the long `component`, as the emulator makes it for the
/// first such name in a folder: its first six usable characters upper-cased, "~1", and the
/// first three of its extension ("TRAFFICNEWS.CBS" gives "TRAFFI~1.CBS"). Never fails.
std::string DosShortNameOf(std::string_view component);

/// Warnings about the file `name` (a DOS or host path) that the board is to read: each
/// component the board sees that is not a DOS name, with what DOS lists instead (for a host
/// path, the components below a drive's folder only), and a drive letter with no "\" after
/// it. Each warning is one sentence without a final stop, `name` not repeated. Never fails.
std::vector<std::string> BoardNameWarnings(std::string_view name);

/// Whose board it is.
struct BoardOwner {
  bool known = false;      ///< the host tells owners (POSIX)
  bool runnerOwns = true;  ///< the running user owns `folder`
  std::string owner;       ///< the owner's name ("uid N" when the host knows none)
  std::string runner;      ///< the running user's name
};
/// Who owns the host folder `folder` (links followed) beside who runs. Never fails: an
/// owner that cannot be read counts as the runner's.
BoardOwner BoardOwnerOf(const std::string& folder);

#endif  // TABUL_BASE_BOARD_VIEW_H_
