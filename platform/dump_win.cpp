#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/wide_path_win.h"
#include "platform/write_whole_win.h"

bool ConsoleWriteDump(const char* path) {
  if (!path) return false;
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // A pipe without a reader must not hold the exit up; files and devices such as NUL only.
  DWORD type = GetFileType(h);
  bool written =
      (type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR) && WriteWhole(h, ConsoleDumpBytes());
  return CloseHandle(h) && written;
}
