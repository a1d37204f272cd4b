// Arbitrary names on a drive: whatever "." and ".." they hold, a name that leads anywhere leads
// to an entry below the drive's folder, never to the folder itself or beside it.
//
// Input: the name after "X:" (drive X is a scratch folder holding GT\MSG and GT\GT.CNF, with a
// folder and a file beside it that no name on X may reach).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/dosfs/host_path.h"

namespace {

const std::string& Drive() {
  static const std::string drive = [] {
    const std::string root = ScratchFolder() + "drive";
    for (const std::string& folder :
         {root, root + "/GT", root + "/GT/MSG", ScratchFolder() + "beside"})
      FUZZ_CHECK(mkdir(folder.c_str(), 0755) == 0);
    WriteScratchFile(root + "/GT/GT.CNF", "");
    WriteScratchFile(ScratchFolder() + "beside/GT.CNF", "");
    FUZZ_CHECK(setenv("TABUL_DRIVE_X", root.c_str(), 1) == 0);
    return root;
  }();
  return drive;
}

// `path` lies below `root`, named by plain components only.
bool Below(const std::string& root, std::string_view path) {
  if (path.substr(0, root.size() + 1) != root + "/") return false;
  path.remove_prefix(root.size() + 1);
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& drive = Drive();
  const std::string name = "X:" + std::string(reinterpret_cast<const char*>(data), size);
  HostLookup found;
  if (ResolveName(FileName::Whole(name), &found) != 0) return 0;
  FUZZ_CHECK(found.folder == drive || Below(drive, found.folder));
  if (!found.name.empty()) FUZZ_CHECK(Below(drive, found.path));
  return 0;
}
