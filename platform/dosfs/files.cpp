// The file operations with DOS semantics over the resolver and the host file layer.
#include "platform/dosfs/files.h"

#include <algorithm>
#include <cstring>

#include "platform/core/dos_error.h"
#include "platform/core/signals.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/link_rule.h"
#include "platform/dosfs/lookup_state.h"
#include "platform/host/host_fs.h"

namespace {

bool MaskAdmits(int attr, int mask) {
  return (attr & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

// The attributes a listing's kind tells without a look at the entry; -1 when it does not tell
// (a link, a host that does not say).
int AttributesOfKind(std::string_view name, HostKind kind) {
  int hidden = !name.empty() && name[0] == '.' ? kAttrHidden : 0;
  switch (kind) {
    case HostKind::kFile:
      return hidden;
    case HostKind::kFolder:
      return hidden | kAttrDirectory;
    case HostKind::kSystem:
      return hidden | kAttrSystem;
    default:
      return -1;
  }
}

// Finds an existing entry that may be opened as a file, for writing when `write` is set.
int FindFile(FileName name, bool write, HostLookup* found) {
  if (int err = ResolveName(name, found)) return err;
  // Reading needs only the kind: the open checks the entry again.
  if (write) {
    if (int err = StatFound(found)) return err;
  }
  if (!found->exists) return kDosFileNotFound;
  if (write) return EntryWriteError(found->entry);
  // Only plain files open: a device, FIFO or socket is a system entry.
  return found->entry.opensAsFile ? kDosOk : kDosAccessDenied;
}

// The next byte without taking it; -1 at the end of the file (physical, 0x1A or the size it
// had when opened) or on a failed read, which sets *err.
int PeekByte(TextFile* f, int* err) {
  if (f->atEnd) return -1;
  if (f->start == f->fill) {
    // A stop asked for by a signal comes between blocks, however long the file: the read ends
    // here as a failed one, and the I/O check after it halts on the signal (process.h).
    if (SignalsPending()) {
      *err = kDosReadPastEnd;
      return -1;
    }
    int n = 0;
    int want = static_cast<int>(std::min<int64_t>(kFileBufferSize, f->left));
    if (want > 0 && HostRead(f->fd, f->buffer, want, &n) != kDosOk) {
      *err = kDosReadPastEnd;
      return -1;
    }
    f->start = 0;
    f->fill = n;
    f->left -= n;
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
  return HostWrite(f->fd, pending);
}

bool OpenForReading(const TextFile* f) {
  return f->fd != kNoHostFile && !f->writing;
}
bool OpenForWriting(const TextFile* f) {
  return f->fd != kNoHostFile && f->writing;
}

// Cuts the file of `size` bytes at the first 0x1A within its last 128 bytes, as DOS appending
// does.
int CutEndOfFileMark(HostFile fd, int64_t size) {
  if (size == 0) return kDosOk;
  char tail[128];
  int64_t from = std::max<int64_t>(0, size - static_cast<int64_t>(sizeof tail));
  int n = 0;
  if (HostReadAt(fd, from, tail, static_cast<int>(size - from), &n) != kDosOk)
    return kDosReadPastEnd;
  const void* mark = std::memchr(tail, 0x1A, static_cast<size_t>(n));
  if (mark) return HostTruncate(fd, from + (static_cast<const char*>(mark) - tail));
  return kDosOk;
}

int OpenToRead(FileName name, HostFile* fd, HostEntry* opened) {
  HostLookup found;
  if (int err = FindFile(name, false, &found)) return err;
  return HostOpen(found.path, HostOpenMode::kRead, fd, opened);
}

}  // namespace

int NewFileNameError(std::string_view lastName) {
  return lastName.empty() || HasWildcard(lastName) ? kDosPathNotFound : kDosOk;
}

namespace {

// Creates the name that `found` resolved anew, or empties the file found for it; `again` is set
// when a file appeared under the name since its folder was listed, so that the caller looks
// once more.
int CreateOrEmpty(HostLookup* lookup, HostFile* fd, bool* again) {
  *again = false;
  HostLookup& found = *lookup;
  if (!found.exists) {
    if (int err = NewFileNameError(found.name)) return err;
    // O_EXCL: a dangling link is not found, so nothing may be created through it either.
    HostPathChanged(found.path);
    if (int err = HostOpen(found.path, HostOpenMode::kCreateNew, fd)) {
      *again = err == kDosFileExists;
      if (!*again) return err;
      DirCacheForget(found.folder);
      return kDosAccessDenied;
    }
    DirCacheAdded(found.folder, found.name, HostKind::kFile);
    return kDosOk;
  }
  if (int err = StatFound(&found)) return err;
  if (!found.exists) {
    // Gone since its folder was listed: looked up once more.
    *again = true;
    return kDosFileNotFound;
  }
  if (int err = EntryWriteError(found.entry)) return err;
  // A new name needs no such check: a create of a new file refuses any link.
  bool refuseLink = false;
  if (int err = CheckLinkForWriting(found.path, &refuseLink)) return err;
  HostPathChanged(found.path);
  return HostOpen(found.path, HostOpenMode::kTruncate, fd, nullptr, refuseLink);
}

}  // namespace

int EntryWriteError(const HostEntry& e) {
  // Checked here since the host lets root write to anything.
  return !e.opensAsFile || e.readOnly ? kDosAccessDenied : kDosOk;
}

int EntryEraseError(const HostEntry& e) {
  return e.folder || e.readOnly ? kDosAccessDenied : kDosOk;
}

int DosAttributesOf(std::string_view name, const HostEntry& e) {
  int attr = 0;
  if (e.folder)
    attr |= kAttrDirectory;
  else if (e.system)
    attr |= kAttrSystem;
  if (e.hidden || (!name.empty() && name[0] == '.' && !IsDotName(name))) attr |= kAttrHidden;
  if (e.readOnly) attr |= kAttrReadOnly;
  return attr;
}

void TextStart(TextFile* f, HostFile fd, bool writing, int64_t size) {
  f->fd = fd;
  f->writing = writing;
  f->left = writing ? 0 : size;
  f->atEnd = false;
  f->error = 0;
  f->start = 0;
  f->fill = 0;
}

int FindFirst(FileName patternName, int mask, std::string* name) {
  std::string_view pattern = patternName.text;
  if (!HasWildcard(pattern)) {
    // One name: a lookup, which costs a single stat when it is spelt as the host has it.
    HostLookup found;
    if (int err = ResolveName(patternName, &found)) return err;
    if (found.name.empty() || IsDotName(found.name)) return kDosFileNotFound;
    if (!found.exists || !MaskAdmits(DosAttributesOf(found.name, found.entry), mask))
      return kDosFileNotFound;
    *name = found.name;
    return kDosOk;
  }
  std::string folder;
  std::string_view last;
  if (int err = ResolveFolderOf(patternName, &folder, &last)) return err;
  if (last.empty() || IsDotName(last)) return kDosFileNotFound;
  // The same search again (the marker loop asks each question twice, and again after each
  // erase) resumes where the last one matched: nothing before that place matched then, and
  // the program's own changes add names only at the end.
  SearchPlace& place = lookups.search;
  DirWalk& walk = place.walk;
  if (place.mask != mask || walk.folder != folder || place.pattern != last) {
    walk.folder = folder;
    walk.next = 0;
    walk.listing = 0;
  }
  place.pattern = last;
  place.mask = mask;
  DirEntry entry;
  for (bool more = true;;) {
    if (int err = DirWalkNextMatch(&walk, last, &entry, &more)) {
      place.mask = -1;
      return err;
    }
    if (!more) return kDosFileNotFound;
    std::string_view entryName = entry.name;
    int attr = AttributesOfKind(entryName, entry.kind);
    if (attr < 0) {
      HostEntry e;
      if (HostStat(HostJoin(folder, entryName), &e) != kDosOk || !e.exists) continue;
      attr = DosAttributesOf(entryName, e);
    }
    if (!MaskAdmits(attr, mask)) continue;
    --walk.next;  // at the match itself
    name->assign(entryName);
    return kDosOk;
  }
}

int FileAttributes(FileName name) {
  HostLookup found;
  if (ResolveName(name, &found) != kDosOk || StatFound(&found) != kDosOk || !found.exists)
    return -1;
  return DosAttributesOf(found.name, found.entry);
}

int TextOpenRead(TextFile* f, FileName name) {
  HostFile fd = kNoHostFile;
  HostEntry opened;
  if (int err = OpenToRead(name, &fd, &opened)) return err;
  TextStart(f, fd, false, opened.size);
  return kDosOk;
}

int TextCreate(TextFile* f, FileName name) {
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  return TextCreateFound(f, name, &found);
}

int TextCreateFound(TextFile* f, FileName name, HostLookup* found) {
  HostFile fd = kNoHostFile;
  bool again = false;
  int err = CreateOrEmpty(found, &fd, &again);
  if (again) {
    err = ResolveName(name, found);
    if (!err) err = CreateOrEmpty(found, &fd, &again);
  }
  if (err) return err;
  TextStart(f, fd, true);
  return kDosOk;
}

int TextAppend(TextFile* f, FileName name) {
  HostLookup found;
  if (int err = FindFile(name, true, &found)) return err;
  bool refuseLink = false;
  if (int err = CheckLinkForWriting(found.path, &refuseLink)) return err;
  HostFile fd = kNoHostFile;
  HostEntry opened;
  HostPathChanged(found.path);
  if (int err = HostOpen(found.path, HostOpenMode::kReadWrite, &fd, &opened, refuseLink))
    return err;
  int err = CutEndOfFileMark(fd, opened.size);
  if (!err) err = HostSeekEnd(fd);
  if (err) {
    (void)HostClose(fd);  // nothing written yet; the failure above is the one told
    return err;
  }
  TextStart(f, fd, true);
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
  if (f->fd == kNoHostFile) return kDosFileNotOpen;
  int err = f->writing ? FlushText(f) : kDosOk;
  int closed = HostClose(f->fd);
  if (closed && f->writing && !err) err = closed;
  TextStart(f, kNoHostFile, false);
  return err;
}

int RecordOpenRead(RecordFile* f, FileName name, int recordSize) {
  if (recordSize <= 0) return kDosAccessDenied;
  HostFile fd = kNoHostFile;
  HostEntry opened;
  if (int err = OpenToRead(name, &fd, &opened)) return err;
  f->fd = fd;
  f->recordSize = recordSize;
  f->position = 0;
  f->size = opened.size;
  return kDosOk;
}

int RecordRead(RecordFile* f, void* record) {
  if (f->fd == kNoHostFile) return kDosFileNotOpen;
  char* into = static_cast<char*>(record);
  int64_t at = f->position * f->recordSize;
  if (at + f->recordSize > f->size) return kDosReadPastEnd;
  int got = 0;
  while (got < f->recordSize) {
    int n = 0;
    if (HostReadAt(f->fd, at + got, into + got, f->recordSize - got, &n) != kDosOk || n == 0)
      return kDosReadPastEnd;
    got += n;
  }
  ++f->position;
  return kDosOk;
}

int RecordCount(RecordFile* f, int32_t* count) {
  if (f->fd == kNoHostFile) return kDosFileNotOpen;
  int64_t records = f->size / f->recordSize;
  *count = static_cast<int32_t>(std::min<int64_t>(records, INT32_MAX));
  return kDosOk;
}

int RecordClose(RecordFile* f) {
  if (f->fd == kNoHostFile) return kDosFileNotOpen;
  (void)HostClose(f->fd);  // only read: a failed close loses nothing
  f->fd = kNoHostFile;
  return kDosOk;
}

int FileErase(FileName name) {
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  if (int err = StatFound(&found)) return err;
  if (!found.exists) return kDosFileNotFound;
  if (int err = EntryEraseError(found.entry)) return err;
  HostPathChanged(found.path);
  if (int err = HostErase(found.path)) {
    // Gone since it was listed: the listing is read afresh at its next use.
    if (err == kDosFileNotFound) DirCacheForget(found.folder);
    return err;
  }
  DirCacheRemoved(found.folder, found.name);
  return kDosOk;
}
