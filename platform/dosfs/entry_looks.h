// Why a name is of no use to a run, told as facts: for --check to put into words what the file
// operations would meet, without a rule of its own.
//
// Every function here only looks: it opens, creates, erases and locks nothing.
#ifndef TABUL_PLATFORM_DOSFS_ENTRY_LOOKS_H_
#define TABUL_PLATFORM_DOSFS_ENTRY_LOOKS_H_

#include <string>

#include "platform/core/text.h"

/// What stands in a run's way at a name.
enum class Trouble : unsigned char {
  kNone,            ///< nothing: the name may be used so
  kNameTooLong,     ///< the name passes 255 characters (FileNameTooLong)
  kFolderOnTheWay,  ///< a folder on the way is missing or no folder (the drive unmapped too)
  kLookupFailed,    ///< the lookup fails otherwise (`error`)
  kNoName,          ///< the name ends in a separator: it names no file
  kWildcard,        ///< its last component holds "*" or "?"
  kMissing,         ///< nothing is there
  kDanglingLink,    ///< a symbolic link that leads nowhere
  kForeignLink,     ///< a symbolic link of another user than the running one or root
  kHidden,          ///< there, but hidden from a search for folders
  kSystem,          ///< a system file, device, FIFO or socket
  kFolder,          ///< a folder
  kFile,            ///< a file where a folder is looked for
  kReadOnly,        ///< read-only
  kFolderLocked,    ///< the running user may not create files in its folder
  kNotWritable,     ///< the running user may not write it
  kNotReadable,     ///< the running user may not read it
  kNotOpened,       ///< it does not open, for no reason seen
};

/// What a look at a name found.
struct EntryLook {
  Trouble trouble = Trouble::kNone;
  int error = 0;            ///< kLookupFailed: the lookup's DOS error; a create: the run's error
  std::string hostPath;     ///< the entry found, or its folder joined with the name as written
  std::string folder;       ///< the host folder found for the last component ("" current)
  std::string linkOwner;    ///< kForeignLink: the link's owner
  bool willCreate = false;  ///< a create: the file is new
};

/// Why a search for `name` (a folder, or any entry) finds nothing the run could use: the name,
/// the way, the entry missing, a dangling link, or what it is instead (hidden, a system file,
/// a folder, a file). kNone never: a name that is there gives its kind. Never fails.
EntryLook LookForEntry(FileName name);
/// Why the existing file `name` does not open for reading: gone, a folder, a system file, not
/// readable by the running user, or kNotOpened. Never fails.
EntryLook LookBeforeRead(FileName name);
/// Why creating, emptying or appending to `name` would fail, with the run's DOS error in
/// `error` (3 for a missing folder or a cut name, the create's own refusal of a name, 5
/// otherwise); kNone where it would work, `willCreate` telling whether the file would be new.
/// Never fails.
EntryLook LookBeforeCreate(FileName name);

#endif  // TABUL_PLATFORM_DOSFS_ENTRY_LOOKS_H_
