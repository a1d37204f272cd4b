// Writing a whole buffer to a Windows handle.
#ifndef TABUL_PLATFORM_WRITE_WHOLE_WIN_H_
#define TABUL_PLATFORM_WRITE_WHOLE_WIN_H_

#include <windows.h>

#include <string_view>

/// Writes all of `bytes` to `handle`; false when a write fails or makes no progress (the
/// reason in GetLastError()).
inline bool WriteWhole(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &n, nullptr)) return false;
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

#endif  // TABUL_PLATFORM_WRITE_WHOLE_WIN_H_
