// The BEFOREMAIL run: one marker per area, listed on the screen.
#ifndef TABUL_REPORT_BEFORE_MAIL_H_
#define TABUL_REPORT_BEFORE_MAIL_H_

#include <cstdint>
#include <string_view>

#include "areas/area_list.h"
#include "base/run_config.h"

/// The whole run: the header rows, the status line, one marker per area in list order from
/// `firstArea` and last the netmail area, each listed on the screen. May end the run at any of
/// its file operations (base/stops.h says how); an empty netmail directory is an invalid
/// message path.
void RunBeforeMail(const RunConfig& run, const AreaRecord* firstArea);
/// Replaces the area's marker by one for `high` and lists the area on the screen as
/// `high` - 1 and `areaName` when that number is above 0. Ends the run where ReplaceMarker
/// does.
void MarkArea(std::string_view messagePath, std::string_view areaName, int16_t high);

#endif  // TABUL_REPORT_BEFORE_MAIL_H_
