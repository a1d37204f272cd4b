// The directory search behind FileExists.
#include "base/file_exists.h"

#include <string>

#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/text.h"

bool FileExists(FileName name) {
  std::string found;
  return FindFirst(name, kAttrAnyFile, &found) == kDosOk;
}
