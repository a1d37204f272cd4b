// Windows error codes mapped onto DOS error numbers.
#include <windows.h>

#include "platform/core/dos_error.h"

namespace {

// Not in every SDK's headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

struct Win32Mapping {
  DWORD err;
  int dos;
};

// The nearest DOS meaning of each Win32 error the file layer can meet; the same choices as
// for the POSIX host's errors.
constexpr Win32Mapping kWin32Table[] = {
    {ERROR_FILE_NOT_FOUND, kDosFileNotFound},
    {ERROR_NO_MORE_FILES, kDosFileNotFound},
    {ERROR_PATH_NOT_FOUND, kDosPathNotFound},
    {ERROR_INVALID_DRIVE, kDosPathNotFound},
    {ERROR_NOT_READY, kDosPathNotFound},
    {ERROR_BAD_NETPATH, kDosPathNotFound},
    {ERROR_BAD_NET_NAME, kDosPathNotFound},
    {ERROR_INVALID_NAME, kDosPathNotFound},  // a bad character, a name too long for a folder
    {ERROR_BAD_PATHNAME, kDosPathNotFound},
    {ERROR_DIRECTORY, kDosPathNotFound},  // a folder on the way is a file
    {ERROR_FILENAME_EXCED_RANGE, kDosPathNotFound},
    {ERROR_CANT_RESOLVE_FILENAME, kDosPathNotFound},  // a link loops
    {ERROR_TOO_MANY_OPEN_FILES, kDosTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, kDosAccessDenied},
    {ERROR_WRITE_PROTECT, kDosAccessDenied},
    {ERROR_SHARING_VIOLATION, kDosAccessDenied},
    {ERROR_LOCK_VIOLATION, kDosAccessDenied},
    {ERROR_FILE_EXISTS, kDosAccessDenied},
    {ERROR_ALREADY_EXISTS, kDosAccessDenied},
    {ERROR_DIR_NOT_EMPTY, kDosAccessDenied},
    {ERROR_BUSY, kDosAccessDenied},
    {ERROR_DELETE_PENDING, kDosAccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, kDosAccessDenied},
    {ERROR_CANT_ACCESS_FILE, kDosAccessDenied},
    {ERROR_PIPE_BUSY, kDosAccessDenied},
    {ERROR_HANDLE_EOF, kDosReadPastEnd},
    {ERROR_HANDLE_DISK_FULL, kDosWriteFailed},
    {ERROR_DISK_FULL, kDosWriteFailed},
    {kErrorDiskQuotaExceeded, kDosWriteFailed},
    {ERROR_FILE_TOO_LARGE, kDosWriteFailed},
    {ERROR_WRITE_FAULT, kDosWriteFailed},
    {ERROR_READ_FAULT, kDosWriteFailed},
    {ERROR_GEN_FAILURE, kDosWriteFailed},
    {ERROR_CRC, kDosWriteFailed},
    {ERROR_IO_DEVICE, kDosWriteFailed},
    {ERROR_NETNAME_DELETED, kDosWriteFailed},
    {ERROR_INVALID_HANDLE, kDosFileNotOpen},
};

}  // namespace

int DosErrorFromWin32(unsigned long err, int fallback) {
  for (const Win32Mapping& m : kWin32Table)
    if (m.err == err) return m.dos;
  return fallback;
}
