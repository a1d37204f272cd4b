#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/host_path.h"
#include "platform/link_rule.h"
#include "platform/write_whole.h"

namespace {

int AttributesOf(std::string_view name, const struct stat& st) {
  int attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= kAttrDirectory;
  else if (!S_ISREG(st.st_mode))
    attr |= kAttrSystem;
  if (!name.empty() && name[0] == '.' && !IsDotName(name)) attr |= kAttrHidden;
  if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  return attr;
}

bool MaskAdmits(int attr, int mask) {
  return (attr & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

// Only regular files open: a device, FIFO or socket is a system entry, and no read of a
// regular file goes on for ever.
bool OpensAsFile(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

// The attributes a directory entry's type tells without a stat; -1 when it does not tell
// (a link, a host that does not say).
int AttributesOfType(std::string_view name, unsigned char type) {
  int hidden = !name.empty() && name[0] == '.' ? kAttrHidden : 0;
  switch (type) {
    case DT_REG:
      return hidden;
    case DT_DIR:
      return hidden | kAttrDirectory;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      return hidden | kAttrSystem;
    default:
      return -1;
  }
}

// Finds an existing entry that may be opened as a file, for writing when `write` is set.
int FindFile(std::string_view name, bool write, HostLookup* found) {
  if (int err = ResolveName(name, found)) return err;
  // Reading needs only the type: the open checks the entry again.
  if (write) {
    if (int err = StatFound(found)) return err;
  }
  if (!found->exists) return kDosFileNotFound;
  if (!OpensAsFile(found->st)) return kDosAccessDenied;
  // Checked here since the host lets root write to anything.
  if (write && !(found->st.st_mode & S_IWUSR)) return kDosAccessDenied;
  return kDosOk;
}

// Opens an existing file without ever waiting: a FIFO or device that took the name since the
// lookup is refused afterwards. O_NONBLOCK stays, as it means nothing to a regular file.
int OpenHost(const std::string& path, int flags, int* fd, struct stat* st) {
  int opened = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  if (fstat(opened, st) != 0 || !OpensAsFile(*st)) {
    close(opened);
    return kDosAccessDenied;
  }
  *fd = opened;
  return kDosOk;
}

void StartText(TextFile* f, int fd, bool writing) {
  f->fd = fd;
  f->writing = writing;
  f->atEnd = false;
  f->error = 0;
  f->start = 0;
  f->fill = 0;
}

// The next byte without taking it; -1 at the end of the file (physical or 0x1A) or on a failed
// read, which sets *err.
int PeekByte(TextFile* f, int* err) {
  if (f->atEnd) return -1;
  if (f->start == f->fill) {
    ssize_t n;
    do n = read(f->fd, f->buffer, kFileBufferSize);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      *err = DosErrorFromErrno(errno, kDosAccessDenied);
      return -1;
    }
    f->start = 0;
    f->fill = static_cast<int>(n);
    if (n == 0) {
      f->atEnd = true;
      return -1;
    }
  }
  unsigned char c = static_cast<unsigned char>(f->buffer[f->start]);
  if (c == 0x1A) {
    f->atEnd = true;
    return -1;
  }
  return c;
}

int FlushText(TextFile* f) {
  std::string_view pending(f->buffer, static_cast<std::size_t>(f->fill));
  f->fill = 0;
  errno = 0;
  if (WriteWhole(f->fd, pending)) return kDosOk;
  return errno ? DosErrorFromErrno(errno, kDosWriteFailed) : kDosWriteFailed;
}

bool OpenForReading(const TextFile* f) {
  return f->fd >= 0 && !f->writing;
}
bool OpenForWriting(const TextFile* f) {
  return f->fd >= 0 && f->writing;
}

// Cuts the file at the first 0x1A within its last 128 bytes, as DOS appending does.
int CutEndOfFileMark(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return kDosOk;
  char tail[128];
  off_t from = std::max<off_t>(0, st.st_size - static_cast<off_t>(sizeof tail));
  ssize_t n = pread(fd, tail, static_cast<size_t>(st.st_size - from), from);
  if (n < 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  const void* mark = std::memchr(tail, 0x1A, static_cast<size_t>(n));
  if (mark && ftruncate(fd, from + (static_cast<const char*>(mark) - tail)) != 0)
    return DosErrorFromErrno(errno, kDosWriteFailed);
  return kDosOk;
}

int OpenToRead(std::string_view name, int* fd, struct stat* st) {
  static HostLookup found;  // its room is kept from call to call
  if (int err = FindFile(name, false, &found)) return err;
  return OpenHost(found.path, O_RDONLY, fd, st);
}

// Creates `name` anew or empties the file found for it; `again` is set when a file appeared
// under the name since its folder was listed, so that the caller looks once more.
int CreateOrEmpty(std::string_view name, int* fd, bool* again) {
  *again = false;
  static HostLookup found;  // its room is kept from call to call
  if (int err = ResolveName(name, &found)) return err;
  if (!found.exists) {
    if (found.name.empty() || HasWildcard(found.name)) return kDosPathNotFound;
    // O_EXCL: a dangling link is not found, so nothing may be created through it either.
    HostPathChanged(found.path);
    int opened =
        open(found.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (opened < 0) {
      int err = errno;
      *again = err == EEXIST;
      if (*again) DirCacheForget(found.folder);
      return DosErrorFromErrno(err, kDosAccessDenied);
    }
    DirCacheAdded(found.folder, found.name, DT_REG);
    *fd = opened;
    return kDosOk;
  }
  if (int err = StatFound(&found)) return err;
  if (!found.exists) {
    // Gone since its folder was listed: looked up once more.
    *again = true;
    return kDosFileNotFound;
  }
  if (!OpensAsFile(found.st) || !(found.st.st_mode & S_IWUSR)) return kDosAccessDenied;
  // A new name needs no such check: O_EXCL refuses any link.
  int noFollow = 0;
  if (int err = CheckLinkForWriting(found.path, &noFollow)) return err;
  HostPathChanged(found.path);
  struct stat st;
  return OpenHost(found.path, O_WRONLY | O_TRUNC | noFollow, fd, &st);
}

}  // namespace

int FindFirst(std::string_view pattern, int mask, std::string* name) {
  if (!HasWildcard(pattern)) {
    // One name: a lookup, which costs a single stat when it is spelt as the host has it.
    static HostLookup found;  // its room is kept from call to call
    if (int err = ResolveName(pattern, &found)) return err;
    if (found.name.empty() || IsDotName(found.name)) return kDosFileNotFound;
    if (!found.exists || !MaskAdmits(AttributesOf(found.name, found.st), mask))
      return kDosFileNotFound;
    *name = found.name;
    return kDosOk;
  }
  static std::string folder;  // its room is kept from search to search
  std::string_view last;
  if (int err = ResolveFolderOf(pattern, &folder, &last)) return err;
  if (last.empty() || IsDotName(last)) return kDosFileNotFound;
  // The same search again (the marker loop asks each question twice, and again after each
  // erase) resumes where the last one matched: nothing before that place matched then, and
  // the program's own changes add names only at the end.
  static std::string lastPattern;
  static int lastMask = -1;
  static DirWalk walk;  // its folder is the one searched last
  if (lastMask != mask || walk.folder != folder || lastPattern != last) {
    walk.folder = folder;
    walk.next = 0;
    walk.listing = 0;
  }
  lastPattern = last;
  lastMask = mask;
  static DirEntry entry;  // its room is kept from search to search
  for (bool more = true;;) {
    if (int err = DirWalkNextMatch(&walk, last, &entry, &more)) {
      lastMask = -1;
      return err;
    }
    if (!more) return kDosFileNotFound;
    std::string_view entryName = entry.name;
    int attr = AttributesOfType(entryName, entry.type);
    struct stat st;
    if (attr < 0) {
      if (stat(HostJoin(folder, entryName).c_str(), &st) != 0) continue;
      attr = AttributesOf(entryName, st);
    }
    if (!MaskAdmits(attr, mask)) continue;
    --walk.next;  // at the match itself
    name->assign(entryName);
    return kDosOk;
  }
}

int FileAttributes(std::string_view name) {
  static HostLookup found;  // its room is kept from call to call
  if (ResolveName(name, &found) != kDosOk || StatFound(&found) != kDosOk || !found.exists)
    return -1;
  return AttributesOf(found.name, found.st);
}

int TextOpenRead(TextFile* f, std::string_view name) {
  int fd = -1;
  struct stat st;
  if (int err = OpenToRead(name, &fd, &st)) return err;
  StartText(f, fd, false);
  return kDosOk;
}

int TextCreate(TextFile* f, std::string_view name) {
  IgnoreFileSizeSignal();
  int fd = -1;
  bool again = false;
  int err = CreateOrEmpty(name, &fd, &again);
  if (again) err = CreateOrEmpty(name, &fd, &again);
  if (err) return err;
  StartText(f, fd, true);
  return kDosOk;
}

int TextAppend(TextFile* f, std::string_view name) {
  IgnoreFileSizeSignal();
  static HostLookup found;  // its room is kept from call to call
  if (int err = FindFile(name, true, &found)) return err;
  int noFollow = 0;
  if (int err = CheckLinkForWriting(found.path, &noFollow)) return err;
  int fd = -1;
  struct stat st;
  HostPathChanged(found.path);
  if (int err = OpenHost(found.path, O_RDWR | noFollow, &fd, &st)) return err;
  int err = CutEndOfFileMark(fd);
  if (!err && lseek(fd, 0, SEEK_END) < 0) err = DosErrorFromErrno(errno, kDosAccessDenied);
  if (err) {
    close(fd);
    return err;
  }
  StartText(f, fd, true);
  return kDosOk;
}

int TextEof(TextFile* f, bool* eof) {
  if (!OpenForReading(f)) return kDosFileNotOpen;
  int err = kDosOk;
  *eof = PeekByte(f, &err) < 0;
  return err;
}

int TextReadLine(TextFile* f, char* buf, int max, int* length) {
  *length = 0;
  if (!OpenForReading(f)) return kDosFileNotOpen;
  int err = kDosOk;
  int kept = 0;
  for (;;) {
    int c = PeekByte(f, &err);
    if (c < 0) break;
    ++f->start;
    if (c == '\n') break;
    if (c == '\r') {
      if (PeekByte(f, &err) == '\n') ++f->start;
      break;
    }
    if (kept < max) buf[kept++] = static_cast<char>(c);
  }
  *length = kept;
  return err;
}

int TextWrite(TextFile* f, std::string_view s) {
  if (!OpenForWriting(f)) return kDosFileNotOpen;
  while (!s.empty()) {
    if (f->fill == kFileBufferSize) {
      if (int err = FlushText(f)) return err;
    }
    std::size_t n = std::min(s.size(), static_cast<std::size_t>(kFileBufferSize - f->fill));
    std::memcpy(f->buffer + f->fill, s.data(), n);
    f->fill += static_cast<int>(n);
    s.remove_prefix(n);
  }
  return kDosOk;
}

int TextWriteLn(TextFile* f, std::string_view s) {
  if (int err = TextWrite(f, s)) return err;
  return TextWrite(f, "\r\n");
}

int TextClose(TextFile* f) {
  if (f->fd < 0) return kDosFileNotOpen;
  int err = f->writing ? FlushText(f) : kDosOk;
  if (close(f->fd) != 0 && f->writing && !err) err = DosErrorFromErrno(errno, kDosWriteFailed);
  StartText(f, -1, false);
  return err;
}

int RecordOpenRead(RecordFile* f, std::string_view name, int recordSize) {
  if (recordSize <= 0) return kDosAccessDenied;
  int fd = -1;
  struct stat st;
  if (int err = OpenToRead(name, &fd, &st)) return err;
  f->fd = fd;
  f->recordSize = recordSize;
  f->position = 0;
  f->size = static_cast<int64_t>(st.st_size);
  return kDosOk;
}

int RecordRead(RecordFile* f, void* record) {
  if (f->fd < 0) return kDosFileNotOpen;
  char* into = static_cast<char*>(record);
  off_t at = static_cast<off_t>(f->position) * f->recordSize;
  int got = 0;
  while (got < f->recordSize) {
    ssize_t n = pread(f->fd, into + got, static_cast<size_t>(f->recordSize - got), at + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, kDosReadPastEnd);
    if (n == 0) return kDosReadPastEnd;
    got += static_cast<int>(n);
  }
  ++f->position;
  return kDosOk;
}

int RecordCount(RecordFile* f, int32_t* count) {
  if (f->fd < 0) return kDosFileNotOpen;
  int64_t records = f->size / f->recordSize;
  *count = static_cast<int32_t>(std::min<int64_t>(records, INT32_MAX));
  return kDosOk;
}

int RecordClose(RecordFile* f) {
  if (f->fd < 0) return kDosFileNotOpen;
  close(f->fd);
  f->fd = -1;
  return kDosOk;
}

int FileErase(std::string_view name) {
  static HostLookup found;  // its room is kept from call to call
  if (int err = ResolveName(name, &found)) return err;
  if (int err = StatFound(&found)) return err;
  if (!found.exists) return kDosFileNotFound;
  if (S_ISDIR(found.st.st_mode) || !(found.st.st_mode & S_IWUSR)) return kDosAccessDenied;
  HostPathChanged(found.path);
  if (unlink(found.path.c_str()) != 0) {
    int err = errno;
    // Gone since it was listed: the listing is read afresh at its next use.
    if (err == ENOENT) DirCacheForget(found.folder);
    return DosErrorFromErrno(err, kDosAccessDenied);
  }
  DirCacheRemoved(found.folder, found.name);
  return kDosOk;
}

int HostPathOf(std::string_view name, std::string* hostPath) {
  static HostLookup found;  // its room is kept from call to call
  if (int err = ResolveName(name, &found)) return err;
  if (found.name.empty()) return kDosFileNotFound;
  *hostPath = found.path;
  return kDosOk;
}
