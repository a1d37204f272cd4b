// Files of lines kept from run to run: the undo of a failed append, the open for blocks.
#include "platform/dosfs/whole_lines.h"

#include <string>

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/link_rule.h"
#include "platform/host/host_fs.h"

namespace {

int AppendToNew(const HostLookup& found, std::string_view header, std::string_view bytes) {
  if (found.name.empty() || HasWildcard(found.name)) return kDosPathNotFound;
  HostPathChanged(found.path);
  HostFile fd = kNoHostFile;
  // A new name opens exclusively: nothing is created through a link planted meanwhile.
  if (int err = HostOpen(found.path, HostOpenMode::kCreateNew, &fd))
    return err == kDosFileExists ? kDosAccessDenied : err;
  DirCacheAdded(found.folder, found.name, HostKind::kFile);
  std::string all(header);
  all += bytes;
  int err = HostWrite(fd, all);
  const int closed = HostClose(fd);
  if (!err) err = closed;
  if (err) {
    (void)HostErase(found.path);  // a new file cut short is better gone; the failure is told
    DirCacheForget(found.folder);
  }
  return err;
}

// The bytes that go before the new lines in a file of `size` bytes open as `fd`.
int Lead(HostFile fd, int64_t size, std::string_view header, std::string* lead) {
  if (size == 0) {
    *lead = header;
    return kDosOk;
  }
  char last = '\n';
  int got = 0;
  if (int err = HostReadAt(fd, size - 1, &last, 1, &got)) return err;
  if (got == 1 && last != '\n') *lead = "\n";
  return kDosOk;
}

}  // namespace

int AppendWhole(std::string_view name, std::string_view header, std::string_view bytes) {
  HostLookup found;
  if (int err = ResolveName(FileName::Whole(name), &found)) return err;
  if (int err = StatFound(&found)) return err;
  if (!found.exists) return AppendToNew(found, header, bytes);
  if (int err = EntryWriteError(found.entry)) return err;
  bool refuseLink = false;
  if (int err = CheckLinkForWriting(found.path, &refuseLink)) return err;
  HostPathChanged(found.path);
  HostFile fd = kNoHostFile;
  HostEntry opened;
  if (int err = HostOpen(found.path, HostOpenMode::kReadWrite, &fd, &opened, refuseLink))
    return err;
  const int64_t size = opened.size;
  std::string all;
  int err = Lead(fd, size, header, &all);
  if (!err) err = HostSeekEnd(fd);
  if (err) {
    (void)HostClose(fd);  // nothing written yet; the failure above is the one told
    return err;
  }
  all += bytes;
  err = HostWrite(fd, all);
  if (err) {
    (void)HostTruncate(fd, size);  // the best left to do; the write's failure is the one told
    (void)HostClose(fd);           // the same
    return err;
  }
  err = HostClose(fd);
  // A close that reports the write lost: the file is opened once more to cut it back.
  if (err && HostOpen(found.path, HostOpenMode::kReadWrite, &fd, nullptr, true) == kDosOk) {
    (void)HostTruncate(fd, size);  // as above: the close's failure is the one told
    (void)HostClose(fd);           // the same
  }
  return err;
}

int OpenForBlocks(std::string_view name, HostFile* file, int64_t* size) {
  HostLookup found;
  if (int err = ResolveName(FileName::Whole(name), &found)) return err;
  if (!found.exists) return kDosFileNotFound;
  HostEntry opened;
  if (int err = HostOpen(found.path, HostOpenMode::kRead, file, &opened)) return err;
  *size = opened.size;
  return kDosOk;
}
