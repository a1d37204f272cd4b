// The temporary file on Windows: a unique name in the user's temporary folder.
#include <windows.h>

#include <string>

#include "platform/core/dos_error.h"
#include "platform/core/utf16.h"
#include "platform/host/temp_file.h"

int HostCreateTempFile(HostFile* file, std::string* path) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempFileNameW makes the file, so the name is the run's from here on.
  if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"TBL", 0, name) == 0)
    return DosErrorFromWin32(GetLastError(), kDosAccessDenied);
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    DeleteFileW(name);
    return DosErrorFromWin32(err, kDosAccessDenied);
  }
  *file = reinterpret_cast<HostFile>(h);
  const std::wstring wide(name);
  *path = BytesFromUtf16(std::u16string(wide.begin(), wide.end()));
  return kDosOk;
}

bool HostTempFolderTakesFiles() {
  wchar_t folder[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return false;
  const std::wstring wide(folder, n);
  return HostMayAccess(BytesFromUtf16(std::u16string(wide.begin(), wide.end())),
                       kHostMayWrite | kHostMaySearch);
}
