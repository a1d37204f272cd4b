// The history file itself: a night appended whole or not at all under the file's own lock,
// through a journal beside it that the next run completes after a kill (the file layer's
// journaled append, platform/dosfs/journaled_append.h); read under a shared lock, never past a
// night being appended.
#ifndef TABUL_HISTORY_HISTORY_FILE_H_
#define TABUL_HISTORY_HISTORY_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dosfs/block_source.h"
#include "platform/dosfs/journaled_append.h"

/// The journal of an append of `append` to a history of `length` bytes. Never fails.
std::string NightJournalBytes(int64_t length, std::string_view append);

/// How an append went beside its result.
using NightAppend = WholeAppend;

/// Appends `lines` (whole records, each ending in LF) to the history `name` (a DOS or host
/// path, found case-blind) in one write, under an exclusive lock on the file taken within
/// TABUL_LOCK_WAIT seconds, after the header when the file is new or empty and after a "\n"
/// when its last byte is none. A journal left by a killed run is completed first. A failed write
/// is cut back as JournaledAppend cuts it back. Fails with 5 for a file
/// whose first line is not the header (an editor's byte-order mark before it allowed), with 33
/// when another process holds the lock for the whole wait, otherwise as JournaledAppend.
int AppendNight(std::string_view name, std::string_view lines, NightAppend* how = nullptr);

/// Opens the history `name` (a DOS or host path, found case-blind) for reading in blocks, under
/// a shared lock taken within TABUL_LOCK_WAIT seconds; source->size is how far a reader should
/// go: the file's size now, or the length before a night whose journal is whole. Fails as
/// OpenBlockSource does (platform/dosfs/block_source.h), or with 33 as AppendNight.
int OpenHistoryToRead(std::string_view name, BlockSource* source);

/// What the start of the existing file `name` holds, for --check.
enum class HistoryStart { kHistory, kEmpty, kOther, kUnreadable };
/// Looks at the first line of `name`; *firstLine gets it (at most 60 bytes) for kOther. Never
/// fails: what cannot be read is kUnreadable.
HistoryStart LookAtHistoryStart(std::string_view name, std::string* firstLine);

/// Whether the folder of the history `name` takes a new file (the journal) for the running
/// user. Never fails: false where it cannot be told.
bool JournalFolderWritable(std::string_view name);

/// Sets *bytes to the room an append to the history `name` has: what the running user may still
/// write on its folder's file system, and what its last block holds unused. Fails with 3 when
/// that folder is not there, otherwise as HostFreeSpace does.
int HistoryFreeSpace(std::string_view name, int64_t* bytes);

#endif  // TABUL_HISTORY_HISTORY_FILE_H_
