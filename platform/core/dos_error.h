// DOS error numbers and the tables that map host errors onto them.
#ifndef TABUL_PLATFORM_CORE_DOS_ERROR_H_
#define TABUL_PLATFORM_CORE_DOS_ERROR_H_

constexpr int kDosOk = 0;
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosTooManyOpenFiles = 4;
constexpr int kDosAccessDenied = 5;
/// A create of a new file that meets the name taken; the file layer's own, never reported.
constexpr int kDosFileExists = 80;
constexpr int kDosReadPastEnd = 100;
constexpr int kDosWriteFailed = 101;
constexpr int kDosFileNotOpen = 103;
constexpr int kDosOutOfMemory = 203;

/// The DOS error number for host errno `err`; `fallback` for an errno the table lacks.
int DosErrorFromErrno(int err, int fallback);
/// The DOS error of a host failure on the way to an entry: a missing folder on the way is a
/// path not found (3), not a missing file.
int DosPathErrorFromErrno(int err);
/// The DOS error number for Win32 error `err` (GetLastError); `fallback` for one the table
/// lacks. Windows builds only.
int DosErrorFromWin32(unsigned long err, int fallback);

#endif  // TABUL_PLATFORM_CORE_DOS_ERROR_H_
