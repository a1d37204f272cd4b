// The netmail area, from the host's "gtmdir.bbs".
#ifndef TABUL_MSGBASE_NETMAIL_H_
#define TABUL_MSGBASE_NETMAIL_H_

#include "platform/text.h"

/// Sets *result to the netmail directory (empty when the file has no netmail line) and
/// areaName to its display name ("Netmail" when none follows). Stops through CheckFileError
/// when the file cannot be opened.
void FindNetmailPath(Text<255>* result);

#endif  // TABUL_MSGBASE_NETMAIL_H_
