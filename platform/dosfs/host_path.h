// From DOS and host names to host paths: drive mapping and case-blind lookup.
#ifndef TABUL_PLATFORM_DOSFS_HOST_PATH_H_
#define TABUL_PLATFORM_DOSFS_HOST_PATH_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"
#include "platform/dosfs/dos_names.h"
#include "platform/host/host_fs.h"

/// A name split into its host starting point and its components.
struct SplitName {
  std::string root;  ///< host folder the components start from ("" for the current directory)
  std::vector<std::string_view> parts;  ///< never empty; the last is empty when nothing is named
};

/// True for a name that names no file because its text was cut or passes 255 characters: the
/// resolver refuses it here alone, so that no operation works on whatever its first 255
/// characters name. Never fails.
bool FileNameTooLong(FileName name);

/// Splits `name` ("X:" maps to $TABUL_DRIVE_X, either letter case; the variables are read once
/// per run, here alone, and the host layer is told their folders; "\" and "/"
/// separate; empty middle components dropped; in a name with a drive, "." and ".." taken by name as
/// in DropDotParts; on Windows a host name that begins with two separators, a network or literal
/// path, keeps all but its last component as its root, as written). The parts point into `name`.
/// Fails with 3 for a drive without its variable (or with an empty one), for a name holding a
/// NUL byte, where DropDotParts fails, and for a cut name (FileNameTooLong).
[[nodiscard]] int SplitDosName(FileName name, SplitName* out);
/// Reads the drive variables now unless this run has read them (SplitDosName reads them at its
/// first drive name), for what asks the host about a drive's folder itself. Never fails.
void DriveMappingRead();

/// Where a name leads on the host.
struct HostLookup {
  std::string folder;  ///< host folder holding the last component ("" for the current directory)
  std::string name;    ///< the last component as the folder holds it, or as written when missing
  std::string path;    ///< folder and name joined
  bool exists = false;
  HostEntry entry;        ///< the entry, links followed, when it exists
  bool kindOnly = false;  ///< entry tells only the kind that its folder's listing told (a plain
                          ///< file or a folder): see StatFound
};

/// Fills the whole of `found->entry` where the lookup took only its kind from a listing,
/// for what needs more (the read-only mark, the size, the owner). An entry gone since its
/// folder was listed clears `found->exists`, and the listing is read afresh at its next use.
/// Fails with the DOS error of the host failure.
[[nodiscard]] int StatFound(HostLookup* found);

/// Resolves the folder made of the first `count` parts of `split`, case-blind (the exact
/// spelling first). Fails with 3 when one is missing, is not a folder or holds a wildcard,
/// otherwise with the DOS error of the host failure (5 for a folder that may not be searched).
[[nodiscard]] int ResolveFolder(const SplitName& split, std::size_t count, std::string* folder);
/// Tells the lookups that the program created, emptied or erased host entry `path`.
void HostPathChanged(const std::string& path);

/// Resolves the folder holding the last component of `name` (all of SplitDosName's parts but the
/// last, as ResolveFolder does) and sets *last to that component, pointing into `name`. The folders
/// of the last few names with a drive are remembered. Fails like SplitDosName and ResolveFolder.
[[nodiscard]] int ResolveFolderOf(FileName name, std::string* folder, std::string_view* last);

/// Resolves the whole of `name`: as spelt (one look at the host) where its folder is, else
/// component by component, answered by a kept listing where there is one (a plain file or folder
/// by its listed kind alone: see StatFound); the exact spelling wins, otherwise the first match in
/// directory order, and a dangling link is not there. An empty
/// last component, or one holding "*" or "?", finds nothing.
/// Returns 0 with out->exists cleared for a missing last component (the folder found, the name
/// as written); fails like SplitDosName and ResolveFolder.
[[nodiscard]] int ResolveName(FileName name, HostLookup* out);

/// `folder` and `name` joined by the separator `folder` is written with, the host's where it
/// has none ("" stands for the current directory).
std::string HostJoin(const std::string& folder, std::string_view name);
/// The argument for host calls on `folder`: "." for the current directory.
const char* HostFolderArg(const std::string& folder);

#endif  // TABUL_PLATFORM_DOSFS_HOST_PATH_H_
