// The area list: the "MESSAGE DISTRIBUTION" section of the routing file, one record per line.
#ifndef TABUL_AREAS_AREA_LIST_H_
#define TABUL_AREAS_AREA_LIST_H_

#include <cstdint>
#include <string_view>

#include "platform/text.h"

struct AreaRecord {
  Text<80> line;         ///< the section line as read; later the cleaned display name
  Text<80> path;         ///< the area's directory
  Text<80> description;  ///< the area's display name
  AreaRecord* next;
};

/// A loaded list. Its records lie in the memory arena and go back with the driver's mark.
struct AreaList {
  AreaRecord* areaListHead = nullptr;  ///< the sentinel; its next is the first area
  int32_t memAtStart = 0;              ///< bytes available before the first record
};

/// The first area after the sentinel; none when the list is empty or was never loaded.
AreaRecord* FirstArea(const AreaList& list);

/// Loads the section of gtPath + routingName into a new list, writing the loading lines.
/// Stops through FatalMissingFile (missing), CheckFileError (not opened) or runtime error 203
/// (no memory for a record).
AreaList LoadAreaList(std::string_view gtPath, std::string_view routingName);

#endif  // TABUL_AREAS_AREA_LIST_H_
