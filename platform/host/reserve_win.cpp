// Reserving room on Windows: the allocation size set ahead of the end of file.
#include <windows.h>

#include "platform/core/dos_error.h"
#include "platform/host/reserve.h"

int HostReserve(HostFile file, int64_t size) {
  HANDLE h = reinterpret_cast<HANDLE>(file);
  LARGE_INTEGER current;
  if (!GetFileSizeEx(h, &current)) return DosErrorFromWin32(GetLastError(), kDosWriteFailed);
  // An allocation below the file's size would cut it: the bytes it holds have their room.
  if (current.QuadPart >= size) return kDosOk;
  // Taking the clusters first is what a file system that allocates on demand needs; where
  // the host does not know the request (Wine), the end of file set below still takes them on
  // NTFS, which allocates every byte up to the end.
  FILE_ALLOCATION_INFO allocation;
  allocation.AllocationSize.QuadPart = size;
  if (!SetFileInformationByHandle(h, FileAllocationInfo, &allocation, sizeof allocation)) {
    const DWORD err = GetLastError();
    if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL)
      return DosErrorFromWin32(err, kDosWriteFailed);
  }
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = size;
  if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end))
    return DosErrorFromWin32(GetLastError(), kDosWriteFailed);
  return kDosOk;
}
