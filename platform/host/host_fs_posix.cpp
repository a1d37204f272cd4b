// The host file layer on POSIX: stat, open, read and write, folder listings, links, rights.
#include <dirent.h>  // getdents64, dirent64
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/dos_error.h"
#include "platform/host/host_fs.h"
#include "platform/host/write_whole_posix.h"

namespace {

// The header lets "" stand for the current directory, but the system calls fail on an empty path
// with ENOENT, so it becomes "." here.
const char* Arg(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

void Fill(const struct stat& st, HostEntry* entry) {
  entry->exists = true;
  entry->folder = S_ISDIR(st.st_mode);
  // Only plain files open: no read of one goes on for ever.
  entry->opensAsFile = S_ISREG(st.st_mode);
  entry->system = !entry->folder && !entry->opensAsFile;
  entry->readOnly = !(st.st_mode & S_IWUSR);
  entry->hidden = false;
  entry->size = entry->opensAsFile ? static_cast<int64_t>(st.st_size) : 0;
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
  // 0100644 becomes 0644.
  entry->mode = static_cast<uint32_t>(st.st_mode & 07777);
  entry->owner = static_cast<uint32_t>(st.st_uid);
  entry->group = static_cast<uint32_t>(st.st_gid);
}

// Some file systems leave the type as DT_UNKNOWN; that ends in the default, and the caller must
// then look at the entry itself.
HostKind KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return HostKind::kFile;
    case DT_DIR:
      return HostKind::kFolder;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      return HostKind::kSystem;
    case DT_LNK:
      return HostKind::kLink;
    default:
      return HostKind::kUnknown;
  }
}

}  // namespace

int HostStat(const std::string& path, HostEntry* entry) {
  struct stat st;
  if (stat(Arg(path), &st) != 0) {
    *entry = HostEntry{};
    // Only a missing name counts as an answer, with exists false; other failures, such as a file
    // where a folder should be, are errors.
    if (errno == ENOENT) return kDosOk;
    return DosPathErrorFromErrno(errno);
  }
  Fill(st, entry);
  return kDosOk;
}

// A folder read with getdents64 on a descriptor of its own: opendir would add an fstat to
// every folder, and a run reads folders by the ten thousand.
struct HostDirStream {
  int fd = -1;
  // The bytes from at up to fill are records read from the kernel but not yet handed out. The
  // buffer is aligned because they are read in place as dirent64.
  long at = 0, fill = 0;
  alignas(8) char buffer[32768];
};

namespace {

// The stream of the folder read last, whose room the next one takes.
HostDirStream* spareStream = nullptr;

}  // namespace

int HostDirOpen(const std::string& folder, HostDirStream** dir) {
  int fd = open(Arg(folder), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosPathErrorFromErrno(errno);
  // Reusing the spare saves allocating its 32 KB buffer for each folder. Clearing spareStream
  // hands it to this caller alone, so a folder opened while another is being read gets a stream of
  // its own.
  HostDirStream* d = spareStream ? spareStream : new HostDirStream;
  spareStream = nullptr;
  d->fd = fd;
  // Equal marks mean an empty buffer, which makes the first HostDirNext ask the kernel; what the
  // previous folder left there is never read.
  d->at = d->fill = 0;
  *dir = d;
  return kDosOk;
}

int HostDirNext(HostDirStream* dir, std::string_view* name, HostKind* kind, bool* more) {
  for (;;) {
    if (dir->at >= dir->fill) {
      ssize_t n;
      do n = getdents64(dir->fd, dir->buffer, sizeof dir->buffer);
      while (n < 0 && errno == EINTR);
      *name = {};
      if (n <= 0) {
        *more = false;
        // 0 from getdents64 is the end of the folder, a negative value a failure. Both clear
        // *more, so the result has to be checked to tell a broken listing from a finished one.
        return n < 0 ? DosPathErrorFromErrno(errno) : kDosOk;
      }
      dir->at = 0;
      dir->fill = n;
    }
    const auto* e = reinterpret_cast<const struct dirent64*>(dir->buffer + dir->at);
    // Moves on before the name is tested, so that the continue for "." and ".." reaches the next
    // record. The name handed out points into the buffer and is overwritten by a later refill.
    dir->at += e->d_reclen;
    std::string_view n(e->d_name);
    // Most names do not start with a dot: one comparison tells them.
    if (n.empty() || (n[0] == '.' && (n.size() == 1 || (n.size() == 2 && n[1] == '.')))) continue;
    *name = n;
    *kind = KindOfType(e->d_type);
    *more = true;
    return kDosOk;
  }
}

void HostDirClose(HostDirStream* dir) {
  close(dir->fd);
  dir->fd = -1;
  // At most one closed stream is kept. When two were open at once, the first one closed becomes
  // the spare and the second is deleted, unless an open took the spare in between.
  if (spareStream)
    delete dir;
  else
    spareStream = dir;
}

int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file, HostEntry* opened,
             bool refuseLink) {
  int flags = O_RDONLY;
  if (mode != HostOpenMode::kRead) {
    IgnoreFileSizeSignal();
    flags = mode == HostOpenMode::kCreateNew  ? O_WRONLY | O_CREAT | O_EXCL
            : mode == HostOpenMode::kTruncate ? O_WRONLY | O_TRUNC
            : mode == HostOpenMode::kAppend   ? O_RDWR | O_APPEND
                                              : O_RDWR;
  }
  if (refuseLink) flags |= O_NOFOLLOW;
  // Never waits: a FIFO that appeared since a lookup is refused once open. O_NONBLOCK stays,
  // as it means nothing to a plain file.
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST && mode == HostOpenMode::kCreateNew) return kDosFileExists;
    return DosErrorFromErrno(errno, kDosAccessDenied);
  }
  *file = fd;
  // A file the open made anew is a plain empty one.
  if (mode == HostOpenMode::kCreateNew && !opened) return kDosOk;
  struct stat st;
  // Asks the open descriptor rather than the path, so the answer is about the very file that was
  // opened even if the name has changed hands since.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *file = kNoHostFile;
    return kDosAccessDenied;
  }
  if (opened) Fill(st, opened);
  return kDosOk;
}

