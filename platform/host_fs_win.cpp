#include <windows.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/host_fs.h"
#include "platform/utf16.h"
#include "platform/wide_path_win.h"
#include "platform/write_whole_win.h"

std::wstring WidePath(const std::string& path) {
  std::u16string units = Utf16FromBytes(path.empty() ? "." : path);
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

HANDLE AsHandle(HostFile file) {
  return reinterpret_cast<HANDLE>(file);
}

// Errors that only say the name is not there.
bool NotThere(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME;
}

int LastError(int fallback) {
  return DosErrorFromWin32(GetLastError(), fallback);
}

// Windows counts 100 ns from 1601; from 1970 in nanoseconds it fits 64 bits, as on POSIX.
int64_t Nanoseconds(LARGE_INTEGER t) {
  constexpr int64_t kFrom1601To1970 = 116444736000000000;
  return (static_cast<int64_t>(t.QuadPart) - kFrom1601To1970) * 100;
}

// A handle on the entry itself (a link followed), for reading its information only.
HANDLE OpenForInformation(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

int HostStat(const std::string& path, HostEntry* entry) {
  *entry = HostEntry{};
  std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    DWORD err = GetLastError();
    return NotThere(err) ? kDosOk : DosErrorFromWin32(err, kDosPathNotFound);
  }
  DWORD attr = data.dwFileAttributes;
  if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: what counts is its target; a dangling link is not there.
    HANDLE h = OpenForInformation(wide);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = GetLastError();
      return NotThere(err) ? kDosOk : DosErrorFromWin32(err, kDosPathNotFound);
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!known) return LastError(kDosPathNotFound);
    attr = info.dwFileAttributes;
  }
  entry->exists = true;
  entry->folder = attr & FILE_ATTRIBUTE_DIRECTORY;
  entry->opensAsFile = !entry->folder;
  entry->system = (attr & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) != 0;
  entry->readOnly = attr & FILE_ATTRIBUTE_READONLY;
  entry->hidden = attr & FILE_ATTRIBUTE_HIDDEN;
  return kDosOk;
}

int HostFolderStateOf(const std::string& folder, HostFolderState* state) {
  HANDLE h = OpenForInformation(WidePath(folder));
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    return NotThere(err) ? kDosPathNotFound : DosErrorFromWin32(err, kDosPathNotFound);
  }
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  bool known = GetFileInformationByHandle(h, &info) &&
               GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
  int err = known ? kDosOk : LastError(kDosPathNotFound);
  CloseHandle(h);
  if (err) return err;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return kDosPathNotFound;
  state->volume = info.dwVolumeSerialNumber;
  state->id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  state->modified = Nanoseconds(basic.LastWriteTime);
  state->changed = Nanoseconds(basic.ChangeTime);
  return kDosOk;
}

int64_t HostNowNanoseconds() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  LARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = static_cast<LONG>(now.dwHighDateTime);
  return Nanoseconds(t);
}

int HostListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern = WidePath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return kDosOk;  // a drive's empty root
    return NotThere(err) || err == ERROR_DIRECTORY ? kDosPathNotFound
                                                   : DosErrorFromWin32(err, kDosPathNotFound);
  }
  do {
    std::wstring_view n(data.cFileName);
    if (n == L"." || n == L"..") continue;
    names->push_back(BytesFromUtf16(std::u16string(n.begin(), n.end())));
  } while (FindNextFileW(find, &data));
  DWORD err = GetLastError();
  FindClose(find);
  return err == ERROR_NO_MORE_FILES ? kDosOk : DosErrorFromWin32(err, kDosPathNotFound);
}

int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file) {
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  if (mode == HostOpenMode::kCreateNew) {
    access = GENERIC_WRITE;
    disposition = CREATE_NEW;
  } else if (mode == HostOpenMode::kTruncate) {
    access = GENERIC_WRITE;
  } else if (mode == HostOpenMode::kReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  // Shared as freely as a POSIX file, so that the board's other programs are never locked out.
  HANDLE h = CreateFileW(WidePath(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError(kDosAccessDenied);
  DWORD type = GetFileType(h);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) {
    CloseHandle(h);
    return kDosAccessDenied;
  }
  if (mode == HostOpenMode::kTruncate && type == FILE_TYPE_DISK && !SetEndOfFile(h)) {
    int err = LastError(kDosWriteFailed);
    CloseHandle(h);
    return err;
  }
  *file = reinterpret_cast<HostFile>(h);
  return kDosOk;
}

int HostRead(HostFile file, char* into, int max, int* got) {
  DWORD n = 0;
  *got = 0;
  if (!ReadFile(AsHandle(file), into, static_cast<DWORD>(max), &n, nullptr)) {
    DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE) return kDosOk;
    return DosErrorFromWin32(err, kDosAccessDenied);
  }
  *got = static_cast<int>(n);
  return kDosOk;
}

int HostReadAt(HostFile file, int64_t at, char* into, int max, int* got) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(at) >> 32);
  DWORD n = 0;
  *got = 0;
  if (!ReadFile(AsHandle(file), into, static_cast<DWORD>(max), &n, &where)) {
    DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF) return kDosOk;
    return DosErrorFromWin32(err, kDosAccessDenied);
  }
  *got = static_cast<int>(n);
  return kDosOk;
}

int HostWrite(HostFile file, std::string_view bytes) {
  if (WriteWhole(AsHandle(file), bytes)) return kDosOk;
  return LastError(kDosWriteFailed);
}

int HostSize(HostFile file, int64_t* size) {
  *size = 0;
  if (GetFileType(AsHandle(file)) != FILE_TYPE_DISK) return kDosOk;
  LARGE_INTEGER n;
  if (!GetFileSizeEx(AsHandle(file), &n)) return LastError(kDosFileNotOpen);
  *size = n.QuadPart;
  return kDosOk;
}

int HostTruncate(HostFile file, int64_t size) {
  LARGE_INTEGER to;
  to.QuadPart = size;
  if (SetFilePointerEx(AsHandle(file), to, nullptr, FILE_BEGIN) && SetEndOfFile(AsHandle(file)))
    return kDosOk;
  return LastError(kDosWriteFailed);
}

int HostSeekEnd(HostFile file) {
  LARGE_INTEGER zero{};
  if (SetFilePointerEx(AsHandle(file), zero, nullptr, FILE_END)) return kDosOk;
  return LastError(kDosAccessDenied);
}

int HostClose(HostFile file) {
  if (CloseHandle(AsHandle(file))) return kDosOk;
  return LastError(kDosWriteFailed);
}

int HostErase(const std::string& path) {
  if (DeleteFileW(WidePath(path).c_str())) return kDosOk;
  return LastError(kDosAccessDenied);
}
