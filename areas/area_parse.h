// Cutting each area's directory and display name out of its routing line.
#ifndef TABUL_AREAS_AREA_PARSE_H_
#define TABUL_AREAS_AREA_PARSE_H_

#include "areas/area_list.h"

/// Sets path of every record after the sentinel and cuts its section line down to the display
/// name; the sentinel is left as it is. Never fails.
void ParseAreaEntries(const AreaList& list);
/// Trims the area's section line (in its description) to begin at its drive letter and sets
/// its path. Never fails.
void ExtractAreaPath(AreaRecord* area);

#endif  // TABUL_AREAS_AREA_PARSE_H_
