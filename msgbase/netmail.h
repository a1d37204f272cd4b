// The netmail area, from the host's "gtmdir.bbs".
#ifndef TABUL_MSGBASE_NETMAIL_H_
#define TABUL_MSGBASE_NETMAIL_H_

#include <string_view>

#include "platform/text.h"

/// The netmail area as gtmdir.bbs names it.
struct NetmailArea {
  Text<255> path;              ///< its directory; empty when the file has no netmail line
  Text<255> name = "Netmail";  ///< its display name; "Netmail" when the line gives none
};

/// The netmail area of gtPath + "gtmdir.bbs": the first line whose third character is "~".
/// Stops through CheckFileError when the file cannot be opened, or the I/O check.
NetmailArea FindNetmailPath(std::string_view gtPath);

#endif  // TABUL_MSGBASE_NETMAIL_H_
