// Replacing an entry without a moment without one: every match of a search, an erase looked at
// before it is made, a rename in one step, an empty file put over an entry in one step.
#ifndef TABUL_PLATFORM_DOSFS_FILE_MOVES_H_
#define TABUL_PLATFORM_DOSFS_FILE_MOVES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

/// The bare names of every entry that matches `pattern` ("*" and "?" in the last component
/// only) and that `mask` admits, in directory order: what FindFirst would return one after
/// another were each erased in turn. Fails as FindFirst does (2 when nothing matches, 3 for a
/// cut name).
/// Where `folder` is given, it gets the host folder searched, once that is found (also when
/// nothing matches).
[[nodiscard]] int FindEvery(FileName pattern, int mask, std::vector<std::string>* names,
                            std::string* folder = nullptr);

/// How FileErase would meet entry `name` (no wildcards), looked at without changing anything.
struct EraseLook {
  int error = 0;  ///< what the erase would fail with: 5 a read-only entry or a folder, 2 none,
                  ///< 3 a cut name
  bool folder = false;     ///< 5: the entry is a folder
  bool readOnly = false;   ///< 5: the entry is read-only
  bool plainFile = false;  ///< a plain file that is no link
  bool empty = false;      ///< ... of length 0
};
/// Never fails: the finding is the result.
EraseLook LookBeforeErase(FileName name);

/// True when the run may add and remove entries in the folder that holds `name`. Changes
/// nothing. Never fails: false, also for a folder that is not there or a cut name.
bool FolderOfMayChange(FileName name);

/// Gives entry `from` (no wildcards) the bare name `to` in its own folder, replacing in one step
/// whatever entry is spelt `to` there; nothing happens when it is spelt so already. Fails with
/// 2 when `from` is not there, 3 for a cut name, otherwise with the DOS error of the host's
/// refusal (5 no right to change the folder, 101 a full disk, 3 a name too long).
[[nodiscard]] int FileRename(FileName from, std::string_view to);

// The same changes on an entry of a host folder that a search found, as its listing names it:
// for an act that has looked already, without a lookup again.

/// FileRename of entry `from` in host folder `folder` to `to`. Fails with 2 when `from` is not
/// there, otherwise as FileRename.
[[nodiscard]] int FileRenameIn(const std::string& folder, const std::string& from,
                               std::string_view to);
/// FileErase of entry `name` in host folder `folder`, which LookBeforeErase found erasable.
/// Fails with 2 when it is gone, otherwise with the DOS error of the host's refusal.
[[nodiscard]] int FileEraseIn(const std::string& folder, const std::string& name);
/// Creates the empty file `name` in host folder `folder`, which a search found holding no
/// entry of that name in any letter case. Fails with 80 where one is there after all (the
/// caller then creates it by its DOS name), otherwise as TextCreate and TextClose.
[[nodiscard]] int FileCreateNewIn(const std::string& folder, const std::string& name);

/// Puts a new empty file in the place of entry `name` (no wildcards) in one step: made under a
/// temporary name beside it and renamed over it, so that whatever `name` held (a file, a link,
/// which is replaced and never followed) stays until then. Fails with 2 when `name` is not
/// there, 3 for a cut name, otherwise with the DOS error of the step that fails (the temporary
/// file removed).
[[nodiscard]] int FileCreateEmptyOver(FileName name);

#endif  // TABUL_PLATFORM_DOSFS_FILE_MOVES_H_
