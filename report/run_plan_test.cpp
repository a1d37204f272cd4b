// Tests of the plan as the run keeps it: every area comes back whole, in order.
#include "report/run_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

OldMarker Old(std::string name, bool empty = true, bool plainFile = true) {
  OldMarker old;
  old.name = std::move(name);
  old.look.empty = empty;
  old.look.plainFile = plainFile;
  return old;
}

AreaPlan Marked(int16_t high, std::string folder, std::vector<OldMarker> old) {
  AreaPlan area;
  area.control.high = high;
  area.markers.folderFound = !folder.empty();
  area.markers.folder = std::move(folder);
  area.markers.listed = !old.empty();
  area.markers.old = std::move(old);
  return area;
}

AreaPlan Reported(int16_t high, std::optional<int16_t> previous) {
  AreaPlan area;
  area.control.high = high;
  area.previousHigh = previous;
  return area;
}

void ExpectSame(const AreaPlan& got, const AreaPlan& want, std::size_t i) {
  EXPECT_EQ(got.control.fault, ControlFault::kNone) << i;
  EXPECT_EQ(got.control.high, want.control.high) << i;
  EXPECT_EQ(got.previousHigh, want.previousHigh) << i;
  const MarkerPlan& g = got.markers;
  const MarkerPlan& w = want.markers;
  EXPECT_EQ(g.listed, w.listed) << i;
  EXPECT_EQ(g.folderFound, w.folderFound) << i;
  EXPECT_EQ(g.folder, w.folder) << i;
  EXPECT_EQ(g.folderRefuses, w.folderRefuses) << i;
  EXPECT_EQ(g.lookAgain, w.lookAgain) << i;
  EXPECT_EQ(g.fault, MarkerFault::kNone) << i;
  ASSERT_EQ(g.old.size(), w.old.size()) << i;
  for (std::size_t k = 0; k < w.old.size(); ++k) {
    EXPECT_EQ(g.old[k].name, w.old[k].name) << i << " " << k;
    EXPECT_EQ(g.old[k].look.error, w.old[k].look.error) << i << " " << k;
    EXPECT_EQ(g.old[k].look.folder, w.old[k].look.folder) << i << " " << k;
    EXPECT_EQ(g.old[k].look.readOnly, w.old[k].look.readOnly) << i << " " << k;
    EXPECT_EQ(g.old[k].look.plainFile, w.old[k].look.plainFile) << i << " " << k;
    EXPECT_EQ(g.old[k].look.empty, w.old[k].look.empty) << i << " " << k;
  }
}

TEST(RunPlanTest, EveryAreaComesBackWholeInOrder) {
  const std::string msg = "/srv/bbs/c/GT/MSG/";
  AreaPlan refusing = Marked(7, msg + "AREA2", {Old("6.HMN")});
  refusing.markers.folderRefuses = true;
  refusing.markers.lookAgain = true;
  OldMarker stays = Old("9.HMN", false, false);
  stays.look.error = 5;
  stays.look.folder = true;
  stays.look.readOnly = true;
  std::vector<AreaPlan> areas = {
      Reported(5, 3),
      Reported(-32768, std::nullopt),
      Reported(32767, -32768),
      Marked(1, msg + "AREA1", {}),
      Marked(40, msg + "AREA2", {Old("39.HMN")}),
      refusing,
      // Named as the run names markers, in either case, or any other way: each comes back.
      Marked(12, msg + "area10",
             {Old("17.hmn", false), Old("-32768.HMN"), Old("0012.HMN"), Old("65535.HMN"),
              Old("12.Hmn"), Old("x.HMN"), Old(".HMN"), Old(std::string(300, 'n') + ".HMN")}),
      Marked(3, "", {}),  // the search found no folder
      Marked(4, msg + "AREA1", {stays}),
      Marked(4, msg + "AREA1", {}),    // the same folder as the one before
      Marked(4, "/srv/bbs/c/GT", {}),  // shorter than the one before
      Marked(5, std::string(5000, 'd'), {Old("5.HMN")}),
  };
  RunPlan plan;
  for (const AreaPlan& area : areas) KeepPlannedArea(&plan, area);
  PlanCursor cursor;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    ASSERT_TRUE(NextPlannedArea(plan, &cursor)) << i;
    ExpectSame(cursor.area, areas[i], i);
  }
  EXPECT_FALSE(NextPlannedArea(plan, &cursor));
  // A folder longer than any host's is not kept whole: its act looks again.
  KeepPlannedArea(&plan, Marked(6, msg + std::string(70000, 'x'), {}));
  ASSERT_TRUE(NextPlannedArea(plan, &cursor));
  EXPECT_TRUE(cursor.area.markers.lookAgain);
  // An area of a run costs its ten bytes, the few its folder adds and three a marker named as
  // the run names them.
  EXPECT_EQ(sizeof(PlannedArea), 10u);
  RunPlan board;
  for (int i = 0; i < 1000; ++i)
    KeepPlannedArea(&board, Marked(static_cast<int16_t>(i), msg + "AREA" + std::to_string(1000 + i),
                                   {Old(std::to_string(i) + ".HMN")}));
  EXPECT_LT(board.folders.size(), 3000u);
  EXPECT_EQ(board.oldMarkers.size(), 3000u);
}

// Folders found that rise from area to area cannot meet one another, so the plan need not look
// for areas that share one; any other order makes it look.
TEST(RunPlanTest, FoldersThatRiseAreToldFromAnyOtherOrder) {
  const std::string msg = "/srv/bbs/c/GT/MSG/";
  struct Case {
    std::vector<std::string> folders;  // "-" an area whose folder the search did not find
    bool rise;
  } const cases[] = {
      {{msg + "A1", msg + "A2", msg + "B", msg + "B0", "/srv/bbs/c/GT/NETMAIL"}, true},
      {{msg + "A1"}, true},
      {{msg + "A2", msg + "A1"}, false},
      {{msg + "A1", msg + "A1"}, false},
      {{msg + "A10", msg + "A1"}, false},
      {{msg + "A1", "-", msg + "A2"}, false},
      {{"-", msg + "A1", msg + "A2"}, false},
      {{msg + "A1", msg + "A2", "-"}, true},
  };
  for (const Case& c : cases) {
    RunPlan plan;
    for (const std::string& folder : c.folders) {
      AreaPlan area = Marked(1, folder == "-" ? "" : folder, {});
      KeepPlannedArea(&plan, area);
    }
    EXPECT_EQ(plan.foldersRise, c.rise) << c.folders.size() << " " << c.folders.back();
  }
}

}  // namespace
