// The run lock of a folder on Windows: a named mutex, since a folder cannot be locked itself.
#ifndef TABUL_PLATFORM_HOST_FOLDER_LOCK_WIN_H_
#define TABUL_PLATFORM_HOST_FOLDER_LOCK_WIN_H_

#include <windows.h>

#include <string>

/// Tries the lock of host folder `folder`: a mutex named after the folder's identity (volume
/// and file index), so that every spelling of it and every session of the machine meet the
/// same one; no file is created. Sets *mutex to the mutex, to keep (it is released when the
/// process ends) or to try again with FolderMutexRetry. kLockHeld, kLockBusy while another
/// process holds it, kLockUnavailable (*mutex null) when the folder cannot be opened.
[[nodiscard]] int FolderMutexTry(const std::string& folder, HANDLE* mutex);
/// Tries a mutex of FolderMutexTry again: kLockHeld or kLockBusy; kLockUnavailable for none.
[[nodiscard]] int FolderMutexRetry(HANDLE mutex);

#endif  // TABUL_PLATFORM_HOST_FOLDER_LOCK_WIN_H_
