// The screen dump written to a Windows file, replaced whole, or to a device or pipe as it is.
#include <windows.h>

#include <string>

#include "platform/dosfs/staged.h"
#include "platform/host/wide_path_win.h"
#include "platform/host/write_whole_win.h"
#include "platform/screen/console.h"

namespace {

bool WriteAndClose(HANDLE h, const std::string& bytes) {
  bool written = WriteWhole(h, bytes);
  return CloseHandle(h) && written;
}

}  // namespace

bool ConsoleWriteDump(const char* path) {
  if (!path) return false;
  std::string bytes = ConsoleDumpBytes();
  std::wstring wide = WidePath(path);
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // A device or a pipe (NUL, a console, a scheduler's log pipe) takes the dump as a stream; a
  // pipe without a reader fails at once rather than holding the exit up.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    if (GetFileType(h) != FILE_TYPE_DISK) return WriteAndClose(h, bytes);
    CloseHandle(h);
  }
  // A file is replaced whole or not at all, and only where it could be written: replacing
  // would otherwise get round its read-only attribute.
  DWORD attr = GetFileAttributesW(wide.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES &&
      (attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  std::wstring temp = wide + WidePath(kStagedSuffix);
  h = CreateFileW(temp.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (WriteAndClose(h, bytes) && MoveFileExW(temp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(temp.c_str());
  return false;
}
