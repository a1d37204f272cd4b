// The temporary file on a POSIX host: mkstemp in $TMPDIR or /tmp.
#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/core/dos_error.h"
#include "platform/host/temp_file.h"
#include "platform/host/write_whole_posix.h"

namespace {

std::string TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

int HostCreateTempFile(HostFile* file, std::string* path) {
  IgnoreFileSizeSignal();  // a file size limit fails the write instead
  std::string name = TempFolder() + "/TaBuL-XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  *file = fd;
  *path = name;
  return kDosOk;
}

bool HostTempFolderTakesFiles() {
  return HostMayAccess(TempFolder(), kHostMayWrite | kHostMaySearch);
}
