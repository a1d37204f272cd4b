// Whether a directory search finds a name: the question both the stops and the error log ask.
#ifndef TABUL_BASE_FILE_EXISTS_H_
#define TABUL_BASE_FILE_EXISTS_H_

#include "platform/core/text.h"

/// True when a search with mask 0x3F finds at least one entry for `name` (wildcards allowed in
/// the last component); false for a cut name (FileName). Never fails.
bool FileExists(FileName name);

#endif  // TABUL_BASE_FILE_EXISTS_H_
