// The plan of a whole run: every area in routing order and the netmail area last, read before
// any of them is changed, up to the first place where the run would stop.
#ifndef TABUL_REPORT_RUN_PLAN_H_
#define TABUL_REPORT_RUN_PLAN_H_

#include <cstddef>
#include <vector>

#include "areas/area_list.h"
#include "base/run_config.h"
#include "base/stops.h"
#include "msgbase/area_plan.h"
#include "msgbase/netmail.h"

struct RunPlan {
  std::vector<AreaPlan> areas;  ///< from the first area on, the one that stops the run last
  std::size_t ready = 0;        ///< the areas the act takes, in list order, before the stop
  NetmailArea netmail;
  DosText netmailFolder;      ///< the netmail area's folder as the mode takes it
  bool netmailReady = false;  ///< the act takes the netmail area: areas.back() is its plan
  RunStop stop;               ///< where the act ends; kNone for a complete run
  /// The act of every area begins with HaltOnSignal, as the control file's read in its I/O
  /// checks did: a signal noted during the plan or an earlier act stops the run there.
};

/// Plans every area of a `mode` run of `run` from `firstArea` on, then gtmdir.bbs and the
/// netmail area (which AFTERMAIL leaves out where gtmdir.bbs names none), as far as the first
/// stop. Reads only; what the plan would have read of later areas changes nothing. Never
/// fails.
RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea);

#endif  // TABUL_REPORT_RUN_PLAN_H_
