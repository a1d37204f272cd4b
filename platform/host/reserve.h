// Room on the disk taken before the writes that will need it, so that a full disk is met
// while every file is still as it was.
#ifndef TABUL_PLATFORM_HOST_RESERVE_H_
#define TABUL_PLATFORM_HOST_RESERVE_H_

#include <cstdint>

#include "platform/host/host_fs.h"

/// Makes the open file `file` at least `size` bytes long with the room for all of them taken
/// on the disk now (written, on a file system that cannot reserve room), so that a later write
/// within them cannot meet a full disk; bytes past its old end read as zeros, and its position
/// stays. Fails with 101 (or the nearer DOS error) when the room is not there or a file size
/// limit stands in the way: the file may then be longer than before, for the caller to cut.
[[nodiscard]] int HostReserve(HostFile file, int64_t size);

#endif  // TABUL_PLATFORM_HOST_RESERVE_H_
