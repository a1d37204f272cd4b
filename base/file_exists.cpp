// The directory search behind FileExists.
#include "base/file_exists.h"

#include <string>

#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"

bool FileExists(FileName name) {
  std::string found;
  return FindFirst(name, kAttrAnyFile, &found) == kDosOk;
}
