/*
 * Carries out the host file operations with POSIX calls and turns errno into DOS error numbers.
 * HostOpen hands out the descriptor itself as the HostFile, which the read, write, size and
 * position functions take until HostClose gives it up. No other state is kept here between calls,
 * so a folder listing or a stat reflects the host at that moment.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos_error.h"
#include "platform/host_fs.h"
#include "platform/host_path.h"
#include "platform/write_whole.h"

namespace {

int64_t Nanoseconds(const timespec& t) {
  // Widened before multiplying, so that a 32-bit time_t cannot overflow: 2 s and 5 ns give
  // 2000000005.
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Only what DOS could open as a file: regular files and devices.
bool OpensAsFile(const struct stat& st) {
  return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

}  // namespace

int HostStat(const std::string& path, HostEntry* entry) {
  *entry = HostEntry{};
  struct stat st;
  if (stat(HostFolderArg(path), &st) != 0) {
    // stat follows links, so a dangling one also ends here: success, with exists still false.
    if (errno == ENOENT) return kDosOk;
    return DosErrorFromErrno(errno, kDosPathNotFound);
  }
  entry->exists = true;
  entry->folder = S_ISDIR(st.st_mode);
  entry->opensAsFile = OpensAsFile(st);
  // A device is marked system and still opens as a file; a FIFO or a socket is system only.
  entry->system = !entry->folder && !S_ISREG(st.st_mode);
  entry->readOnly = !(st.st_mode & S_IWUSR);
  return kDosOk;
}

int HostFolderStateOf(const std::string& folder, HostFolderState* state) {
  struct stat st;
  if (stat(HostFolderArg(folder), &st) != 0) return DosPathErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
  state->volume = static_cast<uint64_t>(st.st_dev);
  state->id = static_cast<uint64_t>(st.st_ino);
  state->modified = Nanoseconds(st.st_mtim);
  state->changed = Nanoseconds(st.st_ctim);
  return kDosOk;
}

int64_t HostNowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

int HostListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(HostFolderArg(folder));
  if (!dir) return DosPathErrorFromErrno(errno);
  // readdir returns null both at the end and on failure; only errno, cleared first, tells them
  // apart.
  errno = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view n(e->d_name);
    if (n != "." && n != "..") names->emplace_back(n);
  }
  // Saved before closedir, which may overwrite errno.
  int err = errno;
  closedir(dir);
  return err ? DosErrorFromErrno(err, kDosPathNotFound) : kDosOk;
}

int HostOpen(const std::string& path, HostOpenMode mode, HostFile* file) {
  int flags = O_RDONLY;
  if (mode != HostOpenMode::kRead) {
    IgnoreFileSizeSignal();
    // Only kCreateNew may create, and O_EXCL makes it fail on a taken name; the other modes need
    // an existing entry.
    flags = mode == HostOpenMode::kCreateNew  ? O_WRONLY | O_CREAT | O_EXCL
            : mode == HostOpenMode::kTruncate ? O_WRONLY | O_TRUNC
                                              : O_RDWR;
  }
  // Never waits: a FIFO that appeared since a lookup is refused once open.
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  struct stat st;
  // Checks the opened descriptor, not the path, which could name another entry by now.
  if (fstat(fd, &st) != 0 || !OpensAsFile(st)) {
    close(fd);
    return kDosAccessDenied;
  }
  // Non-blocking mode served the open alone; later reads and writes on a device wait as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *file = fd;
  return kDosOk;
}

int HostRead(HostFile file, char* into, int max, int* got) {
  ssize_t n;
  // Repeated when a signal interrupts it before any byte arrives; a short read is returned as it
  // is.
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
  // A write that makes no progress sets no errno, so an error from before the call must not be
  // reported for it.
  errno = 0;
  if (WriteWhole(static_cast<int>(file), bytes)) return kDosOk;
  return errno ? DosErrorFromErrno(errno, kDosWriteFailed) : kDosWriteFailed;
}

int HostSize(HostFile file, int64_t* size) {
  struct stat st;
  if (fstat(static_cast<int>(file), &st) != 0) return DosErrorFromErrno(errno, kDosFileNotOpen);
  *size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
  return kDosOk;
}

int HostTruncate(HostFile file, int64_t size) {
  // A size past the end lengthens the file with zero bytes; the position does not move.
  if (ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosWriteFailed);
}

int HostSeekEnd(HostFile file) {
  if (lseek(static_cast<int>(file), 0, SEEK_END) >= 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosAccessDenied);
}

int HostClose(HostFile file) {
  // Not retried on failure: the descriptor may already be released and its number in use again.
  if (close(static_cast<int>(file)) == 0) return kDosOk;
  return DosErrorFromErrno(errno, kDosWriteFailed);
}

int HostErase(const std::string& path) {
  if (unlink(path.c_str()) == 0) return kDosOk;
  return errno == EISDIR ? kDosAccessDenied : DosErrorFromErrno(errno, kDosAccessDenied);
}
