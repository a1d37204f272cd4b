// The host's file system beneath the DOS rules: entries, folder listings and open files, each
// failure as a DOS error number (dos_error.h). Paths are host paths, "" the current directory.
// The file layer above (files, dir_cache, host_path, staged, entry_facts) stands on this alone, so
// that it is the same on every host.
//
// On Windows: a path's bytes are read as utf16.h says, and one beyond the classic length limit
// goes behind "\?"; the system bit is the DOS system attribute and the hidden bit counts as
// hidden; a link is a reparse point; an entry is there only in the spelling its folder holds
// (a drive's folder excepted: HostTakeDriveFolders), so that the lookups above find other spellings
// case-blind as on a POSIX host and report the stored one.
#ifndef TABUL_PLATFORM_HOST_HOST_FS_H_
#define TABUL_PLATFORM_HOST_HOST_FS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The separator the host writes between a folder and a name; "/" separates on every host.
#ifdef _WIN32
constexpr char kHostSeparator = '\\';
#else
constexpr char kHostSeparator = '/';
#endif
/// The characters that separate a host path's components.
constexpr std::string_view kHostSeparators = kHostSeparator == '/' ? "/" : "\\/";
/// Whether a folder that opens for listing (HostDirOpen) is there as spelt. Windows opens one
/// spelt in any case, so there only a look at the entry tells.
#ifdef _WIN32
constexpr bool kHostListingTellsSpelling = false;
#else
constexpr bool kHostListingTellsSpelling = true;
#endif
/// Whether a host path that begins with two separators is the host's own as it stands
/// (Windows' network "\\server\share\..." and literal "\\?\..." paths).
constexpr bool kHostHasDoubleSeparatorRoots = kHostSeparator == '\\';

/// An entry as the host sees it, links followed.
struct HostEntry {
  bool exists = false;
  bool folder = false;
  bool opensAsFile = false;  ///< a plain file, what the file layer opens (no device, FIFO, socket)
  bool system = false;       ///< neither a file nor a folder, or marked so by the host
  bool readOnly = false;     ///< POSIX: the owner's write bit clear; Windows: its read-only bit
  bool hidden = false;       ///< the host's own hidden mark (none on POSIX)
  int64_t size = 0;          ///< a plain file's size in bytes
  uint32_t mode = 0, owner = 0, group = 0;  ///< POSIX permission bits, owner, group; 0 elsewhere
};

/// Takes the folders that the drive variables name (the drive mapping reads them, host_path.h):
/// on Windows a drive's folder is there in the spelling its variable gives. Never fails.
void HostTakeDriveFolders(std::vector<std::string> folders);
/// The folders last taken. Never fails.
const std::vector<std::string>& HostDriveFolders();

/// Looks at `path`. Returns 0 with entry->exists cleared when nothing is there (a dangling link
/// included; on Windows also when a folder on the way is a file); fails with 3 when a folder
/// on the way is not a folder, the name is too long or a link loops, otherwise with the DOS
/// error of the host failure.
[[nodiscard]] int HostStat(const std::string& path, HostEntry* entry);

/// What a folder listing tells of an entry without a look at it.
enum class HostKind : unsigned char {
  kUnknown,  ///< the listing does not say (or, on Windows, the entry has the hidden bit)
  kFile,     ///< a plain file
  kFolder,
  kSystem,  ///< neither (a FIFO, socket, device), or a file with the Windows system bit
  kLink,    ///< a symbolic link (Windows: a reparse point); what it leads to is unknown
};

/// A folder being read, name by name; the host's own.
struct HostDirStream;
/// Opens `folder` to read its names. Fails with 3 when it is missing or not a folder, otherwise
/// with the DOS error of the host failure.
[[nodiscard]] int HostDirOpen(const std::string& folder, HostDirStream** dir);
/// The next name in the host's order, "." and ".." left out, and what the listing tells of it;
/// *more is false at the end. `name` holds until the next call on `dir`. Fails with the DOS
/// error of the host failure (the stream stays to be closed).
[[nodiscard]] int HostDirNext(HostDirStream* dir, std::string_view* name, HostKind* kind,
                              bool* more);
/// Ends the reading. Never fails.
void HostDirClose(HostDirStream* dir);
/// An open host file; kNoHostFile when none.
using HostFile = intptr_t;
constexpr HostFile kNoHostFile = -1;

enum class HostOpenMode {
  kRead,       ///< an existing entry, for reading
  kCreateNew,  ///< a new file for writing; fails with 80 when the name is taken
  kTruncate,   ///< an existing entry for writing, emptied
  kReadWrite,  ///< an existing entry for reading and writing
  kAppend,     ///< as kReadWrite, every write going at the end (Windows: after HostSeekEnd)
};
/// Opens `path` without ever waiting (a FIFO never blocks the open). Only a plain file opens:
/// anything else (a folder, a device, a FIFO, a socket, a pipe) fails with 5, as do host
/// refusals; a missing name fails with 2 (3 when its folder is missing too, on Windows). With
/// `refuseLink` a last component that is a link fails with 5 (POSIX: 3, a loop) rather than
/// being followed. `opened`, when given, gets the entry that was opened.
[[nodiscard]] int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file,
                           HostEntry* opened = nullptr, bool refuseLink = false);
