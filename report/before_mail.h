// The BEFOREMAIL run: one marker per area, listed on the screen.
#ifndef TABUL_REPORT_BEFORE_MAIL_H_
#define TABUL_REPORT_BEFORE_MAIL_H_

#include <cstdint>
#include <string_view>

#include "areas/area_list.h"
#include "base/run_config.h"
#include "base/stops.h"
#include "msgbase/marker.h"

/// The whole run: the header rows, the status line, then the plan of every area (PlanRun) and
/// one marker per planned area in list order from `firstArea`, last the netmail area, each
/// listed on the screen. Returns where the plan found that the run stops (an empty netmail
/// directory is an invalid message path), for the caller to stop there; kNone when every area
/// is marked. Ends the run itself where marking fails (ReplaceMarker).
RunStop RunBeforeMail(const RunConfig& run, const AreaRecord* firstArea);
/// Replaces the area's markers as `markers` plans it by one for `high` and lists the area on
/// the screen as `high` - 1 and `areaName` when that number is above 0. Ends the run where
/// ReplaceMarker does.
void MarkArea(std::string_view messagePath, std::string_view areaName, int16_t high,
              const MarkerPlan& markers);

#endif  // TABUL_REPORT_BEFORE_MAIL_H_
