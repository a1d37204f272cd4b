// The file system with DOS semantics: drives, case-blind names, search, text and record files.
//
// Names are DOS paths ("C:\GT\GT.CNF", drive X mapped by TABUL_DRIVE_X) or host paths; "\" and
// "/" both separate components, and every component is looked up without regard to ASCII case.
// Every operation returns a DOS error number (dos_error.h): 0 for success.
//
// Folder listings are kept for the run and follow the program's own creates and erases
// (dir_cache.h). What another program changes in a folder meanwhile costs no file: a plain
// file or folder found by a listing is taken on its word (a search for its name still finds
// it), while opening it fails with 2 and whatever needs more than its type (attributes, an
// erase, a create or append) meets its absence and reads the folder again; an erase of a name
// gone fails with 2, a create that meets a file made meanwhile empties that file as a create
// over it would; a name added meanwhile and not spelt exactly may stay unseen until the next
// run.
//
// A name whose text was cut (FileName) names no file: every operation fails with 3 on it, as
// on a path that is not there, rather than work on whatever its first 255 characters name.
//
// A file is read at most up to the size it had when it was opened: one that grows meanwhile,
// or that the host reports empty but reads for ever, ends there. A failed read is error 100.
// Long reads look at signals (signals.h) between blocks.
#ifndef TABUL_PLATFORM_DOSFS_FILES_H_
#define TABUL_PLATFORM_DOSFS_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/text.h"
#include "platform/dosfs/host_path.h"
#include "platform/host/host_fs.h"

constexpr int kAttrReadOnly = 0x01;
constexpr int kAttrHidden = 0x02;
constexpr int kAttrSystem = 0x04;
constexpr int kAttrVolume = 0x08;
constexpr int kAttrDirectory = 0x10;
constexpr int kAttrArchive = 0x20;
constexpr int kAttrAnyFile = 0x3F;

/// Searches for the first entry, in directory order, that matches `pattern` ("*" and "?" in
/// the last component only) and that `mask` admits (none of its hidden, system and directory
/// attributes missing from the mask). On success sets *name to the entry's bare name as the
/// directory holds it; entries whose names hold "\\", "*" or "?" are never found, as no DOS
/// name can name them. Fails with 2 when nothing matches, 3 when the folder is not there (a
/// wildcard before the last component, a drive without its variable).
[[nodiscard]] int FindFirst(FileName pattern, int mask, std::string* name);

/// The attributes of the entry `name` (no wildcards), or a negative value when it is not found.
[[nodiscard]] int FileAttributes(FileName name);
/// The DOS attributes of host entry `entry` whose bare name is `name` (a leading "." hides it).
/// Never fails.
int DosAttributesOf(std::string_view name, const HostEntry& entry);

/// What writing over existing entry `entry` (a create over it, an append) meets: 5 for a
/// read-only entry and for anything that opens as no plain file (a folder, device, FIFO or
/// socket). Never fails: 0 where it may be written.
[[nodiscard]] int EntryWriteError(const HostEntry& entry);
/// What erasing existing entry `entry` meets: 5 for a folder or a read-only entry. Never
/// fails: 0 where it may be erased.
[[nodiscard]] int EntryEraseError(const HostEntry& entry);

constexpr int kFileBufferSize = 16384;

/// A text file open for reading or writing. Lines end at CR LF, lone LF or lone CR on reading;
/// the physical end or the first 0x1A byte ends the file. Lines are written with CR LF.
/// Output is buffered; a write error is reported by the write that meets it, at the latest by
/// TextClose.
struct TextFile {
  HostFile fd = kNoHostFile;
  bool writing = false;
  int64_t left = 0;    ///< reading: bytes still to read of the size the file had when opened
  bool atEnd = false;  ///< reading: the end (physical or 0x1A) has been met
  int error = 0;       ///< writing: a failure not yet reported
  int start = 0, fill = 0;
  char buffer[kFileBufferSize];
};

