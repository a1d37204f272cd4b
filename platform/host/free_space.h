// How much room a folder's file system has left for the running user.
#ifndef TABUL_PLATFORM_HOST_FREE_SPACE_H_
#define TABUL_PLATFORM_HOST_FREE_SPACE_H_

#include <cstdint>
#include <string>

/// Sets *bytes to what the running user may still write on the file system holding `folder`
/// ("" the current one), and *block to the size of its blocks (a file grows by whole blocks).
/// Fails with the DOS error of the host's refusal (then *bytes is 0).
[[nodiscard]] int HostFreeSpace(const std::string& folder, int64_t* bytes, int64_t* block);

#endif  // TABUL_PLATFORM_HOST_FREE_SPACE_H_
