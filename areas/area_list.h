// The area list: the "MESSAGE DISTRIBUTION" section of the routing file, one record per line.
#ifndef TABUL_AREAS_AREA_LIST_H_
#define TABUL_AREAS_AREA_LIST_H_

#include <cstdint>
#include <string_view>

#include "base/stops.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"
#include "platform/run/memory.h"

struct AreaRecord {
  /// The area's display name; until ParseAreaEntries cuts it out, the section line as read.
  Text<80> description;
  Text<80> path;  ///< the area's directory
  AreaRecord* next;
};

/// What a record counts in the memory figures: the 256 bytes of a record that kept the section
/// line beside the display name, which the screens have always shown. Ten thousand areas then
/// touch 1.7 MiB of the arena instead of 2.5.
constexpr int32_t kAreaRecordCharge = 256;
static_assert(sizeof(AreaRecord) <= kAreaRecordCharge, "a record fits what it is charged");

/// A loaded list. Its records lie in the memory arena and go back with the driver's mark.
struct AreaList {
  AreaRecord* areaListHead = nullptr;  ///< the sentinel; its next is the first area
  int32_t memAtStart = 0;              ///< bytes available before the first record
};

/// The first area after the sentinel; none when the list is empty or was never loaded.
AreaRecord* FirstArea(const AreaList& list);
/// Links `record` after *last as the list's last record (its next none) and moves *last on
/// to it. Never fails.
void AppendArea(AreaRecord** last, AreaRecord* record);

/// The routing file's section: its heading and the line that ends it, whole lines compared
/// after upper-casing.
constexpr char kSectionHeading[] = "MESSAGE DISTRIBUTION";
constexpr char kSectionEnd[] = "END";
/// An area line is kept up to this many characters; the rest of it is skipped.
constexpr int kAreaLineLength = 80;
/// The location that the runtime errors of loading name.
constexpr char kLoadAreaList[] = "LoadAreaList";
/// The areas the run's memory holds: a record for each and one for the list's sentinel.
constexpr int32_t kAreaCapacity =
    static_cast<int32_t>(kArenaSize / MemoryCost(kAreaRecordCharge) - 1);
/// The stop of a section longer than kAreaCapacity: no memory for the next record. Never
/// fails.
RunStop AreaListFullStop();

/// What one line of the routing file is to the loader.
enum class SectionLineKind {
  kOutside,  ///< a line before the heading
  kHeading,  ///< the heading
  kArea,     ///< a line of the section: one area
  kEnd,      ///< the line that ends the section; nothing after it is read
  kFileEnd,  ///< the end of the file: the section runs to here, or there is none
  kFailed,   ///< the end test or the read failed
};

/// Where a scan of the routing file stands.
struct SectionScan {
  bool sectionFound = false;  ///< the heading has been read
};

/// One line of a scan.
struct SectionLine {
  SectionLineKind kind = SectionLineKind::kFileEnd;
  DosText text;   ///< the line as read; an area line (or END) its first kAreaLineLength
  int error = 0;  ///< the DOS error of kFailed, 0 otherwise
};

/// Reads the next line of the open routing file `file` as the loader takes it: up to the
/// heading the lines are kOutside, after it kArea until END. Never fails: a failed end test
/// or read is a kFailed line. Read no further after kEnd, kFileEnd or kFailed.
SectionLine NextSectionLine(TextFile* file, SectionScan* scan);

/// Loads the section of gtPath + routingName into a new list, writing the loading lines.
/// Stops through FatalMissingFile (missing), CheckFileError (not opened) or runtime error 203
/// (no memory for a record).
AreaList LoadAreaList(std::string_view gtPath, std::string_view routingName);

#endif  // TABUL_AREAS_AREA_LIST_H_
