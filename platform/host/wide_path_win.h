// Host paths for Windows calls.
#ifndef TABUL_PLATFORM_HOST_WIDE_PATH_WIN_H_
#define TABUL_PLATFORM_HOST_WIDE_PATH_WIN_H_

#include <string>

/// The wide form of host path `path` (its bytes read as utf16.h says; "" the current folder):
/// "/" as "\", and where its full path (a relative one under the current folder) reaches the
/// classic length limit, that full path behind "\\?\", which lifts it. Never fails; a path
/// Windows cannot make full is returned as it is.
std::wstring WidePath(const std::string& path);

#endif  // TABUL_PLATFORM_HOST_WIDE_PATH_WIN_H_
