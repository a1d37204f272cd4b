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
  FILE_ALLOCATION_INFO allocation;
  allocation.AllocationSize.QuadPart = size;
  if (!SetFileInformationByHandle(h, FileAllocationInfo, &allocation, sizeof allocation))
    return DosErrorFromWin32(GetLastError(), kDosWriteFailed);
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = size;
  if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end))
    return DosErrorFromWin32(GetLastError(), kDosWriteFailed);
  return kDosOk;
}
