// Blocks of a file at any offset, through the host's positioned reads.
#include "platform/dosfs/block_source.h"

#include "platform/core/dos_error.h"
#include "platform/dosfs/host_path.h"
#include "platform/host/file_lock.h"

int OpenBlockSource(std::string_view name, int lockWait, BlockSource* source) {
  *source = BlockSource{};
  HostLookup found;
  if (int err = ResolveName(FileName::Whole(name), &found)) return err;
  if (!found.exists) return kDosFileNotFound;
  return OpenHostBlockSource(found.path, lockWait, false, source);
}

int OpenHostBlockSource(const std::string& path, int lockWait, bool refuseLink,
                        BlockSource* source) {
  *source = BlockSource{};
  HostFile fd = kNoHostFile;
  HostEntry opened;
  if (int err = HostOpen(path, HostOpenMode::kRead, &fd, &opened, refuseLink)) return err;
  int64_t size = opened.size;
  if (lockWait >= 0) {
    bool unsupported = false;
    int err = HostLockFile(fd, false, lockWait, &unsupported);
    // The size under the lock: a night appended while it was awaited is whole by now.
    if (!err) err = HostFileSize(fd, &size);
    if (err) {
      (void)HostClose(fd);  // only read; the failure above is the one told
      return err;
    }
  }
  source->file = fd;
  source->size = size;
  return kDosOk;
}

int ReadBlock(const BlockSource& source, int64_t at, char* into, int max, int* got) {
  *got = 0;
  const int64_t left = source.size - at;
  int want = left < max ? static_cast<int>(left < 0 ? 0 : left) : max;
  while (want > 0) {
    int n = 0;
    if (HostReadAt(source.file, at + *got, into + *got, want, &n) != kDosOk) return kDosReadPastEnd;
    // The file grew shorter than it was: what is gone reads as its end.
    if (n == 0) break;
    *got += n;
    want -= n;
  }
  return kDosOk;
}

void BlockSourceLimit(BlockSource* source, int64_t size) {
  if (size < source->size) source->size = size;
}

void CloseBlockSource(BlockSource* source) {
  if (source->file != kNoHostFile) (void)HostClose(source->file);  // only read
  source->file = kNoHostFile;
}
