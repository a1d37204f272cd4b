// The host file layer on Windows: entries, listings, open files, replacements and rights.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <string>

#include "platform/core/dos_error.h"
#include "platform/core/utf16.h"
#include "platform/host/host_fs.h"
#include "platform/host/wide_path_win.h"
#include "platform/host/write_whole_win.h"

namespace {

// CreateDirectoryW refuses a folder path that leaves no room within MAX_PATH for an 8.3 name
// (12 characters) to be joined to it; a full path shorter than that works with every call
// without the long form.
constexpr std::size_t kClassicPathRoom = MAX_PATH - 12;

bool HasPrefix(std::wstring_view path, std::wstring_view prefix) {
  return path.substr(0, prefix.size()) == prefix;
}

// A path that names its drive and folders itself ("X:\...", "\\server\share\..."), so that its
// length is its full length.
bool IsFull(std::wstring_view path) {
  return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') || HasPrefix(path, L"\\\\");
}

}  // namespace

std::wstring WidePath(const std::string& path) {
  std::u16string units = Utf16FromBytes(path.empty() ? "." : path);
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  if (HasPrefix(wide, L"\\\\?\\") || HasPrefix(wide, L"\\\\.\\")) return wide;
  if (wide.size() < kClassicPathRoom && IsFull(wide)) return wide;
  // A relative name counts at the length it has under the current folder.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.size() < kClassicPathRoom) return wide;
  if (HasPrefix(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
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

// A file with the system bit is a system file, which never opens, as a device or a FIFO on a
// POSIX host. On a folder the read-only and system bits are the marks of a customised one
// (Explorer sets one of them beside a desktop.ini; Windows honours neither there), so a folder
// is only a folder, hidden or not.
constexpr DWORD kSystemFile = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

void Fill(DWORD attr, int64_t size, HostEntry* entry) {
  entry->exists = true;
  entry->folder = attr & FILE_ATTRIBUTE_DIRECTORY;
  entry->system = !entry->folder && (attr & kSystemFile);
  entry->opensAsFile = !entry->folder && !entry->system;
  entry->readOnly = !entry->folder && (attr & FILE_ATTRIBUTE_READONLY);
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
  if (attr & kSystemFile) return HostKind::kSystem;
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
  } else if (mode == HostOpenMode::kReadWrite || mode == HostOpenMode::kAppend) {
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
  // Only a file on a disk: a device, a pipe, a system file or a link that was to be refused is
  // closed again.
  bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
               !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kSystemFile)) &&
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

namespace {

// The attributes a replaced file hands on. The archive bit is left as the new bytes set it,
// so that a backup takes them; read-only and system files are never replaced.
constexpr DWORD kHandedOn = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// What a new file cannot be given after it was written: such a target is written in place.
constexpr DWORD kNotHandedOn = FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;
// The bits that SetFileAttributesW sets.
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Copies into *own the entries of `dacl` that are the file's own, not handed down by its
// folder; *none when it has none. False when the list cannot be read.
bool OwnEntries(PACL dacl, std::string* own, bool* none) {
  ACL_SIZE_INFORMATION size{};
  if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return false;
  own->assign(size.AclBytesInUse, '\0');
  PACL list = reinterpret_cast<PACL>(own->data());
  if (!InitializeAcl(list, size.AclBytesInUse, ACL_REVISION_DS)) return false;
  *none = true;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return false;
    auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceFlags & INHERITED_ACE) continue;
    if (!AddAce(list, ACL_REVISION_DS, MAXDWORD, ace, header->AceSize)) return false;
    *none = false;
  }
  return true;
}

// The DACL of `path`, into *sd (LocalFree it); false when it cannot be read.
bool DaclOf(const std::wstring& path, HANDLE h, PACL* dacl, SECURITY_DESCRIPTOR_CONTROL* control,
            PSECURITY_DESCRIPTOR* sd) {
  *sd = nullptr;
  DWORD err = h ? GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr, sd)
                : GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, dacl, nullptr, sd);
  DWORD revision = 0;
  return err == ERROR_SUCCESS && GetSecurityDescriptorControl(*sd, control, &revision);
}

bool SameAcl(PACL a, PACL b) {
  if (!a || !b) return a == b;
  ACL_SIZE_INFORMATION sa{}, sb{};
  return GetAclInformation(a, &sa, sizeof sa, AclSizeInformation) &&
         GetAclInformation(b, &sb, sizeof sb, AclSizeInformation) &&
         sa.AclBytesInUse == sb.AclBytesInUse && std::memcmp(a, b, sa.AclBytesInUse) == 0;
}

