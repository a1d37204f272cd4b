// Tests of cutting an area's directory and display name out of its routing line.
#include "areas/area_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/area_list.h"

namespace {

TEST(ParseAreaEntries, CutsPathAndDescriptionFromEveryLine) {
  struct Case {
    std::string line, path, description;
  } cases[] = {
      {"  C:\\MAIL\\AREA1 7 ,;Tech_Talk (main)", "C:\\MAIL\\AREA1", "Tech Talk"},
      {"C:\\GT\\MSG\\GENERAL 1:100/1 ,;General_Chat (main echo)", "C:\\GT\\MSG\\GENERAL",
       "General Chat"},
      // The one character before "(" goes, whatever it is.
      {"X C:\\A ,Name(x)", "C:\\A", "Nam"},
      {"C:\\A , Name (x", "C:\\A", "Name"},
      {"D:\\ECHO\\SYSOP 1 2,  Sysop's_Chat & More/Less (local)", "D:\\ECHO\\SYSOP",
       "Sysops Chat & More/Less"},
      // The trim keeps the character before the first ":".
      {" C:\\X ,N", "C:\\X", "N"},
      {"C:\\X ,N", "C:\\X", "N"},
      {":X\\Y ,N", ":X\\Y", "N"},
      {"AREA 12:34 ,N", "2:34", "N"},
      // No space: no path; no ",": nothing deleted before the name.
      {"C:\\MAIL\\AREA1", "", "CMAILAREA1"},
      {"C:\\MAIL\\AREA1 Foo-Bar", "C:\\MAIL\\AREA1", "CMAILAREA1 FooBar"},
      {"C:\\A,Name", "", "Name"},
      {"C:\\A ,   ", "C:\\A", ""},
      {"C:\\A ,(remark)", "C:\\A", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"MAIL\\AREA1 x,Name", "MAIL\\AREA1", "Name"},
      // Only one ";" is deleted; the second falls to the name characters.
      {"C:\\A ,;;Two", "C:\\A", "Two"},
      {"C:\\A ,Tech-Talk Area.51 Caf\x82 \xE4", "C:\\A", "TechTalk Area51 Caf "},
      {"C:\\A ,~!@#$%^*+=|<>?\"'`{}[]:.;,0189azAZ&/ ", "C:\\A", "0189azAZ&/ "},
  };
  std::vector<AreaRecord> records(std::size(cases) + 1);
  AreaRecord& sentinel = records[0];
  sentinel.path = "sentinel path";
  sentinel.description = "sentinel description";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records[i].next = &records[i + 1];
    records[i + 1].description.Assign(cases[i].line);
    records[i + 1].path = "stale";
  }
  records.back().next = nullptr;
  AreaList list;
  list.areaListHead = &sentinel;

  ParseAreaEntries(list);

  EXPECT_EQ(sentinel.path.str(), "sentinel path");
  EXPECT_EQ(sentinel.description.str(), "sentinel description");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AreaRecord& r = records[i + 1];
    EXPECT_EQ(r.path.str(), cases[i].path) << cases[i].line;
    EXPECT_EQ(r.description.str(), cases[i].description) << cases[i].line;
  }
}

}  // namespace