int HostRead(HostFile file, char* into, int max, int* got) {
  ssize_t n;
  // A signal before any byte arrives only repeats the read. A short count is passed on as it is,
  // so fewer than max bytes does not mean the end; only 0 does.
  do n = read(static_cast<int>(file), into, static_cast<size_t>(max));
  while (n < 0 && errno == EINTR);
  *got = n < 0 ? 0 : static_cast<int>(n);
  return n < 0 ? DosErrorFromErrno(errno, kDosAccessDenied) : kDosOk;
}

int HostReadAt(HostFile file, int64_t at, char* into, int max, int* got) {
  ssize_t n;
  do n = pread(static_cast<int>(file), into, static_cast<size_t>(max), static_cast<off_t>(at));
  while (n < 0 && errno == EINTR);
  *got = n < 0 ? 0 : static_cast<int>(n);
  return n < 0 ? DosErrorFromErrno(errno, kDosAccessDenied) : kDosOk;
}

int HostWrite(HostFile file, std::string_view bytes) {
  // Cleared first so that a failure for which WriteWhole sets no errno is reported as
  // kDosWriteFailed, not as some older error.
  errno = 0;
  if (WriteWhole(static_cast<int>(file), bytes)) return kDosOk;
  return errno ? DosErrorFromErrno(errno, kDosWriteFailed) : kDosWriteFailed;
}

int HostTruncate(HostFile file, int64_t size) {
  if (ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosWriteFailed);
}

int HostSeekEnd(HostFile file) {
  if (lseek(static_cast<int>(file), 0, SEEK_END) >= 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosAccessDenied);
}

int HostClose(HostFile file) {
  // Not repeated on failure: Linux frees the descriptor even then, and a second close could hit a
  // file that has since been given the same number.
  if (close(static_cast<int>(file)) == 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosWriteFailed);
}

int HostErase(const std::string& path) {
  if (unlink(path.c_str()) == 0) return kDosOk;
  return errno == EISDIR ? kDosAccessDenied : DosErrorFromErrno(errno, kDosAccessDenied);
}

void HostEraseQuietly(const char* path) {
  unlink(path);
}

int HostRenameOver(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosAccessDenied);
}

int HostReplace(const std::string& from, const std::string& to) {
  return HostRenameOver(from, to);
}

int HostCreateFresh(const std::string& path, const HostEntry* like, HostFile* file) {
  IgnoreFileSizeSignal();  // a file size limit fails the write instead
  // The result is not needed: if the name is still taken, O_EXCL makes the open below fail.
  unlink(path.c_str());
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  if (like) {
    // Giving a file to another owner usually takes privilege. The second try passes -1, which
    // leaves the owner alone, and sets only the group, which a member of that group may do.
    if (fchown(fd, static_cast<uid_t>(like->owner), static_cast<gid_t>(like->group)) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(like->group)) != 0) {
      // Owner and group stay the run's own: the bits below still let the board read it.
    }
    // Comes after fchown, which may clear the setuid and setgid bits. Unlike the mode given to
    // open, this one is not cut by the umask: with umask 022 the file starts as 0644, yet a mode
    // of 0664 is set in full.
    fchmod(fd, static_cast<mode_t>(like->mode));
  }
  *file = fd;
  return kDosOk;
}

namespace {

std::string NameOfUid(uid_t uid) {
  // getpwuid answers from storage that its next call may overwrite; the returned string is a copy.
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

}  // namespace

void HostLinkOf(const std::string& path, HostLink* link, std::string* ownerName) {
  *link = HostLink{};
  struct stat st;
  // A failed look leaves the cleared result, thus no link and itself.exists false. *ownerName is
  // written only for a link, so the caller's text otherwise stays.
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISLNK(st.st_mode)) return Fill(st, &link->itself);
  link->link = true;
  link->trusted = st.st_uid == 0 || st.st_uid == geteuid();
  if (ownerName) *ownerName = NameOfUid(st.st_uid);
}

int HostRealPath(const std::string& path, std::string* real) {
  char* full = realpath(Arg(path), nullptr);
  if (!full) return DosPathErrorFromErrno(errno);
  *real = full;
  // Given a null buffer, realpath allocates the result with malloc, and it must be freed here once
  // copied.
  std::free(full);
  return kDosOk;
}

bool HostMayAccess(const std::string& path, int what) {
  int mode = (what & kHostMayRead ? R_OK : 0) | (what & kHostMayWrite ? W_OK : 0) |
             (what & kHostMaySearch ? X_OK : 0);
  // AT_EACCESS asks for the effective user, the one opens are judged by; without it the real user
  // would be asked for.
  return faccessat(AT_FDCWD, Arg(path), mode, AT_EACCESS) == 0;
}

bool HostMayOpenToWrite(const std::string& path) {
  // With neither O_CREAT nor O_TRUNC the try makes and empties nothing. O_NONBLOCK keeps a FIFO
  // without a reader from holding it up: that open fails instead.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string HostUserName() {
  return NameOfUid(geteuid());
}

std::string HostShownPath(const std::string& path) {
  return path;
}

bool HostOwnerOf(const std::string& path, std::string* owner, bool* runnerOwns) {
  struct stat st;
  if (stat(Arg(path), &st) != 0) return false;
  *owner = NameOfUid(st.st_uid);
  *runnerOwns = st.st_uid == geteuid();
  return true;
}
