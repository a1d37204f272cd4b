// Which symbolic links a run may write through.
#ifndef TABUL_PLATFORM_DOSFS_LINK_RULE_H_
#define TABUL_PLATFORM_DOSFS_LINK_RULE_H_

#include <string>

/// Whether the entry at host path `path` may be created over, emptied or appended to as far as
/// its last component goes: 0 when it is no symbolic link (or is not there), or is a link that
/// belongs to the running user or to root (host_fs.h says who that is on Windows); 5 for any
/// other link. Links on the way to it are not looked at. `refuseLink`, when given, is set where
/// no link was found, for the open that follows (HostOpen's refuseLink): a link put in its place
/// meanwhile is then refused, not followed.
[[nodiscard]] int CheckLinkForWriting(const std::string& path, bool* refuseLink = nullptr);

#endif  // TABUL_PLATFORM_DOSFS_LINK_RULE_H_
