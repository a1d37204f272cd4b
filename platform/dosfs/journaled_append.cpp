// Appends made whole or not at all: the lock, the journal and its completion, the header check.
#include "platform/dosfs/journaled_append.h"

#include <cstdio>

#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/link_rule.h"
#include "platform/host/file_lock.h"
#include "platform/host/free_space.h"
#include "platform/host/same_file.h"

namespace {

constexpr char kJournalMagic[] = "TaBuL-night ";
// An append of the largest board is a few MiB; anything far larger is no journal of ours.
constexpr int64_t kLongestJournal = int64_t{256} << 20;
// "end " and sixteen hex digits of the checksum, then LF.
constexpr std::size_t kTrailerLength = 21;

uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Trailer(std::string_view body) {
  char text[32];
  std::snprintf(text, sizeof text, "end %016llx\n",
                static_cast<unsigned long long>(Checksum(body)));
  return text;
}

bool ReadCount(std::string_view s, int64_t* value) {
  if (s.empty() || s.size() > 18) return false;
  *value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

// The length and the append of a whole journal; false for one cut short or not ours.
bool ParseJournal(std::string_view j, int64_t* length, std::string_view* append) {
  const std::size_t lf = j.find('\n');
  const std::size_t magic = sizeof kJournalMagic - 1;
  if (lf == std::string_view::npos || j.compare(0, magic, kJournalMagic) != 0) return false;
  const std::string_view counts = j.substr(magic, lf - magic);
  const std::size_t space = counts.find(' ');
  int64_t bytes = 0;
  if (space == std::string_view::npos || !ReadCount(counts.substr(0, space), length) ||
      !ReadCount(counts.substr(space + 1), &bytes))
    return false;
  const std::size_t body = lf + 1 + static_cast<std::size_t>(bytes);
  if (static_cast<int64_t>(j.size() - lf - 1) < bytes || j.size() != body + kTrailerLength)
    return false;
  if (j.substr(body) != Trailer(j.substr(0, body))) return false;
  *append = j.substr(lf + 1, static_cast<std::size_t>(bytes));
  return true;
}

// The journal at host path `path`; *present false when there is none (or none that opens).
void ReadJournal(const std::string& path, std::string* bytes, bool* present) {
  *present = false;
  bytes->clear();
  BlockSource source;
  if (OpenHostBlockSource(path, kNoLockWait, true, &source) != kDosOk) return;
  *present = true;
  if (source.size > kLongestJournal) {
    CloseBlockSource(&source);
    return;
  }
  bytes->resize(static_cast<std::size_t>(source.size));
  int got = 0;
  if (ReadBlock(source, 0, bytes->data(), static_cast<int>(bytes->size()), &got) != kDosOk) got = 0;
  bytes->resize(static_cast<std::size_t>(got));
  CloseBlockSource(&source);
}

void EraseJournal(const std::string& path) {
  HostPathChanged(path);
  (void)HostErase(path);
}

// The UTF-8 byte-order mark an editor may put before the header; kept where it is.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Whether `head`, the first bytes of a file of `size` bytes, starts with the line `header`.
bool StartsWithHeader(std::string_view head, int64_t size, std::string_view header) {
  std::size_t at = head.substr(0, 3) == kUtf8Mark ? 3 : 0;
  if (head.compare(at, header.size(), header) != 0) return false;
  at += header.size();
  const std::string_view rest = head.substr(at);
  const bool ends = static_cast<int64_t>(head.size()) == size;
  return (rest.empty() && ends) || rest.substr(0, 1) == "\n" || rest.substr(0, 2) == "\r\n" ||
         (rest == "\r" && ends);
}

int ReadHead(HostFile fd, int64_t size, std::string* head) {
  head->assign(static_cast<std::size_t>(size < 64 ? size : 64), '\0');
  int got = 0;
  if (int err = HostReadAt(fd, 0, head->data(), static_cast<int>(head->size()), &got)) return err;
  head->resize(static_cast<std::size_t>(got));
  return kDosOk;
}

// The bytes that go before the new lines in the file of `size` bytes open as `fd`: the header
// in an empty one, a line end after a line cut short; 5 for a file that starts otherwise.
int Lead(HostFile fd, int64_t size, std::string_view header, std::string* lead) {
  lead->clear();
  if (size == 0) {
    *lead = std::string(header) + "\n";
    return kDosOk;
  }
  std::string head;
  if (int err = ReadHead(fd, size, &head)) return err;
  if (!StartsWithHeader(head, size, header)) return kDosAccessDenied;
  char last = '\n';
  int got = 0;
  if (int err = HostReadAt(fd, size - 1, &last, 1, &got)) return err;
  if (got == 1 && last != '\n') *lead = "\n";
  return kDosOk;
}

// Writes `append` at the end of `fd` and flushes it; cut back to `size` when that fails.
int WriteAtEnd(HostFile fd, int64_t size, std::string_view append) {
  int err = HostSeekEnd(fd);
  if (!err) err = HostWrite(fd, append);
  if (!err) err = HostSyncFile(fd);
  if (err) (void)HostTruncate(fd, size);
  return err;
}

// Completes the append of a run killed while appending, under the exclusive lock: the file cut
// back to the length its journal names, and the journal's append written again.
int Recover(HostFile fd, const std::string& journal, WholeAppend* how) {
  std::string bytes;
  bool present = false;
  ReadJournal(journal, &bytes, &present);
  if (!present) return kDosOk;
  int64_t length = 0, size = 0;
  std::string_view append;
  if (!ParseJournal(bytes, &length, &append)) {
    EraseJournal(journal);  // cut before the append began
    return kDosOk;
  }
  if (int err = HostFileSize(fd, &size)) return err;
  // Shorter than before that append: cut by hand since, so there is no place to put it back.
  if (size < length) {
    EraseJournal(journal);
    return kDosOk;
  }
  if (int err = HostTruncate(fd, length)) return err;
  // On failure the journal stays, whole, for the next run; readers stop at its length.
  if (int err = WriteAtEnd(fd, length, append)) return err;
  EraseJournal(journal);
  how->recovered = true;
  return kDosOk;
}

// Writes the journal of an append of `append` to a file of `size` bytes and flushes it.
int WriteJournal(const std::string& path, const HostEntry* like, int64_t size,
                 std::string_view append) {
  HostPathChanged(path);
  HostFile fd = kNoHostFile;
  if (int err = HostCreateFresh(path, like, &fd)) return err;
  int err = HostWrite(fd, JournalBytes(size, append));
  if (!err) err = HostSyncFile(fd);
  const int closed = HostClose(fd);
  if (!err) err = closed;
  if (err) EraseJournal(path);
  return err;
}

// Opens the file for the append, making it when it is not there; *created when it made it.
int OpenToAppend(std::string_view name, HostLookup* found, HostFile* fd, bool* created) {
  if (int err = ResolveName(FileName::Whole(name), found)) return err;
  if (int err = StatFound(found)) return err;
  if (!found->exists) {
    if (found->name.empty() || HasWildcard(found->name)) return kDosPathNotFound;
    HostPathChanged(found->path);
    // A new name opens exclusively: nothing is created through a link planted meanwhile.
    const int err = HostOpen(found->path, HostOpenMode::kCreateNew, fd);
    if (err == kDosOk) {
      DirCacheAdded(found->folder, found->name, HostKind::kFile);
      *created = true;
      return kDosOk;
    }
    if (err != kDosFileExists) return err;
    // Another run made it meanwhile: appended to as it is.
    if (int stat = HostStat(found->path, &found->entry)) return stat;
    found->exists = found->entry.exists;
    if (!found->exists) return kDosAccessDenied;
  }
  if (!found->entry.opensAsFile || found->entry.readOnly) return kDosAccessDenied;
  bool refuseLink = false;
  if (int err = CheckLinkForWriting(found->path, &refuseLink)) return err;
  HostPathChanged(found->path);
  return HostOpen(found->path, HostOpenMode::kAppend, fd, nullptr, refuseLink);
}

// The append itself, the file open and locked.
int AppendLocked(const HostLookup& found, HostFile fd, bool created, std::string_view header,
                 std::string_view lines, WholeAppend* how) {
  const std::string journal = found.path + kJournalSuffix;
  if (int err = Recover(fd, journal, how)) return err;
  int64_t size = 0;
  if (int err = HostFileSize(fd, &size)) return err;
  std::string all;
  if (int err = Lead(fd, size, header, &all)) return err;
  all += lines;
  const bool journaled =
      WriteJournal(journal, created ? nullptr : &found.entry, size, all) == kDosOk;
  how->withoutJournal = !journaled;
  if (int err = WriteAtEnd(fd, size, all)) {
    if (journaled) EraseJournal(journal);
    return err;
  }
  if (journaled) EraseJournal(journal);
  return kDosOk;
}

}  // namespace

std::string JournalBytes(int64_t length, std::string_view append) {
  std::string j = kJournalMagic + NumberText(length) + " " +
                  NumberText(static_cast<int64_t>(append.size())) + "\n";
  j += append;
  j += Trailer(j);
  return j;
}

int JournaledAppend(std::string_view name, std::string_view header, std::string_view lines,
                    int lockWait, WholeAppend* how) {
  WholeAppend ignored;
  if (!how) how = &ignored;
  *how = WholeAppend{};
  HostLookup found;
  HostFile fd = kNoHostFile;
  bool created = false;
  if (int err = OpenToAppend(name, &found, &fd, &created)) return err;
  bool unsupported = false;
  int err = HostLockFile(fd, true, lockWait, &unsupported);
  if (!err) err = AppendLocked(found, fd, created, header, lines, how);
  int64_t size = -1;
  // A file this call made and could not fill goes again, as if never begun.
  const bool erase = err && created && HostFileSize(fd, &size) == kDosOk && size == 0;
  HostUnlockFile(fd);
  const int closed = HostClose(fd);
  if (erase) {
    (void)HostErase(found.path);
    DirCacheForget(found.folder);
  }
  return err ? err : closed;
}

int OpenJournaledToRead(std::string_view name, int lockWait, BlockSource* source) {
  HostLookup found;
  if (int err = ResolveName(FileName::Whole(name), &found)) return err;
  if (!found.exists) return kDosFileNotFound;
  if (int err = OpenHostBlockSource(found.path, lockWait, false, source)) return err;
  std::string bytes;
  bool present = false;
  ReadJournal(found.path + kJournalSuffix, &bytes, &present);
  int64_t length = 0;
  std::string_view append;
  if (present && ParseJournal(bytes, &length, &append)) BlockSourceLimit(source, length);
  return kDosOk;
}

FileStart LookAtFileStart(std::string_view name, std::string_view header, std::string* firstLine) {
  firstLine->clear();
  BlockSource source;
  if (OpenBlockSource(name, kNoLockWait, &source) != kDosOk) return FileStart::kUnreadable;
  std::string head(static_cast<std::size_t>(source.size < 64 ? source.size : 64), '\0');
  int got = 0;
  const int err = ReadBlock(source, 0, head.data(), static_cast<int>(head.size()), &got);
  const int64_t size = source.size;
  CloseBlockSource(&source);
  if (err) return FileStart::kUnreadable;
  head.resize(static_cast<std::size_t>(got));
  if (size == 0) return FileStart::kEmpty;
  if (StartsWithHeader(head, size, header)) return FileStart::kHeader;
  *firstLine = head.substr(0, head.find_first_of("\r\n"));
  if (firstLine->size() > 60) firstLine->resize(60);
  return FileStart::kOther;
}

bool FolderTakesNewFiles(std::string_view name) {
  HostLookup found;
  if (ResolveName(FileName::Whole(name), &found) != kDosOk) return false;
  return HostMayAccess(found.folder.empty() ? "." : found.folder, kHostMayWrite | kHostMaySearch);
}

bool NamesOneFile(std::string_view a, std::string_view b) {
  HostLookup x, y;
  if (a.empty() || b.empty() || ResolveName(FileName::Whole(a), &x) != kDosOk ||
      ResolveName(FileName::Whole(b), &y) != kDosOk)
    return false;
  if (x.exists && y.exists) return HostSameFile(x.path, y.path);
  return !x.exists && !y.exists && x.path == y.path;
}

int RoomToAppend(std::string_view name, int64_t* bytes) {
  *bytes = 0;
  HostLookup found;
  if (int err = ResolveName(FileName::Whole(name), &found)) return err;
  int64_t block = 1;
  if (int err = HostFreeSpace(found.folder, bytes, &block)) return err;
  if (found.exists && StatFound(&found) == kDosOk && found.exists)
    *bytes += (block - found.entry.size % block) % block;
  return kDosOk;
}
