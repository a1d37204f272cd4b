// The screen dump as a stream on Windows: a device or a pipe (NUL, a console, a scheduler's
// log pipe).
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/host/wide_path_win.h"
#include "platform/host/write_whole_win.h"
#include "platform/screen/dump.h"

DumpStream DumpToStream(const char* path, std::string_view bytes) {
  const std::wstring wide = WidePath(path);
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // A pipe without a reader fails at once rather than holding the exit up.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return DumpStream::kNotAStream;
  if (GetFileType(h) == FILE_TYPE_DISK) {
    CloseHandle(h);
    return DumpStream::kNotAStream;
  }
  bool written = WriteWhole(h, bytes);
  return CloseHandle(h) && written ? DumpStream::kWritten : DumpStream::kFailed;
}
