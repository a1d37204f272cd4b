// Tests of the area list: the routing file's section read line by line into records.
#include "areas/area_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/test_fixture.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/files.h"
#include "platform/run/memory.h"
#include "platform/screen/console.h"

namespace {

using namespace testsupport;

class LoadAreaListTest : public GtHomeTest {
 protected:
  void SetUp() override {
    GtHomeTest::SetUp();
    mark = MemoryMarkNow();
  }
  void TearDown() override { MemoryRelease(mark); }

  AreaList Load() { return LoadAreaList(gtPath, "ROUTING.BBS"); }
  static std::vector<std::string> LoadedLines(const AreaList& list) {
    std::vector<std::string> lines;
    for (AreaRecord* r = FirstArea(list); r; r = r->next) lines.push_back(r->description.str());
    return lines;
  }
  // What every record has always shown in the figures, whatever its size in memory.
  static int32_t RecordCost() { return 256; }

  std::string routing = tmp / "Routing.bbs";
  MemoryMark mark;
};

TEST_F(LoadAreaListTest, TakesTheLinesBetweenHeadingAndEnd) {
  const std::string longLine(100, 'L');
  struct Case {
    std::string file;
    std::vector<std::string> areas;
  } cases[] = {
      {"; routing\r\nMESSAGE DISTRIBUTION\r\nA 1\r\nB 2\r\nEND\r\nnever read\r\n", {"A 1", "B 2"}},
      {"Message Distribution\r\nA\r\nend\r\n", {"A"}},
      {"message distribution\nEND \n END\n\n; comment\nMESSAGE DISTRIBUTION\nEnd\nlater",
       {"END ", " END", "", "; comment", "MESSAGE DISTRIBUTION"}},
      {" MESSAGE DISTRIBUTION\r\nMESSAGE DISTRIBUTION \r\nMESSAGE  DISTRIBUTION\r\nA\r\n", {}},
      {"[MESSAGE DISTRIBUTION]\r\nA\r\n", {}},
      {"x\r\nMESSAGE DISTRIBUTION", {}},
      {"MESSAGE DISTRIBUTION\r\nEND\r\nA\r\n", {}},
      {"", {}},
      {"MESSAGE DISTRIBUTION\r\nA\r\nB", {"A", "B"}},
      {"MESSAGE DISTRIBUTION\r\nA\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"MESSAGE DISTRIBUTION\r\n" + longLine + "\r\nnext\r\n", {longLine.substr(0, 80), "next"}},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteFile(routing, c.file);
    const AreaList list = Load();
    ASSERT_NE(list.areaListHead, nullptr);
    EXPECT_EQ(LoadedLines(list), c.areas) << c.file;
    EXPECT_TRUE(list.areaListHead->description.empty() && list.areaListHead->path.empty());
    TearDown();
  }
}

TEST_F(LoadAreaListTest, ShowsTheMemoryLeftAfterEachRecord) {
  WriteFile(routing, "MESSAGE DISTRIBUTION\r\nA\r\nB\r\nC\r\nEND\r\n");
  const int32_t before = MemoryAvailable();
  const AreaList list = Load();
  const int32_t cost = RecordCost();
  EXPECT_EQ(list.memAtStart, before);
  const std::vector<std::string> expected = {
      std::to_string(before) + " bytes available at start.",
      "",
      "Loading MESSAGE DISTRIBUTION Section....",
      "  " + std::to_string(before - 2 * cost) + " bytes available",
      "  " + std::to_string(before - 3 * cost) + " bytes available",
      "  " + std::to_string(before - 4 * cost) + " bytes available",
      std::to_string(before - 4 * cost) + " bytes available after loading.",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(ScreenRow(3 + static_cast<int>(i)), expected[i]) << i;
  EXPECT_EQ(console.cursorRow, 10);
  MemoryRelease(mark);
  EXPECT_EQ(MemoryAvailable(), list.memAtStart);
}

TEST_F(LoadAreaListTest, MissingRoutingFileStopsAfterTheLoadingLines) {
  EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)Load());
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 5), "Loading MESSAGE DISTRIBUTION Section....");
  EXPECT_EQ(RowText(d, 6), "SYSOP:  File NOT found:  " + tmp.path + "\\ROUTING.BBS");
  EXPECT_EQ(d.bells, 1);
}

TEST_F(LoadAreaListTest, RoutingFileThatCannotBeOpenedIsLogged) {
  std::filesystem::create_directory(routing);
  EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)Load());
  const std::string entry = "Error:  File error:  " + tmp.path + "\\ROUTING.BBS";
  EXPECT_EQ(ReadFile(tmp / "tabul.err"), "\r\n" + entry + "\r\n");
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 7), entry);
  EXPECT_EQ(d.bells, 0);
}

TEST_F(LoadAreaListTest, NoMemoryForARecordIsRuntimeError203) {
  WriteFile(routing, "MESSAGE DISTRIBUTION\r\nA\r\nB\r\n");
  // Room for the sentinel and one area only.
  EXPECT_STOP_WITH_DUMP(203, dumpPath, {
    MemoryAllocate(MemoryAvailable() - 2 * RecordCost(), "test");
    (void)Load();
  });
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 6), "  0 bytes available");
  EXPECT_EQ(RowText(d, 7), "Runtime error 203 at LoadAreaList.");
  EXPECT_FALSE(std::filesystem::exists(tmp / "tabul.err"));
}

// The scan the loader and --check share goes on past every line the loader keeps and names
// each line's part, so the check can count what the run would refuse.
TEST_F(LoadAreaListTest, SectionScanNamesEachLine) {
  using K = SectionLineKind;
  const std::string longLine(100, 'L');
  struct Case {
    std::string file;
    std::vector<std::pair<K, std::string>> lines;
  } cases[] = {
      {"; x\r\n[Message Distribution]\r\nmessage distribution\r\nA\r\nend\r\nB\r\n",
       {{K::kOutside, "; x"},
        {K::kOutside, "[Message Distribution]"},
        {K::kHeading, "message distribution"},
        {K::kArea, "A"},
        {K::kEnd, "end"}}},
      {"MESSAGE DISTRIBUTION\r\n" + longLine + "\r\nMESSAGE DISTRIBUTION",
       {{K::kHeading, "MESSAGE DISTRIBUTION"},
        {K::kArea, longLine.substr(0, kAreaLineLength)},
        {K::kArea, "MESSAGE DISTRIBUTION"},
        {K::kFileEnd, ""}}},
      {longLine + "\r\n", {{K::kOutside, longLine}, {K::kFileEnd, ""}}},
  };
  for (const Case& c : cases) {
    WriteFile(routing, c.file);
    TextFile file;
    ASSERT_EQ(TextOpenRead(&file, routing), kDosOk);
    SectionScan scan;
    std::vector<std::pair<K, std::string>> got;
    for (;;) {
      const SectionLine line = NextSectionLine(&file, &scan);
      got.emplace_back(line.kind, line.text.str());
      EXPECT_EQ(line.error, kDosOk);
      if (line.kind != K::kOutside && line.kind != K::kHeading && line.kind != K::kArea) break;
    }
    (void)TextClose(&file);
    EXPECT_EQ(got, c.lines) << c.file;
  }
}

}  // namespace
