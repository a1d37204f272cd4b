// The rule of which symbolic links a run writes through: the running user's or root's.
#include "platform/dosfs/link_rule.h"

#include "platform/core/dos_error.h"
#include "platform/host/host_fs.h"

int CheckLinkForWriting(const std::string& path, bool* refuseLink) {
  HostLink link;
  HostLinkOf(path, &link);
  if (refuseLink) *refuseLink = !link.link;
  // Whoever may write into a board's folders must not be able to aim a run elsewhere.
  return !link.link || link.trusted ? kDosOk : kDosAccessDenied;
}
