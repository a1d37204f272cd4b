// Cutting each area's directory and display name out of its routing line.
#ifndef TABUL_AREAS_AREA_PARSE_H_
#define TABUL_AREAS_AREA_PARSE_H_

/// Sets path and description of every record after the sentinel; leaves currentArea none.
/// Never fails.
void ParseAreaEntries();
/// Trims currentArea's line to begin at its drive letter and sets its path.
void ExtractAreaPath();

#endif  // TABUL_AREAS_AREA_PARSE_H_
