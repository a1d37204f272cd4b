// Files of lines kept from run to run: appended whole or not at all, read in blocks.
#ifndef TABUL_PLATFORM_DOSFS_WHOLE_LINES_H_
#define TABUL_PLATFORM_DOSFS_WHOLE_LINES_H_

#include <cstdint>
#include <string_view>

#include "platform/host/host_fs.h"

// Their names are host settings, whole at any length (FileName::Whole).

/// Appends `bytes` to file `name` (a DOS or host path, found case-blind) in one write, after
/// `header` when the file is new or empty and after a "\n" when its last byte is none, so the
/// new lines never join a line cut short. A write or close that fails is undone: the file is
/// cut back to its former length, and a file this call made is erased. An existing file keeps
/// its permissions, owner and links; a new one gets 0666 less the umask. Fails with 5 for a
/// read-only entry, a folder, a device, FIFO or socket and a link of another user; 3 when the
/// folder is missing; 101 when the write fails (a full disk); otherwise with the DOS error of
/// the host's refusal.
[[nodiscard]] int AppendWhole(std::string_view name, std::string_view header,
                              std::string_view bytes);

/// Opens the plain file `name` (a DOS or host path, found case-blind) for reading in blocks
/// with HostRead; *size gets its size now, which is as far as a reader should go. Fails with 2
/// when it is missing, 3 when its folder is, 5 for a folder, device, FIFO or socket or one the
/// user may not read.
[[nodiscard]] int OpenForBlocks(std::string_view name, HostFile* file, int64_t* size);

#endif  // TABUL_PLATFORM_DOSFS_WHOLE_LINES_H_
