// A file of lines appended to whole or not at all under the file's own lock, through a journal
// beside it that the next append completes after a kill; read under a shared lock, never past
// an append under way.
//
// The journal NAME.TaBuL-night holds the file's length before the append, the bytes of the
// append, and last a trailer with their length and checksum: without its trailer it was cut
// before the append began and means nothing. Its names are host settings, taken whole at any
// length (FileName::Whole).
#ifndef TABUL_PLATFORM_DOSFS_JOURNALED_APPEND_H_
#define TABUL_PLATFORM_DOSFS_JOURNALED_APPEND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dosfs/block_source.h"

/// What follows a file's host path in its journal's name.
constexpr char kJournalSuffix[] = ".TaBuL-night";

/// The journal of an append of `append` to a file of `length` bytes. Never fails.
std::string JournalBytes(int64_t length, std::string_view append);

/// How an append went beside its result.
struct WholeAppend {
  bool withoutJournal = false;  ///< the folder refused the journal: a kill could cut the append
  bool recovered = false;       ///< a journal left by a killed run was completed first
};

/// Appends `lines` (whole lines, each ending in LF) to the file `name` (a DOS or host path,
/// found case-blind) in one write, under an exclusive lock on the file taken within `lockWait`
/// seconds, after the line `header` when the file is new or empty and after a "\n" when its
/// last byte is none. A journal left by a killed run is completed first. A failed write is cut
/// back, and a file this call made and could not fill is erased. Fails with 5 for a file whose
/// first line is not `header` (an editor's UTF-8 byte-order mark before it allowed), a
/// read-only entry, a folder, a device and a link of another user; 3 when the folder is
/// missing; 33 when another process holds the lock for the whole wait; 101 when the write
/// fails (a full disk); otherwise with the DOS error of the host's refusal.
int JournaledAppend(std::string_view name, std::string_view header, std::string_view lines,
                    int lockWait, WholeAppend* how = nullptr);

/// Opens the file `name` (a DOS or host path, found case-blind) for reading in blocks, under a
/// shared lock taken within `lockWait` seconds; source->size is how far a reader should go:
/// the file's size now, or the length before an append whose journal is whole. Fails as
/// OpenBlockSource does.
int OpenJournaledToRead(std::string_view name, int lockWait, BlockSource* source);

/// What the start of an existing file holds.
enum class FileStart { kHeader, kEmpty, kOther, kUnreadable };
/// Looks at the first line of `name` against `header`; *firstLine gets it (at most 60 bytes)
/// for kOther. Never fails: what cannot be read is kUnreadable.
FileStart LookAtFileStart(std::string_view name, std::string_view header, std::string* firstLine);

/// Whether the folder of the file `name` takes a new file (the journal) for the running user.
/// Never fails: false where it cannot be told.
bool FolderTakesNewFiles(std::string_view name);

/// Sets *bytes to the room an append to the file `name` has: what the running user may still
/// write on its folder's file system, and what its last block holds unused. Fails with 3 when
/// that folder is not there, otherwise as HostFreeSpace does.
int RoomToAppend(std::string_view name, int64_t* bytes);

/// Whether the names `a` and `b` (DOS or host paths, found case-blind) are one file: the same
/// file by device and inode when both are there (links and other spellings count), the same
/// host path when neither is. Never fails: false where either cannot be resolved.
bool NamesOneFile(std::string_view a, std::string_view b);

#endif  // TABUL_PLATFORM_DOSFS_JOURNALED_APPEND_H_
