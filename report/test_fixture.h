// Test support for the runs: an installation and an area list built for it.
#ifndef TABUL_REPORT_TEST_FIXTURE_H_
#define TABUL_REPORT_TEST_FIXTURE_H_

#include <deque>
#include <string>

#include "areas/area_list.h"
#include "msgbase/test_fixture.h"

/// An installation with an area list of its own, empty at the start of each case.
class RunTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    areaRecords.clear();
    areaRecords.emplace_back();  // the sentinel
    areaRecords.back().next = nullptr;
  }

  /// The first area of the list that ListArea builds; none when it is empty.
  const AreaRecord* Areas() const { return areaRecords.front().next; }
  /// Appends an area to the list, in list order.
  void ListArea(const std::string& path, const std::string& description) {
    AreaRecord* last = &areaRecords.back();
    areaRecords.emplace_back();
    AreaRecord& record = areaRecords.back();
    record.path.Assign(path);
    record.description.Assign(description);
    AppendArea(&last, &record);
  }
  std::deque<AreaRecord> areaRecords;  // stable addresses as the list grows
};

#endif  // TABUL_REPORT_TEST_FIXTURE_H_
