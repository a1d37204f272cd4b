// The plan of one area: what the run reads of it before it changes anything, and where the run
// would stop there. The run acts on it; --check puts it into words.
#ifndef TABUL_MSGBASE_AREA_PLAN_H_
#define TABUL_MSGBASE_AREA_PLAN_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/run_config.h"
#include "base/stops.h"
#include "msgbase/control_file.h"
#include "msgbase/marker.h"

/// What one area holds for the run: a few dozen bytes, and no folder kept open.
struct AreaPlan {
  ControlReading control;
  MarkerPlan markers;                   ///< BEFOREMAIL: replacing the markers
  std::optional<int16_t> previousHigh;  ///< AFTERMAIL: the marker's number; none unmarked
};

/// Plans the area in `messagePath` for a run in `mode`: the control file (ReadHighMessage),
/// then, where that succeeds, the markers that BEFOREMAIL replaces (PlanMarkers, `foresee`
/// as there) or the one AFTERMAIL reads (ReadMarker). Changes nothing and never stops.
AreaPlan PlanArea(std::string_view messagePath, std::string_view controlFileName, RunMode mode,
                  bool foresee = false);

/// The stop the run makes at the area of `plan`: the control file's, then the markers'; kNone
/// where the area's act may go on. Never fails.
RunStop AreaStop(const AreaPlan& plan, std::string_view messagePath,
                 std::string_view controlFileName);

#endif  // TABUL_MSGBASE_AREA_PLAN_H_
