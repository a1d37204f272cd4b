// The netmail area, from the host's "gtmdir.bbs".
#ifndef TABUL_MSGBASE_NETMAIL_H_
#define TABUL_MSGBASE_NETMAIL_H_

#include <string_view>

#include "base/run_config.h"
#include "base/stops.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"

/// The file in the GT home that names the netmail area.
constexpr char kNetmailFileName[] = "gtmdir.bbs";
/// The location that the runtime errors of reading it name.
constexpr char kFindNetmailPath[] = "FindNetmailPath";
/// BEFOREMAIL takes the netmail directory up to this many characters.
constexpr int kNetmailPathLength = 128;

/// The netmail area as gtmdir.bbs names it.
struct NetmailArea {
  DosText path;              ///< its directory; empty when the file has no netmail line
  DosText name = "Netmail";  ///< its display name; "Netmail" when the line gives none
};

/// The netmail area that one line of gtmdir.bbs names: true, with *netmail filled, when its third
/// character is "~" (the directory runs from the fourth character to the first space, the
/// display name follows the spaces after it); false, *netmail unchanged, otherwise. Never
/// fails.
bool TakeNetmailLine(const DosText& line, NetmailArea* netmail);

/// Reads the open gtmdir.bbs `file` up to its first netmail line (TakeNetmailLine) or its end,
/// as FindNetmailPath does. Fails with the DOS error of an end test or read that fails, the
/// area as far as it was read in *netmail. Leaves the file open.
[[nodiscard]] int ScanNetmailLines(TextFile* file, NetmailArea* netmail);

/// Reads gtPath + kNetmailFileName into *netmail as the run does: the first line whose third
/// character is "~". Changes nothing and never stops: the stop the run makes there is the
/// result (the file error of a file that does not open, the runtime error of a failed read or
/// close at kFindNetmailPath), kNone when it is read.
RunStop FindNetmailPath(std::string_view gtPath, NetmailArea* netmail);

/// The folder the run takes for `netmail`: BEFOREMAIL keeps its first kNetmailPathLength
/// characters. Never fails.
DosText NetmailFolder(const NetmailArea& netmail, RunMode mode);

#endif  // TABUL_MSGBASE_NETMAIL_H_
