// The screen dump: to a device or pipe as a stream, or into a file replaced whole or not at
// all, written in the room reserved for it when the run started.
#include "platform/screen/dump.h"

#include <string>

#include "platform/core/dos_error.h"
#include "platform/dosfs/link_rule.h"
#include "platform/dosfs/staged.h"
#include "platform/host/host_fs.h"
#include "platform/host/reserve.h"

namespace {

// The longest dump: the two grids, then "cursor 25 80", "window 80 25 80 25", "attribute HH"
// and "bells " with a count of up to 20 digits, each with its line end.
constexpr int64_t kDumpRoom = 2 * 25 * 81 + 13 + 19 + 13 + 27;

// The room taken by DumpReserve: for the dump `path`, in host file `room`.
struct Room {
  std::string path, room;
} reserved;

// Where the dump at `path` may replace a file: the file it leads to, in *target, and what is
// there now, in *entry. False for another user's link, a link leading nowhere, and what is
// no plain file the run may write, read-only ones too (replacing would get round the mark).
bool MayReplace(const std::string& path, std::string* target, HostEntry* entry) {
  std::string temp;
  if (CheckLinkForWriting(path) != kDosOk || !StagedPaths(path, target, &temp)) return false;
  if (HostStat(*target, entry) != kDosOk) return false;
  return !entry->exists || (entry->opensAsFile && !entry->readOnly && HostMayOpenToWrite(*target));
}

// The dump written into its reserved room and put in place of `target`. False, with the room
// given back, when any step fails.
bool WriteIntoRoom(const std::string& room, const std::string& target, const std::string& bytes) {
  HostFile fd = kNoHostFile;
  bool ok = HostOpen(room, HostOpenMode::kReadWrite, &fd, nullptr, true) == kDosOk;
  if (ok) {
    ok = HostWrite(fd, bytes) == kDosOk;
    ok = ok && HostTruncate(fd, static_cast<int64_t>(bytes.size())) == kDosOk;
    ok = HostClose(fd) == kDosOk && ok;
  }
  ok = ok && HostReplace(room, target) == kDosOk;
  if (!ok) HostEraseQuietly(room.c_str());
  return ok;
}

}  // namespace

void DumpReserve(const char* path) {
  reserved = {};
  if (!path || !*path) return;
  std::string target;
  HostEntry entry;
  if (!MayReplace(path, &target, &entry)) return;
  const std::string room = target + kDumpRoomSuffix;
  HostFile fd = kNoHostFile;
  // A room left by a killed run, or a link planted under its name, is removed first.
  if (HostCreateFresh(room, entry.exists ? &entry : nullptr, &fd) != kDosOk) return;
  bool ok = HostReserve(fd, kDumpRoom) == kDosOk;
  ok = HostClose(fd) == kDosOk && ok;
  if (!ok) {
    HostEraseQuietly(room.c_str());
    return;
  }
  reserved = {path, room};
}

void DumpDrop() {
  if (!reserved.room.empty()) HostEraseQuietly(reserved.room.c_str());
  reserved = {};
}

bool DumpWrite(const char* path, const std::string& bytes) {
  if (!path) return false;
  if (CheckLinkForWriting(path) != kDosOk) return false;
  switch (DumpToStream(path, bytes)) {
    case DumpStream::kWritten:
      return true;
    case DumpStream::kFailed:
      return false;
    case DumpStream::kNotAStream:
      break;
  }
  Room room;
  if (reserved.path == path) std::swap(room, reserved);
  std::string target;
  HostEntry entry;
  if (!MayReplace(path, &target, &entry)) {
    if (!room.room.empty()) HostEraseQuietly(room.room.c_str());
    return false;
  }
  if (!room.room.empty() && WriteIntoRoom(room.room, target, bytes)) return true;
  return WriteHostFileWhole(path, bytes);
}