/// Reads up to `max` bytes; *got is 0 at the end. Fails with the DOS error of the host failure.
[[nodiscard]] int HostRead(HostFile file, char* into, int max, int* got);
/// Reads up to `max` bytes from offset `at`; *got is 0 at the end. The position for HostRead
/// is unspecified afterwards.
[[nodiscard]] int HostReadAt(HostFile file, int64_t at, char* into, int max, int* got);
/// Writes all of `bytes`. Fails with 101 (or the nearer DOS error) when the host write fails.
[[nodiscard]] int HostWrite(HostFile file, std::string_view bytes);
/// Cuts the file to `size` bytes. Fails with 101 when the host refuses.
[[nodiscard]] int HostTruncate(HostFile file, int64_t size);
/// Moves the position to the end.
[[nodiscard]] int HostSeekEnd(HostFile file);
/// Closes; a failure the host reports on closing a written file fails with 101.
[[nodiscard]] int HostClose(HostFile file);
/// Erases the file `path` (for a link, the link). Fails with 5 for a folder.
[[nodiscard]] int HostErase(const std::string& path);
/// Erases `path` if it can, quietly; safe to call from a signal handler on POSIX.
void HostEraseQuietly(const char* path);
/// Puts file `from` in the place of `to`, replacing what is there, in one step. Fails with the
/// DOS error of the host's refusal.
[[nodiscard]] int HostRenameOver(const std::string& from, const std::string& to);

/// Puts the new file `from` in the place of file `to` as HostRenameOver does. Where `to` exists,
/// `from` first takes on what the host keeps of a replaced file: on Windows its hidden and
/// not-indexed bits, creation time, DACL (its own entries; the inherited ones as the folder
/// hands them down) and named streams; on POSIX nothing more, since HostCreateFresh gave it
/// the permission bits and owner. Fails with 5, both files as they were, where any of that
/// cannot be given (Windows: also for a compressed or encrypted target of a plain new file),
/// otherwise as HostRenameOver.
[[nodiscard]] int HostReplace(const std::string& from, const std::string& to);

/// Creates `path` as a new file for writing, after erasing whatever file or link was there,
/// and never through a link. With `like` it takes like's permission bits and, where the run
/// may set them, its owner and group (POSIX only). Fails with the DOS error of the host's
/// refusal.
[[nodiscard]] int HostCreateFresh(const std::string& path, const HostEntry* like, HostFile* file);

/// The last component of a path as a link.
struct HostLink {
  bool link = false;     ///< a symbolic link (Windows: a reparse point), dangling or not
  bool trusted = false;  ///< it belongs to the running user or to root (Windows: SYSTEM or
                         ///< the Administrators)
  /// The entry itself when it is no link, from the same look (POSIX); exists is cleared where
  /// the host does not tell it so, and the entry is then asked for on its own.
  HostEntry itself;
};
/// Looks at the last component of `path` without following it; `ownerName`, when given, gets
/// the name of a link's owner ("uid N" or the owner's SID where the host knows no name). Never
/// fails: what cannot be looked at is no link.
void HostLinkOf(const std::string& path, HostLink* link, std::string* ownerName = nullptr);
/// Where `path` leads with every link followed, as a full host path. Fails with 3 when a link
/// on it leads nowhere.
[[nodiscard]] int HostRealPath(const std::string& path, std::string* real);

/// What the running user may do with an entry.
constexpr int kHostMayRead = 1;
constexpr int kHostMayWrite = 2;   ///< a file's bytes, or a folder's entries
constexpr int kHostMaySearch = 4;  ///< look into a folder
/// Whether the running user may do all of `what` with `path` (links followed). Opens nothing
/// for longer than the question takes and changes nothing. Never fails: false.
bool HostMayAccess(const std::string& path, int what);
/// Whether the plain file `path` opens for writing, its last component no link; changes
/// nothing. Never fails: false.
bool HostMayOpenToWrite(const std::string& path);
/// `path` as the host's own programs write it: on Windows in backslashes, and with the current
/// drive where it starts at that drive's root ("/bbs/h.csv" as "Z:\\bbs\\h.csv"); elsewhere as
/// it is. Never fails.
std::string HostShownPath(const std::string& path);
/// The running user's name ("uid N" when the host knows none). Never fails.
std::string HostUserName();
/// The owner of `path` (links followed) by name ("uid N" when the host knows none) in *owner,
/// and whether the running user is that owner in *runnerOwns. False, with neither set, where
/// the entry cannot be looked at or the host's owners do not decide who may replace a file
/// (Windows: the folder's permissions do).
bool HostOwnerOf(const std::string& path, std::string* owner, bool* runnerOwns);

#endif  // TABUL_PLATFORM_HOST_HOST_FS_H_
