#include "platform/link_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_error.h"

int CheckLinkForWriting(const std::string& path, int* openFlags) {
  struct stat st;
  bool link = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (openFlags) *openFlags = link ? 0 : O_NOFOLLOW;
  if (!link) return kDosOk;
  // Whoever may write into a board's folders must not be able to aim a run elsewhere.
  if (st.st_uid == 0 || st.st_uid == geteuid()) return kDosOk;
  return kDosAccessDenied;
}
