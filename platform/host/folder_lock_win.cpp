// The run lock of a folder on Windows, as a machine-wide mutex named after the folder.
#include "platform/host/folder_lock_win.h"

#include <cstdio>

#include "platform/host/folder_lock.h"
#include "platform/host/wide_path_win.h"

namespace {

// The folder's identity as a mutex name in the machine-wide namespace: a scheduled run as
// SYSTEM and a sysop's run in a console window must exclude each other.
bool MutexName(const std::string& folder, std::wstring* name) {
  HANDLE h = CreateFileW(WidePath(folder).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known =
      GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  if (!known) return false;
  wchar_t buf[64];
  std::swprintf(buf, 64, L"Global\\TaBuL-run-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                info.nFileIndexHigh, info.nFileIndexLow);
  *name = buf;
  return true;
}

// The held lock: its folder and its mutex, kept, and so held, until the process ends.
std::string lockFolder;
HANDLE lockMutex = nullptr;

}  // namespace

int FolderMutexTry(const std::string& folder, HANDLE* mutex) {
  *mutex = nullptr;
  std::wstring name;
  if (!MutexName(folder, &name)) return kLockUnavailable;
  HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
  // A mutex that another user's run made may not be opened by this one: that run holds it.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED ? kLockBusy : kLockUnavailable;
  *mutex = h;
  return FolderMutexRetry(h);
}

int FolderMutexRetry(HANDLE mutex) {
  if (!mutex) return kLockUnavailable;
  switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its last holder ended without a word: the lock is free
      return kLockHeld;
    case WAIT_TIMEOUT:
      return kLockBusy;
    default:
      return kLockUnavailable;
  }
}

int HostFolderLockTry(const std::string& folder) {
  if (lockMutex) {
    ReleaseMutex(lockMutex);
    CloseHandle(lockMutex);
  }
  lockFolder = folder;
  return FolderMutexTry(lockFolder, &lockMutex);
}

int HostFolderLockRetry() {
  // A mutex this run may not even open is tried afresh.
  return lockMutex ? FolderMutexRetry(lockMutex) : FolderMutexTry(lockFolder, &lockMutex);
}

void HostLockPause() {
  Sleep(kLockRetryMilliseconds);
}