/// Starts `f` on host file `fd`, just opened (kNoHostFile: closed); a file for reading gives
/// at most `size` bytes. Never fails.
void TextStart(TextFile* f, HostFile fd, bool writing, int64_t size = 0);
/// Opens `name` for reading. A folder, device, FIFO or socket fails with 5; a missing file
/// with 2.
[[nodiscard]] int TextOpenRead(TextFile* f, FileName name);
/// The DOS error of creating a file not yet there whose last component is `lastName`: 3 when
/// it holds "*" or "?" or is empty (a path ending in a separator), 0 otherwise. Never fails.
[[nodiscard]] int NewFileNameError(std::string_view lastName);
/// Creates `name` empty for writing (an existing file, found in any letter case, is emptied).
/// A read-only entry fails with 5, as do a folder, a device, a FIFO, a socket and a last
/// component that is a symbolic link of another user than the running one or root; a new name
/// holding "*" or "?", or none at all (a path ending in a separator), fails with 3.
[[nodiscard]] int TextCreate(TextFile* f, FileName name);
/// TextCreate for a name that ResolveName (and maybe StatFound) has looked up into *found; the
/// name is looked up again only where a file appeared under it meanwhile. Fails as TextCreate.
[[nodiscard]] int TextCreateFound(TextFile* f, FileName name, HostLookup* found);
/// Opens `name` for appending, after removing the first 0x1A within its last 128 bytes and
/// everything after it. A missing file fails with 2; a read-only entry, a folder, device, FIFO
/// or socket, or a link that TextCreate refuses, with 5.
[[nodiscard]] int TextAppend(TextFile* f, FileName name);
/// True when the file is at its end (physical end or 0x1A). Fails with 103 on a file not open
/// for reading.
[[nodiscard]] int TextEof(TextFile* f, bool* eof);
/// Reads the next line: keeps its first `max` characters in buf, sets *length, and moves to the
/// start of the next line. A read at the end gives an empty line and succeeds; a failed read
/// fails with 100.
[[nodiscard]] int TextReadLine(TextFile* f, char* buf, int max, int* length);
/// Writes bytes as they are (no line end). Fails with 101 when the host write fails.
[[nodiscard]] int TextWrite(TextFile* f, std::string_view s);
/// Writes `s` and CR LF.
[[nodiscard]] int TextWriteLn(TextFile* f, std::string_view s = {});
/// Flushes and closes; reports a write failure still pending. Fails with 103 when not open.
[[nodiscard]] int TextClose(TextFile* f);

/// TextReadLine into a bounded text of its own capacity.
template <int N>
[[nodiscard]] int TextReadLine(TextFile* f, Text<N>* line) {
  int length = 0;
  int err = TextReadLine(f, line->buf, N, &length);
  line->len = static_cast<unsigned char>(length);
  return err;
}

/// A file of fixed-size records, open for reading only.
struct RecordFile {
  HostFile fd = kNoHostFile;
  int recordSize = 0;
  int64_t position = 0;  ///< next record to read
  int64_t size = 0;      ///< the file's size when it was opened
};

/// Opens `name` for reading with records of `recordSize` bytes. Same failures as TextOpenRead;
/// a `recordSize` below 1 fails with 5.
[[nodiscard]] int RecordOpenRead(RecordFile* f, FileName name, int recordSize);
/// Reads the next record into `record`; fails with 100 when fewer than a whole record remain
/// of the size the file had when it was opened, or when the read fails (the position stays;
/// `record` may then hold part of the bytes).
[[nodiscard]] int RecordRead(RecordFile* f, void* record);
/// The number of whole records in the file when it was opened (a trailing partial record is
/// not counted).
[[nodiscard]] int RecordCount(RecordFile* f, int32_t* count);
/// Closes; fails with 103 when not open.
[[nodiscard]] int RecordClose(RecordFile* f);

/// Erases file `name`. A read-only entry or a folder fails with 5, a missing one with 2.
[[nodiscard]] int FileErase(FileName name);

#endif  // TABUL_PLATFORM_DOSFS_FILES_H_
