// A file read in blocks at any offset, so a reader may start from its end and go back: the
// history's lines, newest first. Its name is a host setting, taken whole at any length.
#ifndef TABUL_PLATFORM_DOSFS_BLOCK_SOURCE_H_
#define TABUL_PLATFORM_DOSFS_BLOCK_SOURCE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/host_fs.h"

/// A file open for reading in blocks, up to `size` bytes.
struct BlockSource {
  HostFile file = kNoHostFile;
  int64_t size = 0;  ///< how far a reader goes: the size at opening, or less (BlockSourceLimit)
};

/// No lock: the file is read as it stands.
constexpr int kNoLockWait = -1;

/// Opens the plain file `name` (a DOS or host path, found case-blind) for reading; with
/// `lockWait` of 0 or more, under a shared lock (platform/host/file_lock.h) taken within that
/// many seconds. Fails with 2 when it is missing, 3 when its folder is, 5 for a folder,
/// device, FIFO or socket or one the user may not read, 33 when another process holds the
/// lock for the whole wait.
[[nodiscard]] int OpenBlockSource(std::string_view name, int lockWait, BlockSource* source);

/// Opens the host file at `path` (as the host spells it, found already) as OpenBlockSource
/// does; with `refuseLink`, not through a symbolic link. Fails with 2 when it is missing, 5 for
/// a link refused, and as OpenBlockSource otherwise.
[[nodiscard]] int OpenHostBlockSource(const std::string& path, int lockWait, bool refuseLink,
                                      BlockSource* source);

/// Reads up to `max` bytes from offset `at`, never past source.size; *got is less than `max`
/// only at that end. Fails with 100, as for a read that failed.
[[nodiscard]] int ReadBlock(const BlockSource& source, int64_t at, char* into, int max, int* got);

/// Reads no further than `size` bytes from the start, when that is less than the size now.
/// Never fails.
void BlockSourceLimit(BlockSource* source, int64_t size);

/// Closes the file (its lock goes with it). Never fails.
void CloseBlockSource(BlockSource* source);

#endif  // TABUL_PLATFORM_DOSFS_BLOCK_SOURCE_H_
