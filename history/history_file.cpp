// The history file: a journaled append of whole nights under its header, read back as far as
// a whole journal allows.
#include "history/history_file.h"

#include "history/record.h"
#include "platform/core/environment.h"
#include "platform/dosfs/lock.h"

namespace {

// Binds the file layer's journaled append to the history, supplying its header and a lock wait
// read from TABUL_LOCK_WAIT anew at each append or open. Error codes pass through unchanged; only
// LookAtHistoryStart translates its result.
int LockWait() {
  return LockWaitSeconds(EnvironmentGet("TABUL_LOCK_WAIT"));
}

}  // namespace

// Gives the bytes alone and writes no file, so a test can plant them beside a cut history to play
// a killed append.
std::string NightJournalBytes(int64_t length, std::string_view append) {
  return JournalBytes(length, append);
}

int AppendNight(std::string_view name, std::string_view lines, NightAppend* how) {
  return JournaledAppend(name, kHistoryHeader, lines, LockWait(), how);
}

int OpenHistoryToRead(std::string_view name, BlockSource* source) {
  return OpenJournaledToRead(name, LockWait(), source);
}

HistoryStart LookAtHistoryStart(std::string_view name, std::string* firstLine) {
  switch (LookAtFileStart(name, kHistoryHeader, firstLine)) {
    case FileStart::kHeader:
      return HistoryStart::kHistory;
    case FileStart::kEmpty:
      return HistoryStart::kEmpty;
    case FileStart::kOther:
      return HistoryStart::kOther;
    case FileStart::kUnreadable:
      // Leaves the switch for the return below it, so a value outside these four would also count
      // as unreadable.
      break;
  }
  return HistoryStart::kUnreadable;
}

bool JournalFolderWritable(std::string_view name) {
  return FolderTakesNewFiles(name);
}

int HistoryFreeSpace(std::string_view name, int64_t* bytes) {
  return RoomToAppend(name, bytes);
}
