// Which symbolic links a run may write through.
#ifndef TABUL_PLATFORM_LINK_RULE_H_
#define TABUL_PLATFORM_LINK_RULE_H_

#include <string>

/// Whether the entry at host path `path` may be created over, emptied or appended to as far as
/// its last component goes: 0 when it is no symbolic link (or is not there), or is a link that
/// belongs to the running user or to root; 5 for any other link. Links on the way to it are
/// not looked at. `openFlags`, when given, gets O_NOFOLLOW where no link was found, for the
/// open that follows: a link put in its place meanwhile is then refused, not followed.
int CheckLinkForWriting(const std::string& path, int* openFlags = nullptr);

#endif  // TABUL_PLATFORM_LINK_RULE_H_
