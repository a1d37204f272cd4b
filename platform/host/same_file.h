// Whether two host paths lead to one file: the same device and inode (Windows: volume and
// file index), so links and other spellings of a name count.
#ifndef TABUL_PLATFORM_HOST_SAME_FILE_H_
#define TABUL_PLATFORM_HOST_SAME_FILE_H_

#include <string>

/// True when `a` and `b` both lead, links followed, to one existing entry. Never fails: false
/// where either cannot be looked at.
bool HostSameFile(const std::string& a, const std::string& b);

#endif  // TABUL_PLATFORM_HOST_SAME_FILE_H_
