// A file of the run's own in the host's folder for temporary files.
#ifndef TABUL_PLATFORM_HOST_TEMP_FILE_H_
#define TABUL_PLATFORM_HOST_TEMP_FILE_H_

#include <string>

#include "platform/host/host_fs.h"

/// Creates a new empty file, open for writing, under a name that no other process uses, in the
/// host's folder for temporary files (POSIX: $TMPDIR, else /tmp; Windows: the user's temporary
/// folder); only the running user may read it. Sets *path to its host path. Fails with the DOS
/// error of the host's refusal.
[[nodiscard]] int HostCreateTempFile(HostFile* file, std::string* path);

/// Whether the host's folder for temporary files is there and takes new files from the running
/// user, as HostCreateTempFile needs; changes nothing. Never fails: false.
bool HostTempFolderTakesFiles();

#endif  // TABUL_PLATFORM_HOST_TEMP_FILE_H_
