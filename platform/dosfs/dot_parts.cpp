// "." and ".." in DOS names, resolved by name before the host sees them.
#include "platform/dosfs/dot_parts.h"

#include "platform/core/dos_error.h"

int DropDotParts(std::vector<std::string_view>* parts) {
  bool dots = false;
  for (std::string_view p : *parts) dots = dots || p == "." || p == "..";
  if (!dots) return kDosOk;
  std::vector<std::string_view> kept;
  for (std::string_view p : *parts) {
    if (p == ".") continue;
    if (p != "..") {
      kept.push_back(p);
      continue;
    }
    if (kept.empty()) return kDosPathNotFound;
    kept.pop_back();
  }
  // The root itself: nothing left, or only the empty part of a closing separator.
  if (kept.empty() || (kept.size() == 1 && kept[0].empty())) return kDosPathNotFound;
  *parts = std::move(kept);
  return kDosOk;
}
