// Marker files: an area's high message number kept as the name of an empty file "N.HMN".
#ifndef TABUL_MSGBASE_MARKER_H_
#define TABUL_MSGBASE_MARKER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/stops.h"
#include "platform/core/text.h"
#include "platform/dosfs/file_moves.h"

/// The location that the runtime errors of marking an area name.
constexpr char kMarkArea[] = "MarkArea";

/// The pattern that finds every marker of the area in `messagePath`: messagePath + "\*.HMN".
/// Never fails.
DosText MarkerPattern(std::string_view messagePath);
/// The full name of the marker for `high` in `messagePath`: messagePath, "\", the number
/// written whole (down to -32768) and ".HMN". Never fails.
DosText MarkerName(std::string_view messagePath, int16_t high);

/// Where replacing an area's markers ends before anything of the area has changed.
enum class MarkerFault : unsigned char {
  kNone,
  kOldMarkerStays,  ///< an old marker cannot be erased (a folder, read-only, ...)
  kNameTooLong,     ///< the new marker's name does not fit
  kFolderLocked,    ///< the folder may not change, and the replacement changes it more than once
};

/// One old marker and how its erase would go.
struct OldMarker {
  std::string name;  ///< its bare name as the folder holds it
  EraseLook look;
};

/// What replacing the markers of one area for one high message number meets, looked at before
/// anything changes.
struct MarkerPlan {
  bool listed = false;         ///< old markers were found: they are replaced, else one is made
  bool folderFound = false;    ///< the search found the area's folder on the host:
  std::string folder;          ///< ... this one, where the act makes its changes
  std::vector<OldMarker> old;  ///< in directory order
  MarkerFault fault = MarkerFault::kNone;
  std::size_t stays = 0;  ///< kOldMarkerStays: the old marker that stays
  /// Asked by a plan that foresees the act: the folder refuses the changes that the act makes
  /// even where it changes the folder once only (a rename, a new marker).
  bool folderRefuses = false;
  /// Set by the caller: an earlier area's act changes this folder first, so the act looks
  /// again.
  bool lookAgain = false;
};

/// Plans the replacement of every "*.HMN" entry in `messagePath` by one empty marker for
/// `high`: the old markers and their erase, then the new name, then (where more than one
/// change is needed, or always with `foresee`) whether the folder may change. Changes nothing
/// and never stops: the fault is the result.
MarkerPlan PlanMarkers(std::string_view messagePath, int16_t high, bool foresee = false);
/// The stop the run makes at `plan`'s fault: the strict erase's runtime error at kMarkArea, or
/// the new marker's file error. Never fails.
RunStop MarkerStop(const MarkerPlan& plan, std::string_view messagePath, int16_t high);
/// The stop the act meets in a folder that refuses every change (folderRefuses): runtime error
/// 5 at kMarkArea where old markers are replaced, the new marker's file error where one is
/// made. Never fails.
RunStop RefusedMarkerStop(const MarkerPlan& plan, std::string_view messagePath, int16_t high);

/// Replaces the old markers of `plan` by one empty marker for `high`, in the folder the plan
/// found; where `plan.lookAgain`, or where the marker it keeps is gone (the folder changed
/// under another of its names), it plans again first. Stops where the plan has a fault
/// (MarkerStop), and through the strict erase, CheckFileError (the marker not created or closed,
/// not renamed) when the act itself fails.
void ReplaceMarker(std::string_view messagePath, int16_t high, const MarkerPlan& plan);
/// The number of `messagePath`'s marker (the first "*.HMN" entry in directory order); none
/// when there is no marker. Changes nothing. Never fails: a search that fails finds none.
std::optional<int16_t> ReadMarker(std::string_view messagePath);
/// The number that a marker's bare name stands for (the text before its first ".", at most 8
/// characters, by the standard text-to-integer rule, low 16 bits; 0 for anything else). Never
/// fails.
int16_t MarkerNumber(std::string_view bareName);

#endif  // TABUL_MSGBASE_MARKER_H_
