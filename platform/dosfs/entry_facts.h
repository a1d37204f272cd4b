// Host facts behind DOS names, learnt without changing anything: where a name leads, who may
// write there, entries that differ only in letter case, host folders as given.
//
// Every function here only looks: it opens, creates, erases and locks nothing.
#ifndef TABUL_PLATFORM_DOSFS_ENTRY_FACTS_H_
#define TABUL_PLATFORM_DOSFS_ENTRY_FACTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"

/// What the host holds where a name (DOS or host path, no wildcards) leads.
struct EntryFacts {
  std::string folder;           ///< host folder found for the last component ("" current directory)
  std::string hostPath;         ///< the entry found, or the folder joined with the name as written
  std::string name;             ///< the last component as found, or as written; "" for none
  bool exists = false;          ///< found, links followed (a dangling link is not found)
  int attributes = 0;           ///< its DOS attributes (files.h) when found
  bool link = false;            ///< the last component is a symbolic link, dangling or not
  bool linkPermitted = false;   ///< that link belongs to the running user or to root
  std::string linkOwner;        ///< the link's owner, by name when the host knows one
  bool readable = false;        ///< the running user may read the entry
  bool writable = false;        ///< the running user may write the entry (read-only attribute
                                ///< aside: that is in `attributes`)
  bool folderWritable = false;  ///< the running user may add and erase entries in `folder`
};

/// Looks `name` up as the file operations do and fills *facts. Fails with 3 when a folder on
/// the way is missing or is not a folder (or the drive has no variable, or the name is cut:
/// FileNameTooLong), with 2 when the name has no last component, otherwise with the DOS error
/// of the host failure.
[[nodiscard]] int InspectEntry(FileName name, EntryFacts* facts);

/// Entries of one folder that differ only in letter case and that one lookup answers.
struct CaseTwins {
  std::string folder;              ///< the host folder that holds them
  std::vector<std::string> names;  ///< all of them, in directory order
  std::string chosen;              ///< the one the lookup takes
};

/// For each component of `name` (or its last only, with `lastOnly`) that more than one entry
/// of its folder answers, appends those entries to *out; folders count only where a folder is
/// looked for. Stops quietly at a component that is not there, and on a cut name. Fails like
/// SplitDosName.
[[nodiscard]] int FindCaseTwins(FileName name, bool lastOnly, std::vector<CaseTwins>* out);

/// One entry that a search pattern matches.
struct MatchedEntry {
  std::string name;  ///< the bare name as the folder holds it
  int attributes;    ///< its DOS attributes
};

/// Every entry, in directory order, that `pattern` ("*" and "?" in the last component)
/// matches, whatever its attributes; as in FindFirst, a host name holding "\", "*" or "?" is
/// none. Fails like FindFirst, 2 excepted: no match is an empty list.
[[nodiscard]] int MatchAll(FileName pattern, std::vector<MatchedEntry>* out);

/// A host folder given as it is (a drive variable's value: no case-blind lookup).
struct HostFolderFacts {
  bool exists = false;      ///< something is there (links followed)
  bool folder = false;      ///< and it is a folder
  bool searchable = false;  ///< the running user may look into it
};
/// What is at host path `path`, taken as it is. Never fails: what cannot be looked at counts as
/// not there.
HostFolderFacts InspectHostFolder(const std::string& path);

#endif  // TABUL_PLATFORM_DOSFS_ENTRY_FACTS_H_
