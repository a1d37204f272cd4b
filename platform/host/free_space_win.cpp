// Free room on Windows: GetDiskFreeSpaceEx, quotas counted.
#include <windows.h>

#include "platform/core/dos_error.h"
#include "platform/host/free_space.h"
#include "platform/host/wide_path_win.h"

int HostFreeSpace(const std::string& folder, int64_t* bytes, int64_t* block) {
  *bytes = 0;
  // The cluster size is not asked for: a file is taken to grow byte by byte.
  *block = 1;
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(WidePath(folder.empty() ? "." : folder).c_str(), &available, nullptr,
                           nullptr))
    return DosErrorFromWin32(GetLastError(), kDosPathNotFound);
  *bytes = static_cast<int64_t>(available.QuadPart);
  return kDosOk;
}
