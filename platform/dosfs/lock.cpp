// The board's lock on every host: how long to wait, and which host folder is locked.
#include "platform/dosfs/lock.h"

#include "platform/dosfs/host_path.h"

namespace {

constexpr int kLongestWait = 86400;

}  // namespace

int LockWaitSeconds(std::string_view setting) {
  if (setting.empty() || setting.size() > 9) return kLockWaitDefault;
  int seconds = 0;
  for (char c : setting) {
    if (c < '0' || c > '9') return kLockWaitDefault;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds > kLongestWait ? kLongestWait : seconds;
}

bool LockFolderOf(std::string_view name, std::string* folder) {
  SplitName split;
  if (SplitDosName(name, &split) != 0) return false;
  std::size_t count = split.parts.size() - (split.parts.back().empty() ? 1 : 0);
  return ResolveFolder(split, count, folder) == 0;
}
