#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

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

// A handle on the entry itself (a link followed), for reading its information only.
HANDLE OpenForInformation(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Without the separators that end it.
std::wstring_view Trimmed(std::wstring_view path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  return path;
}

// A drive's folder as the drive mapping names it (HostTakeDriveFolders), in any letter case.
bool IsDriveFolder(std::wstring_view path) {
  path = Trimmed(path);
  for (const std::string& drive : HostDriveFolders()) {
    std::u16string units = Utf16FromBytes(drive);
    std::wstring folder(units.begin(), units.end());
    for (wchar_t& c : folder)
      if (c == L'/') c = L'\\';
    std::wstring_view v = Trimmed(folder);
    if (CompareStringOrdinal(v.data(), static_cast<int>(v.size()), path.data(),
                             static_cast<int>(path.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

// Windows finds an entry whatever the letter case it is asked for in; the lookups above, as on
// a POSIX host, want its name as the folder holds it, and find other spellings case-blind in
// the folder's listing. False when the last component of `wide` is stored otherwise, unless it
// is a drive's folder, which is taken as its variable spells it.
bool SpeltAsStored(const std::wstring& wide) {
  std::size_t slash = wide.find_last_of(L"\\/:");
  std::wstring_view last =
      std::wstring_view(wide).substr(slash == std::wstring::npos ? 0 : slash + 1);
  if (last.empty() || last == L"." || last == L".." || last.find_first_of(L"*?") != last.npos)
    return true;
  WIN32_FIND_DATAW data;
  HANDLE find =
      FindFirstFileExW(wide.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return true;  // nothing to tell otherwise
  FindClose(find);
  return last == data.cFileName || IsDriveFolder(wide);
}

void Fill(DWORD attr, int64_t size, HostEntry* entry) {
  entry->exists = true;
  entry->folder = attr & FILE_ATTRIBUTE_DIRECTORY;
  entry->opensAsFile = !entry->folder && !(attr & FILE_ATTRIBUTE_DEVICE);
  // The system bit is the DOS one: such a file still opens.
  entry->system = (attr & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) != 0;
  entry->readOnly = attr & FILE_ATTRIBUTE_READONLY;
  entry->hidden = attr & FILE_ATTRIBUTE_HIDDEN;
  entry->size = entry->opensAsFile ? size : 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name of a listing in the program's bytes.
std::string BytesOfName(const wchar_t* name) {
  std::wstring_view n(name);
  return BytesFromUtf16(std::u16string(n.begin(), n.end()));
}

HostKind KindOfAttributes(DWORD attr) {
  if (attr & FILE_ATTRIBUTE_REPARSE_POINT) return HostKind::kLink;
  // The hidden bit is an attribute the listing's kind cannot carry: such an entry is looked at.
  if (attr & FILE_ATTRIBUTE_HIDDEN) return HostKind::kUnknown;
  if (attr & FILE_ATTRIBUTE_DIRECTORY) return HostKind::kFolder;
  if (attr & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) return HostKind::kSystem;
  return HostKind::kFile;
}

}  // namespace

struct HostDirStream {
  HANDLE find;
  WIN32_FIND_DATAW data;
  bool pending;  // `data` holds an entry not yet given
  std::string name;
};

int HostStat(const std::string& path, HostEntry* entry) {
  *entry = HostEntry{};
  std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    DWORD err = GetLastError();
    return NotThere(err) ? kDosOk : DosErrorFromWin32(err, kDosPathNotFound);
  }
  DWORD attr = data.dwFileAttributes;
  if (!SpeltAsStored(wide)) return kDosOk;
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
    data.nFileSizeHigh = info.nFileSizeHigh;
    data.nFileSizeLow = info.nFileSizeLow;
  }
  Fill(attr, (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, entry);
  return kDosOk;
}

int HostDirOpen(const std::string& folder, HostDirStream** dir) {
  std::wstring pattern = WidePath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  auto* d = new HostDirStream{};
  // The basic information and large fetches: names and attributes are all a listing needs.
  d->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &d->data, FindExSearchNameMatch,
                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (d->find == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) {  // a drive's empty root
      *dir = d;
      return kDosOk;
    }
    delete d;
    return NotThere(err) || err == ERROR_DIRECTORY ? kDosPathNotFound
                                                   : DosErrorFromWin32(err, kDosPathNotFound);
  }
  d->pending = true;
  *dir = d;
  return kDosOk;
}

int HostDirNext(HostDirStream* dir, std::string_view* name, HostKind* kind, bool* more) {
  *more = false;
  *name = {};
  if (dir->find == INVALID_HANDLE_VALUE) return kDosOk;
  for (;;) {
    if (!dir->pending && !FindNextFileW(dir->find, &dir->data)) {
      DWORD err = GetLastError();
      return err == ERROR_NO_MORE_FILES ? kDosOk : DosErrorFromWin32(err, kDosPathNotFound);
    }
    dir->pending = false;
    std::wstring_view n(dir->data.cFileName);
    if (n == L"." || n == L"..") continue;
    dir->name = BytesOfName(dir->data.cFileName);
    *name = dir->name;
    *kind = KindOfAttributes(dir->data.dwFileAttributes);
    *more = true;
    return kDosOk;
  }
}

void HostDirClose(HostDirStream* dir) {
  if (dir->find != INVALID_HANDLE_VALUE) FindClose(dir->find);
  delete dir;
}

int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file, HostEntry* opened,
             bool refuseLink) {
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  if (mode == HostOpenMode::kCreateNew) {
    access = GENERIC_WRITE;
    disposition = CREATE_NEW;
  } else if (mode == HostOpenMode::kTruncate) {
    access = GENERIC_WRITE;
  } else if (mode == HostOpenMode::kReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  DWORD flags = FILE_ATTRIBUTE_NORMAL | (refuseLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  // Shared as freely as a POSIX file, so that the board's other programs are never locked out.
  HANDLE h =
      CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (mode == HostOpenMode::kCreateNew &&
        (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS))
      return kDosFileExists;
    return DosErrorFromWin32(err, kDosAccessDenied);
  }
  BY_HANDLE_FILE_INFORMATION info;
  // Only a file on a disk: a device, a pipe or a link that was to be refused is closed again.
  bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
               !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
               !(refuseLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT));
  if (!plain) {
    CloseHandle(h);
    return kDosAccessDenied;
  }
  if (mode == HostOpenMode::kTruncate && !SetEndOfFile(h)) {
    int err = LastError(kDosWriteFailed);
    CloseHandle(h);
    return err;
  }
  if (opened) {
    int64_t size = mode == HostOpenMode::kTruncate
                       ? 0
                       : (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    Fill(info.dwFileAttributes, size, opened);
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

void HostEraseQuietly(const char* path) {
  DeleteFileW(WidePath(path).c_str());
}

int HostRenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    return kDosOk;
  return LastError(kDosAccessDenied);
}

int HostCreateFresh(const std::string& path, const HostEntry*, HostFile* file) {
  // The new file takes the folder's inherited permissions, as the one it replaces had.
  std::wstring wide = WidePath(path);
  DeleteFileW(wide.c_str());
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError(kDosAccessDenied);
  *file = reinterpret_cast<HostFile>(h);
  return kDosOk;
}

namespace {

// The running process's user, or nullptr; the buffer lives for the run.
PSID RunningUserSid() {
  static std::string buffer;
  if (buffer.empty()) {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &n);
    buffer.assign(n, '\0');
    if (n == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), n, &n)) buffer.clear();
    CloseHandle(token);
    if (buffer.empty()) return nullptr;
  }
  return reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

std::string NameOfSid(PSID sid) {
  wchar_t name[256], domain[256];
  DWORD nameSize = 256, domainSize = 256;
  SID_NAME_USE use;
  if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
    return BytesOfName(name);
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return "unknown";
  std::string bytes = BytesOfName(text);
  LocalFree(text);
  return bytes;
}

}  // namespace

void HostLinkOf(const std::string& path, HostLink* link, std::string* ownerName) {
  *link = HostLink{};
  std::wstring wide = WidePath(path);
  DWORD attr = GetFileAttributesW(wide.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) return;
  link->link = true;
  // The owner of the link itself, not of what it leads to.
  HANDLE h = CreateFileW(wide.c_str(), READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &sd) == ERROR_SUCCESS &&
      owner) {
    PSID me = RunningUserSid();
    link->trusted = (me && EqualSid(owner, me)) || IsWellKnownSid(owner, WinLocalSystemSid) ||
                    IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    if (ownerName) *ownerName = NameOfSid(owner);
  }
  if (sd) LocalFree(sd);
  CloseHandle(h);
}

int HostRealPath(const std::string& path, std::string* real) {
  HANDLE h = OpenForInformation(WidePath(path));
  if (h == INVALID_HANDLE_VALUE) return kDosPathNotFound;
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, full.data(), static_cast<DWORD>(full.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFinalPathNameByHandleW(h, full.data(), static_cast<DWORD>(full.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  int err = n == 0 || n >= full.size() ? LastError(kDosPathNotFound) : kDosOk;
  CloseHandle(h);
  if (err) return err;
  full.resize(n);
  // The plain form where there is one; WidePath adds the long form again where it is needed.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0)
    full = L"\\\\" + full.substr(8);
  else if (full.rfind(L"\\\\?\\", 0) == 0)
    full = full.substr(4);
  *real = BytesOfName(full.c_str());
  return kDosOk;
}

bool HostMayAccess(const std::string& path, int what) {
  std::wstring wide = WidePath(path);
  DWORD attr = GetFileAttributesW(wide.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return false;
  bool folder = attr & FILE_ATTRIBUTE_DIRECTORY;
  DWORD access = 0;
  if (what & kHostMayRead) access |= folder ? FILE_LIST_DIRECTORY : FILE_READ_DATA;
  if (what & kHostMayWrite) access |= folder ? FILE_ADD_FILE | FILE_DELETE_CHILD : FILE_WRITE_DATA;
  if (what & kHostMaySearch) access |= folder ? FILE_TRAVERSE : FILE_EXECUTE;
  // The read-only bit refuses writing whatever the permissions say.
  if ((what & kHostMayWrite) && !folder && (attr & FILE_ATTRIBUTE_READONLY)) return false;
  HANDLE h = CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool HostMayOpenToWrite(const std::string& path) {
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string HostUserName() {
  wchar_t name[257];
  DWORD n = 257;
  if (GetUserNameW(name, &n)) return BytesOfName(name);
  PSID me = RunningUserSid();
  return me ? NameOfSid(me) : "unknown";
}
