// Writing a whole buffer to a Windows handle: bytes to a file or pipe, UTF-16 to a console.
#ifndef TABUL_PLATFORM_HOST_WRITE_WHOLE_WIN_H_
#define TABUL_PLATFORM_HOST_WRITE_WHOLE_WIN_H_

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/core/utf16.h"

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

/// True when `handle` is a console's screen buffer, which shows text written as UTF-16 and
/// bytes in its code page.
inline bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

/// Writes all of UTF-8 `text` to console `handle` as UTF-16, so that every character shows
/// whatever the console's code page; line ends as they stand. False when a write fails or makes
/// no progress (the reason in GetLastError()).
inline bool WriteConsoleWhole(HANDLE handle, std::string_view text) {
  const std::u16string wide = Utf16FromBytes(text);
  const wchar_t* at = reinterpret_cast<const wchar_t*>(wide.data());
  std::size_t left = wide.size();
  // Older consoles refuse one large write; a pair of surrogates stays in one piece.
  constexpr std::size_t kChunk = 8192;
  while (left > 0) {
    std::size_t chunk = left > kChunk ? kChunk : left;
    if (chunk < left && at[chunk - 1] >= 0xD800 && at[chunk - 1] <= 0xDBFF) --chunk;
    DWORD n = 0;
    if (!WriteConsoleW(handle, at, static_cast<DWORD>(chunk), &n, nullptr) || n == 0) return false;
    at += n;
    left -= n;
  }
  return true;
}

#endif  // TABUL_PLATFORM_HOST_WRITE_WHOLE_WIN_H_
