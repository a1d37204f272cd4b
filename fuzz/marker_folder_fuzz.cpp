// Markers in a folder of arbitrary entries: replacing the marker twice leaves every other entry
// and exactly one marker, whose number reads back, also when the folder's listing is cached.
//
// Input: two high message numbers (two bytes each), a byte whose bit 0 makes the folder old
// enough for its listing to be cached, then the folder's entries separated by "/" (a NUL byte
// drops the entry).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "msgbase/marker.h"
#include "platform/core/text.h"
#include "platform/dosfs/host_path.h"

namespace {

std::multiset<std::string> Entries(const std::string& folder) {
  std::multiset<std::string> names;
  DIR* dir = opendir(folder.c_str());
  FUZZ_CHECK(dir != nullptr);
  while (dirent* e = readdir(dir)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") names.emplace(n);
  }
  closedir(dir);
  return names;
}

// What the folder must hold after a marker for `high` replaced the old ones; entries that no
// DOS name can name are none of them.
std::multiset<std::string> WithMarker(const std::multiset<std::string>& before, int16_t high) {
  std::multiset<std::string> after;
  for (const std::string& name : before)
    if (!WildcardMatch("*.HMN", name) || name.find_first_of("\\*?") != std::string::npos)
      after.insert(name);
  after.insert(NumberText(high) + ".HMN");
  return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const auto first = static_cast<int16_t>(static_cast<uint16_t>(data[0] | data[1] << 8));
  const auto second = static_cast<int16_t>(static_cast<uint16_t>(data[2] | data[3] << 8));
  const bool old = data[4] & 1;

  // A new folder each time, so that no listing of an earlier input can serve.
  static long count = 0;
  const std::string folder = ScratchFolder() + "AREA" + std::to_string(++count);
  std::filesystem::remove_all(ScratchFolder() + "AREA" + std::to_string(count - 1));
  FUZZ_CHECK(mkdir(folder.c_str(), 0755) == 0);
  const std::string_view input(reinterpret_cast<const char*>(data) + 5, size - 5);
  for (std::size_t from = 0; from <= input.size();) {
    const std::size_t end = std::min(input.find('/', from), input.size());
    const std::string name(input.substr(from, std::min<std::size_t>(end - from, 64)));
    from = end + 1;
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
      continue;
    WriteScratchFile(folder + "/" + name, "");
  }
  if (old) {
    const timespec past[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 0}};
    FUZZ_CHECK(utimensat(AT_FDCWD, folder.c_str(), past, 0) == 0);
  }

  const std::multiset<std::string> before = Entries(folder);
  ReplaceMarker(folder, first, PlanMarkers(folder, first));
  FUZZ_CHECK(Entries(folder) == WithMarker(before, first));
  FUZZ_CHECK(ReadMarker(folder) == first);
  ReplaceMarker(folder, second, PlanMarkers(folder, second));
  FUZZ_CHECK(Entries(folder) == WithMarker(before, second));
  FUZZ_CHECK(ReadMarker(folder) == second);
  return 0;
}
