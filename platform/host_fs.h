// The host's file system beneath the DOS rules: entries, folder listings and open files, each
// failure as a DOS error number (dos_error.h). Paths are host paths, "" the current directory;
// on Windows the bytes are read as utf16.h says. It is what a file layer shared by both hosts
// stands on; files_posix, dir_cache and host_path still call POSIX themselves.
#ifndef TABUL_PLATFORM_HOST_FS_H_
#define TABUL_PLATFORM_HOST_FS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// An entry as the host sees it, links followed.
struct HostEntry {
  bool exists = false;
  bool folder = false;
  bool opensAsFile = false;  ///< a file or a device, what DOS could open
  bool system = false;       ///< neither a file nor a folder, or marked so by the host
  bool readOnly = false;     ///< POSIX: the owner's write bit clear; Windows: its read-only bit
  bool hidden = false;       ///< the host's own hidden mark (none on POSIX)
};

/// Looks at `path`. Returns 0 with entry->exists cleared when nothing is there (a dangling link
/// included; on Windows also when a folder on the way is a file); fails with 3 when a folder
/// on the way is not a folder or the name is too long, otherwise with the DOS error of the host
/// failure.
int HostStat(const std::string& path, HostEntry* entry);

/// The state of a folder that a cached listing of it is checked against.
struct HostFolderState {
  uint64_t volume = 0, id = 0;  ///< identity; both 0 when the host gives none
  int64_t modified = 0;         ///< modification time, nanoseconds
  int64_t changed = 0;          ///< status change time, nanoseconds (0 when there is none)
};
/// The state of folder `folder`. Fails with 3 when it is missing or not a folder.
int HostFolderStateOf(const std::string& folder, HostFolderState* state);
/// The host's clock now, nanoseconds on the scale of HostFolderState's times.
int64_t HostNowNanoseconds();

/// The names in folder `folder` in the host's order, without "." and "..". Fails with 3 when it
/// is missing or not a folder, otherwise with the DOS error of the host failure.
int HostListFolder(const std::string& folder, std::vector<std::string>* names);

/// An open host file; kNoHostFile when none.
using HostFile = intptr_t;
constexpr HostFile kNoHostFile = -1;

enum class HostOpenMode {
  kRead,       ///< an existing entry, for reading
  kCreateNew,  ///< a new file for writing; fails when the name is taken
  kTruncate,   ///< an existing entry for writing, emptied
  kReadWrite,  ///< an existing entry for reading and writing
};
/// Opens `path` without ever waiting. Only a file or a device opens: anything else (a folder,
/// a FIFO, a socket, a pipe) fails with 5, as do host refusals; a missing name fails with 2
/// (Windows: 3 when its folder is missing too).
int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file);
/// Reads up to `max` bytes; *got is 0 at the end. Fails with the DOS error of the host failure.
int HostRead(HostFile file, char* into, int max, int* got);
/// Reads up to `max` bytes from offset `at`; *got is 0 at the end. The position for HostRead
/// is unspecified afterwards.
int HostReadAt(HostFile file, int64_t at, char* into, int max, int* got);
/// Writes all of `bytes`. Fails with 101 (or the nearer DOS error) when the host write fails.
int HostWrite(HostFile file, std::string_view bytes);
/// The size in bytes (0 for a device).
int HostSize(HostFile file, int64_t* size);
/// Cuts the file to `size` bytes. Fails with 101 when the host refuses.
int HostTruncate(HostFile file, int64_t size);
/// Moves the position to the end.
int HostSeekEnd(HostFile file);
/// Closes; a failure the host reports on closing a written file fails with 101.
int HostClose(HostFile file);
/// Erases the file `path` (for a link, the link). Fails with 5 for a folder.
int HostErase(const std::string& path);

#endif  // TABUL_PLATFORM_HOST_FS_H_
