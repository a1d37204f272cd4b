#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/host_path.h"
#include "platform/link_rule.h"
#include "platform/signals.h"
#include "platform/staged.h"
#include "platform/write_whole.h"

namespace {

// Plain arrays, so that a signal handler may remove the files without allocating.
struct Slot {
  volatile std::sig_atomic_t used;
  char temp[PATH_MAX];
  char target[PATH_MAX];
  HostLookup found;  // the name as the lookups know it, told of the change at the commit
};
constexpr int kSlots = 4;
Slot slots[kSlots];

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Renaming over a file needs no right to write it; the run must not gain that right by it.
bool MayWrite(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A fresh file only: a leftover or a link planted under the name is removed first. It takes
// the permission bits, owner and group of `like` where the run may set them.
int OpenTemp(const char* temp, const struct stat* like) {
  unlink(temp);
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || !like) return fd;
  if (fchown(fd, like->st_uid, like->st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), like->st_gid) != 0) {
    // Owner and group stay the run's own: the bits below still let the board read it.
  }
  fchmod(fd, like->st_mode & 07777);
  return fd;
}

// Where the folder lets the run make a file but not replace this one (a folder with the sticky
// bit, a bulletin of another user), the bytes go into the target in place after all.
bool CopyInPlace(const char* temp, const char* target) {
  int from = open(temp, O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  int to = open(target, O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = to >= 0;
  char buffer[16384];
  for (ssize_t n; ok && (n = read(from, buffer, sizeof buffer)) != 0;)
    ok = n > 0 ? WriteWhole(to, std::string_view(buffer, static_cast<std::size_t>(n)))
               : errno == EINTR;
  if (to >= 0) ok = close(to) == 0 && ok;
  close(from);
  return ok;
}

Slot* TakeSlot(const std::string& target, const std::string& temp) {
  if (temp.size() >= PATH_MAX) return nullptr;
  // Two names for one file (links to the same target) cannot both be staged.
  for (const Slot& s : slots)
    if (s.used && temp == s.temp) return nullptr;
  for (Slot& s : slots) {
    if (s.used) continue;
    std::memcpy(s.target, target.c_str(), target.size() + 1);
    std::memcpy(s.temp, temp.c_str(), temp.size() + 1);
    s.used = 1;
    return &s;
  }
  return nullptr;
}

}  // namespace

bool StagedPaths(const std::string& path, std::string* target, std::string* temp) {
  *target = path;
  if (IsLink(path)) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return false;
    *target = real;
    std::free(real);
  }
  *temp = *target + kStagedSuffix;
  return true;
}

int TextCreateStaged(TextFile* f, std::string_view name) {
  // Everything that is no plain replacement goes the old way, to meet the same errors.
  HostLookup found;
  if (ResolveName(name, &found) != kDosOk || StatFound(&found) != kDosOk)
    return TextCreate(f, name);
  bool fresh = !found.exists;
  if (fresh ? found.name.empty() || HasWildcard(found.name) || IsLink(found.path)
            : !S_ISREG(found.st.st_mode) || !(found.st.st_mode & S_IWUSR))
    return TextCreate(f, name);
  if (int err = CheckLinkForWriting(found.path)) return err;
  std::string target, temp;
  if (!StagedPaths(found.path, &target, &temp) || (!fresh && !MayWrite(target)))
    return TextCreate(f, name);
  IgnoreFileSizeSignal();  // a file size limit fails the write instead
  Slot* slot = TakeSlot(target, temp);
  if (!slot) return TextCreate(f, name);
  slot->found = found;
  int fd = OpenTemp(slot->temp, fresh ? nullptr : &found.st);
  if (fd < 0) {
    slot->used = 0;
    return TextCreate(f, name);  // the folder refuses a new file: written in place
  }
  f->fd = fd;
  f->writing = true;
  f->atEnd = false;
  f->error = 0;
  f->start = 0;
  f->fill = 0;
  return kDosOk;
}

int StagedCommit() {
  SignalsHold();
  int err = kDosOk;
  for (Slot& s : slots) {
    if (!s.used) continue;
    bool placed = !err && rename(s.temp, s.target) == 0;
    if (!placed) {
      int refused = errno;
      if (!err && !CopyInPlace(s.temp, s.target))
        err = DosErrorFromErrno(refused, kDosAccessDenied);
      unlink(s.temp);
    }
    if (!err) {
      HostPathChanged(s.found.path);
      if (!s.found.exists) DirCacheAdded(s.found.folder, s.found.name, DT_REG);
    }
    s.used = 0;
  }
  return err;
}

void StagedDiscardAll() {
  for (Slot& s : slots) {
    if (!s.used) continue;
    unlink(s.temp);
    s.used = 0;
  }
}

bool WriteHostFileWhole(const std::string& path, std::string_view bytes) {
  if (CheckLinkForWriting(path) != kDosOk) return false;
  std::string target, temp;
  if (!StagedPaths(path, &target, &temp)) return false;
  struct stat st;
  bool existing = stat(target.c_str(), &st) == 0;
  if (existing && (!S_ISREG(st.st_mode) || !MayWrite(target))) return false;
  int fd = OpenTemp(temp.c_str(), existing ? &st : nullptr);
  if (fd < 0) return false;
  bool ok = WriteWhole(fd, bytes);
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}
