// The same file on Windows: the volume's serial number and the file's index.
#include <windows.h>

#include "platform/host/same_file.h"
#include "platform/host/wide_path_win.h"

namespace {

bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access asked: the question opens even a file another program holds.
  HANDLE h =
      CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, info);
  CloseHandle(h);
  return ok;
}

}  // namespace

bool HostSameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!IdentityOf(a, &x) || !IdentityOf(b, &y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}
