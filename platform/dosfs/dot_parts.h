// "." and ".." in DOS names, taken by name as DOS does.
#ifndef TABUL_PLATFORM_DOSFS_DOT_PARTS_H_
#define TABUL_PLATFORM_DOSFS_DOT_PARTS_H_

#include <string_view>
#include <vector>

/// Drops the "." components of a DOS name's `parts` (as SplitDosName makes them: an empty last
/// part when the name ends in a separator) and lets each ".." take away the component before
/// it, before any lookup. Fails with 3, `parts` then undefined, when a ".." has nothing left
/// to take away, or when the name comes out as the drive's root itself: no name leads above
/// or to a drive's root that way.
[[nodiscard]] int DropDotParts(std::vector<std::string_view>* parts);

#endif  // TABUL_PLATFORM_DOSFS_DOT_PARTS_H_
