// What the host file layer is told before it is asked: the drive mapping's folders.
#include "platform/host/host_fs.h"

#include <utility>

namespace {

// Write-once configuration of the run: the drive mapping's folders, set when it reads them.
std::vector<std::string> driveFolders;

}  // namespace

void HostTakeDriveFolders(std::vector<std::string> folders) {
  driveFolders = std::move(folders);
}

const std::vector<std::string>& HostDriveFolders() {
  return driveFolders;
}
