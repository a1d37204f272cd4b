// The history read back from its end, record by record, in blocks of the file layer: the
// newest night first, so a reader stops once it has what it needs, and a year of nights costs
// no more memory than one block.
#ifndef TABUL_HISTORY_READER_H_
#define TABUL_HISTORY_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/record.h"
#include "platform/dosfs/block_source.h"

/// One record as read: its texts point into the reader and hold until the next read.
struct ReadRecord {
  HistoryRecord record;
  int64_t day = 0;      ///< the time field's calendar day (DayNumber)
  int64_t fromEnd = 0;  ///< the line it is on, counted from the last line (1)
};

/// What the next read found.
enum class HistoryRead { kRecord, kUnreadable, kEnd, kFailed };

/// The history open for reading from its end.
struct HistoryReader {
  BlockSource source;
  std::vector<char> buffer;
  int64_t bufferAt = 0;  ///< the file's offset of buffer[0]
  std::size_t tail = 0;  ///< buffer[0, tail) is not read yet; lines are taken from its end
  int64_t nextFromEnd = 1;
  int64_t latestDay = INT64_MAX;  ///< a record dated after this day (DayNumber) is unreadable
  int error = 0;                  ///< after a failed read 100, as for a read that failed
  std::string why;                ///< after kUnreadable: what is wrong with the line
  bool future = false;            ///< after kUnreadable: the line is a record dated too late
  std::string_view fields[kHistoryColumnCount];  ///< the fields of the line last cut
  std::string unquoted[kHistoryColumnCount];     ///< room for the fields that needed unquoting
  std::string lastTime;                          ///< the time field last parsed, and its day
  int64_t lastDay = 0;
};

/// Opens the history `name` (a DOS or host path, found case-blind) under a shared lock, to be
/// read from its size now, or from the length a whole journal names (history_file.h). Fails
/// as OpenHistoryToRead does.
int HistoryOpen(std::string_view name, HistoryReader* reader);
/// Reads the record before the last one read (at first the file's last) into *read.
/// kUnreadable: a line that is no record (reader->why says why, read->fromEnd where it is);
/// the header line and empty lines are passed over. A number outside -4294967295..4294967295
/// makes a line unreadable, so sums of a file's records stay far inside 64 bits. A byte-order
/// mark before the header is passed over. kEnd: the file's start is reached, and
/// HistoryLines tells how many lines it has. kFailed: a read failed (reader->error), or a
/// signal was noted (signals.h) and the reading stepped aside.
HistoryRead HistoryPrevious(HistoryReader* reader, ReadRecord* read);
/// Reads only the day of the record before the last one read into *day, for a check of the
/// nights' order that costs a fraction of a whole read: a line whose time field does not parse
/// or is dated after latestDay is kUnreadable, and nothing tells why. kEnd and kFailed as
/// HistoryPrevious.
HistoryRead HistoryPreviousDay(HistoryReader* reader, int64_t* day);
/// After kEnd: the lines of the file read (the last one without a line end counted). Never
/// fails.
int64_t HistoryLines(const HistoryReader& reader);
/// Closes the history. Never fails.
void HistoryClose(HistoryReader* reader);

#endif  // TABUL_HISTORY_READER_H_
