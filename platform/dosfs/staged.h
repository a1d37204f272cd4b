// Files replaced whole or not at all: written under a temporary name beside their target and
// put in place together at the end.
#ifndef TABUL_PLATFORM_DOSFS_STAGED_H_
#define TABUL_PLATFORM_DOSFS_STAGED_H_

#include <string>
#include <string_view>

#include "platform/dosfs/files.h"

/// Appended to a target's host name to name its temporary file; a leftover of a run that was
/// killed is replaced by the next one.
constexpr char kStagedSuffix[] = ".TaBuL-new";

/// Creates `name` for writing as TextCreate does and fails where it fails, with the same
/// error, but writes to a temporary file beside the target, which StagedCommit puts in place:
/// until then the target stays as it was. The target is the existing file found in any letter
/// case, or the file a permitted link leads to (the link stays); a replaced file keeps its
/// permission bits and, where the run may set them, its owner and group; a new one gets 0666
/// less the umask. A temporary file that cannot be made for lack of room (no block, no inode,
/// no quota) fails with 101, the target as it was. Where the folder refuses a new file but the
/// target exists and may be written, the bytes wait in a temporary file of the host's
/// (temp_file.h) and are copied into the target at the commit, so that until then it stays as
/// it was too; where no such file can be made either, fails with the folder's refusal, the
/// target as it was. A new target there meets the refusal as TextCreate does; so do names
/// that are no plain file, which are created as TextCreate creates them.
[[nodiscard]] int TextCreateStaged(TextFile* f, FileName name);

/// True when TextCreateStaged(name) would meet a folder that refuses a new file beside an
/// existing target that the run may write: the bytes then wait in a temporary file of the
/// host's and go into the target only at the commit. Changes nothing. Never fails: false.
bool StagedWaitsElsewhere(FileName name);

/// True when TextCreateStaged(name) would meet a folder that refuses a new file beside an
/// existing target, and the host's folder for temporary files takes none either: the create
/// then fails with 5, the target as it was. Changes nothing. Never fails: false.
bool StagedHasNowhereToWait(FileName name);

/// Puts every temporary file made since the last commit in place, in the order they were
/// made, after their TextFile has been closed: renamed over its target, or where the folder
/// refuses that (or refused the temporary file beside it), copied into the target in place.
/// The room of every copy in place is reserved first: where a disk has too little, fails with
/// 101 and every target as it was. From here on a signal no longer stops the run
/// (SignalsHold). Fails with the DOS error of a target that takes neither (the temporary files
/// left are removed).
[[nodiscard]] int StagedCommit();

/// Removes every temporary file not yet put in place, emptied first: its writer may still hold
/// it open, and a full disk gets its room back at once (for the screen dump). Never fails.
void StagedDiscardAll();

/// The host path `path` with kStagedSuffix appended, and the final path `path` leads to
/// (links followed) in `*target`; false when a link on it leads nowhere.
[[nodiscard]] bool StagedPaths(const std::string& path, std::string* target, std::string* temp);

/// Writes `bytes` to host file `path` whole or not at all: under the temporary name, then
/// renamed over it (permission bits, owner and group of an existing file kept). False, with
/// `path` untouched and no temporary file left, when any step fails.
[[nodiscard]] bool WriteHostFileWhole(const std::string& path, std::string_view bytes);

#endif  // TABUL_PLATFORM_DOSFS_STAGED_H_
