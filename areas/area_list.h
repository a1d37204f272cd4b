// The area list: the "MESSAGE DISTRIBUTION" section of the routing file, one record per line.
#ifndef TABUL_AREAS_AREA_LIST_H_
#define TABUL_AREAS_AREA_LIST_H_

#include "platform/text.h"

struct AreaRecord {
  Text<80> line;         ///< the section line as read; later the cleaned display name
  Text<80> path;         ///< the area's directory
  Text<80> description;  ///< the area's display name
  AreaRecord* next;
};

extern AreaRecord* areaListHead;  ///< the sentinel; its next is the first area
extern AreaRecord* currentArea;   ///< the one shared cursor
extern bool sectionFound;

/// The first area after the sentinel; none when the list is empty or was never loaded.
AreaRecord* FirstArea();

/// Loads the section of gtPath + params[3] into the list, writing the loading lines. Stops
/// through FatalMissingFile (missing), CheckFileError (not opened) or runtime error 203 (no
/// memory for a record).
void LoadAreaList();

#endif  // TABUL_AREAS_AREA_LIST_H_