// Gives the file `fresh` the DACL of `old`: its own entries and whether it is protected, with
// the folder's inherited ones computed anew, as for a file made there (which `fresh` is: a
// DACL of inherited entries alone, or one like its own, is there already).
bool HandOnDacl(HANDLE old, const std::wstring& fresh) {
  PACL dacl = nullptr, now = nullptr;
  SECURITY_DESCRIPTOR_CONTROL control = 0, nowControl = 0;
  PSECURITY_DESCRIPTOR sd = nullptr, nowSd = nullptr;
  bool ok =
      DaclOf({}, old, &dacl, &control, &sd) && DaclOf(fresh, nullptr, &now, &nowControl, &nowSd);
  bool same =
      ok && (control & SE_DACL_PROTECTED) == (nowControl & SE_DACL_PROTECTED) && SameAcl(dacl, now);
  if (ok && !same) {
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    bool none = false;
    std::string own;
    PACL given = dacl;  // a missing DACL (everyone may do anything) stays missing
    if (control & SE_DACL_PROTECTED) {
      what |= PROTECTED_DACL_SECURITY_INFORMATION;
    } else if (dacl) {
      what |= UNPROTECTED_DACL_SECURITY_INFORMATION;
      ok = OwnEntries(dacl, &own, &none);
      given = reinterpret_cast<PACL>(own.data());
    }
    if (ok && !none)
      ok = SetNamedSecurityInfoW(const_cast<wchar_t*>(fresh.c_str()), SE_FILE_OBJECT, what, nullptr,
                                 nullptr, given, nullptr) == ERROR_SUCCESS;
  }
  if (sd) LocalFree(sd);
  if (nowSd) LocalFree(nowSd);
  return ok;
}

// Copies the named stream `stream` (":name:$DATA") of `from` to `to`.
bool CopyStream(const std::wstring& from, const std::wstring& to, const wchar_t* stream) {
  HANDLE in = CreateFileW((from + stream).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileW((to + stream).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = out != INVALID_HANDLE_VALUE;
  char buffer[16384];
  for (DWORD n = 0; ok;) {
    ok = ReadFile(in, buffer, sizeof buffer, &n, nullptr);
    if (!ok || n == 0) break;
    ok = WriteWhole(out, std::string_view(buffer, n));
  }
  if (out != INVALID_HANDLE_VALUE) ok = CloseHandle(out) && ok;
  CloseHandle(in);
  return ok;
}

// Gives `fresh` the named streams of `old`; a volume without streams has none to give.
bool HandOnStreams(const std::wstring& old, const std::wstring& fresh) {
  WIN32_FIND_STREAM_DATA data;
  HANDLE find = FindFirstStreamW(old.c_str(), FindStreamInfoStandard, &data, 0);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_HANDLE_EOF;
  bool ok = true;
  do {
    if (std::wstring_view(data.cStreamName) != L"::$DATA")
      ok = CopyStream(old, fresh, data.cStreamName);
  } while (ok && FindNextStreamW(find, &data));
  ok = ok && GetLastError() == ERROR_HANDLE_EOF;
  FindClose(find);
  return ok;
}

// Gives the new file `fresh` what a replaced file `old` keeps on Windows: its hidden and
// not-indexed bits, its creation time, its DACL and its named streams (ReplaceFileW's list less
// what only the volume sets; ReplaceFileW itself may leave neither file under the name when its
// last step fails). False when any of it cannot be given.
bool HandOn(const std::wstring& old, const std::wstring& fresh) {
  HANDLE from = CreateFileW(old.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  HANDLE to = CreateFileW(fresh.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll,
                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  FILE_BASIC_INFO was, is;
  bool ok = to != INVALID_HANDLE_VALUE &&
            GetFileInformationByHandleEx(from, FileBasicInfo, &was, sizeof was) &&
            GetFileInformationByHandleEx(to, FileBasicInfo, &is, sizeof is) &&
            (was.FileAttributes & kNotHandedOn) == (is.FileAttributes & kNotHandedOn);
  if (ok) {
    FILE_BASIC_INFO set{};  // times of 0 stay as they are
    set.CreationTime = was.CreationTime;
    set.FileAttributes =
        ((is.FileAttributes & ~kHandedOn) | (was.FileAttributes & kHandedOn)) & kSettable;
    if (set.FileAttributes == 0) set.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    bool same =
        set.CreationTime.QuadPart == is.CreationTime.QuadPart &&
        set.FileAttributes == (is.FileAttributes ? is.FileAttributes : FILE_ATTRIBUTE_NORMAL);
    ok = same || SetFileInformationByHandle(to, FileBasicInfo, &set, sizeof set);
  }
  if (to != INVALID_HANDLE_VALUE) CloseHandle(to);
  ok = ok && HandOnDacl(from, fresh);
  CloseHandle(from);
  return ok && HandOnStreams(old, fresh);
}

}  // namespace

int HostReplace(const std::string& from, const std::string& to) {
  std::wstring wideFrom = WidePath(from), wideTo = WidePath(to);
  if (GetFileAttributesW(wideTo.c_str()) != INVALID_FILE_ATTRIBUTES && !HandOn(wideTo, wideFrom))
    return kDosAccessDenied;
  // One rename: the name holds the old file or the new one at every moment.
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING)) return kDosOk;
  return LastError(kDosAccessDenied);
}

int HostCreateFresh(const std::string& path, const HostEntry*, HostFile* file) {
  // The new file takes the folder's inherited permissions; HostReplace hands on those of a
  // file it replaces.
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
  // Into a folder the run only adds files: a file it replaces or erases asks its own DELETE
  // right, which "Modify" grants, and not the folder's FILE_DELETE_CHILD, which it does not.
  if (what & kHostMayWrite) access |= folder ? FILE_ADD_FILE : FILE_WRITE_DATA;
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
