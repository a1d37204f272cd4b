// The history read back record by record, in blocks, so a year of nights costs no more
// memory than one block.
#ifndef TABUL_HISTORY_READER_H_
#define TABUL_HISTORY_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_fs.h"

/// One record as read: its fields point into the reader and hold until the next read.
struct HistoryFields {
  std::string_view time, path, area;
  int64_t from = 0, to = 0, messages = 0;
  int64_t day = 0;   ///< the time field's calendar day (DayNumber)
  int64_t line = 0;  ///< the line the record starts on, from 1
};

/// What the next read found.
enum class HistoryRead { kRecord, kUnreadable, kEnd, kFailed };

/// The history open for reading.
struct HistoryReader {
  HostFile file = kNoHostFile;
  int64_t left = 0;  ///< bytes not yet read, of the size the file had when it was opened
  std::vector<char> buffer;
  std::size_t start = 0, fill = 0;
  bool ended = false;  ///< everything is in the buffer
  int64_t nextLine = 1;
  int64_t latestDay = INT64_MAX;  ///< a record dated after this day (DayNumber) is unreadable
  int error = 0;                  ///< after a failed read 100, as for a read that failed
  std::string why;                ///< after kUnreadable: what is wrong with the line
  bool future = false;            ///< after kUnreadable: the line is a record dated too late
  std::string quoted[3];          ///< room for the text fields that needed unquoting
  std::string numbers[3];         ///< and for the numbers
  std::string lastTime;           ///< the time field last parsed, and its day
  int64_t lastDay = 0;
};

/// Opens the history `name` (a DOS or host path, found case-blind) under a shared lock, to be
/// read up to its size now, or up to the length a whole journal names (history_file.h). Fails
/// as OpenHistoryToRead does.
int HistoryOpen(std::string_view name, HistoryReader* reader);
/// Reads the next record into *fields. kUnreadable: a line that is no record (reader->why
/// says why, fields->line where it starts); the header line and empty lines are passed over.
/// A number outside -4294967295..4294967295 makes a line unreadable, so sums of a file's
/// records stay far inside 64 bits. A byte-order mark before the header is passed over.
/// kFailed: a read failed (reader->error), or a signal was noted (signals.h) and the reading
/// stepped aside.
HistoryRead HistoryNext(HistoryReader* reader, HistoryFields* fields);
/// Closes the history. Never fails.
void HistoryClose(HistoryReader* reader);

#endif  // TABUL_HISTORY_READER_H_
