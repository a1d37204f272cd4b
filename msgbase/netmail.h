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

/// The netmail area that one line of gtmdir.bbs names: true, with *netmail filled, when its third
/// character is "~" (the directory runs from the fourth character to the first space, the
/// display name follows the spaces after it); false, *netmail unchanged, otherwise. Never
/// fails.
bool TakeNetmailLine(const Text<255>& line, NetmailArea* netmail);

/// The netmail area of gtPath + "gtmdir.bbs": the first line whose third character is "~".
/// Stops through CheckFileError when the file cannot be opened, or the I/O check.
NetmailArea FindNetmailPath(std::string_view gtPath);

#endif  // TABUL_MSGBASE_NETMAIL_H_
