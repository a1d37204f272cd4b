// The plan of a whole run: every area in routing order and the netmail area last, read before
// any of them is changed, up to the first place where the run would stop.
#ifndef TABUL_REPORT_RUN_PLAN_H_
#define TABUL_REPORT_RUN_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "areas/area_list.h"
#include "base/run_config.h"
#include "base/stops.h"
#include "msgbase/area_plan.h"
#include "msgbase/netmail.h"

/// One area of the plan as the run keeps it until its act: ten bytes, its texts in the plan's
/// shared buffers. A run plans ten thousand areas before it acts on the first.
struct PlannedArea {
  int16_t high = 0;          ///< the control file's high message number
  int16_t previousHigh = 0;  ///< AFTERMAIL: the marker's number, where kHasPrevious
  uint16_t folderKept = 0;   ///< the bytes of the area before's host folder that this one shares
  uint16_t folderAdded = 0;  ///< the bytes that follow them, next in RunPlan::folders
  uint8_t flags = 0;         ///< PlannedFlag bits
};

/// What a PlannedArea's flags tell.
enum PlannedFlag : uint8_t {
  kHasPrevious = 1,     ///< AFTERMAIL: the area has a marker
  kListed = 2,          ///< MarkerPlan::listed
  kFolderFound = 4,     ///< MarkerPlan::folderFound
  kFolderRefuses = 8,   ///< MarkerPlan::folderRefuses
  kLookAgain = 16,      ///< MarkerPlan::lookAgain
  kHasOldMarkers = 32,  ///< its old markers come next in RunPlan::oldMarkers
};

struct RunPlan {
  /// The areas the act takes, in list order, then the netmail area where netmailReady. Only
  /// areas without a fault are kept: the one that stops the run is the stop below.
  std::vector<PlannedArea> areas;
  /// The areas' host folders one after another, each as the bytes it adds to the kept part of
  /// the one before: area folders lie side by side and differ in their last few characters.
  std::string folders;
  /// The old markers of every area in turn, each as its look (OldMarkerBit), its erase's
  /// error where it has one, then the number of a marker named as the run names them, or the
  /// length of its name and the name (numbers in 2 bytes, low first).
  std::string oldMarkers;
  std::string lastFolder;   ///< while planning: the last area's folder, the next one's base
  bool foldersRise = true;  ///< every folder found sorts after the one found before it
  std::size_t ready = 0;    ///< the areas the act takes, in list order, before the stop
  NetmailArea netmail;
  DosText netmailFolder;      ///< the netmail area's folder as the mode takes it
  bool netmailReady = false;  ///< the act takes the netmail area: the last of `areas`
  RunStop stop;               ///< where the act ends; kNone for a complete run
  /// The act of every area begins with HaltOnSignal, as the control file's read in its I/O
  /// checks did: a signal noted during the plan or an earlier act stops the run there.
};

/// What an old marker's look byte tells.
enum OldMarkerBit : uint8_t {
  kMarkerFolder = 1,
  kMarkerReadOnly = 2,
  kMarkerPlainFile = 4,
  kMarkerEmpty = 8,
  kMarkerLastOfArea = 16,  ///< the area's old markers end here
  kMarkerNamedUpper = 32,  ///< named its number and ".HMN"
  kMarkerNamedLower = 64,  ///< named its number and ".hmn"
  kMarkerError = 128,      ///< its erase's error follows
};

/// Plans every area of a `mode` run of `run` from `firstArea` on, then gtmdir.bbs and the
/// netmail area (which AFTERMAIL leaves out where gtmdir.bbs names none), as far as the first
/// stop. Reads only; what the plan would have read of later areas changes nothing. Never
/// fails.
RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea);

/// Adds `area`, planned without a fault, to the end of `plan`'s areas. Never fails.
void KeepPlannedArea(RunPlan* plan, const AreaPlan& area);

/// Where a walk through a plan's areas stands; start with a cursor of its own.
struct PlanCursor {
  std::size_t next = 0;
  std::size_t folderAt = 0;
  std::size_t markerAt = 0;
  AreaPlan area;  ///< the area given back last, whole; its room serves the next
};

/// The next area of `plan`, in the order kept, whole in cursor->area; false after the last.
/// Never fails.
bool NextPlannedArea(const RunPlan& plan, PlanCursor* cursor);

#endif  // TABUL_REPORT_RUN_PLAN_H_
