// Area entries from arbitrary routing files: every entry of the section gets a path cut from
// its own line and a display name of name characters only; the sentinel is left alone.
//
// Input: the routing file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "fuzz/fuzz_support.h"
#include "platform/run/memory.h"
#include "platform/screen/console.h"

namespace {

bool OnlyNameCharacters(std::string_view s) {
  for (char c : s)
    if (!(c == ' ' || c == '&' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
          (c >= 'a' && c <= 'z')))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteScratchFile(ScratchFolder() + "ROUTING.BBS",
                   std::string_view(reinterpret_cast<const char*>(data), size));
  const MemoryMark mark = MemoryMarkNow();
  ConsoleInit(false);
  const AreaList list = LoadAreaList(ScratchFolder(), "ROUTING.BBS");
  std::vector<std::string> lines;
  for (const AreaRecord* area = FirstArea(list); area; area = area->next)
    lines.push_back(area->description.str());
  const std::string sentinel = list.areaListHead->description.str();

  ParseAreaEntries(list);

  FUZZ_CHECK(list.areaListHead->description == sentinel && list.areaListHead->path.empty());
  std::size_t i = 0;
  for (const AreaRecord* area = FirstArea(list); area; area = area->next, ++i) {
    FUZZ_CHECK(i < lines.size());
    FUZZ_CHECK(lines[i].find(area->path.view()) != std::string::npos);
    FUZZ_CHECK(area->path.Pos(' ') == 0);
    FUZZ_CHECK(area->description.size() <= static_cast<int>(lines[i].size()));
    FUZZ_CHECK(OnlyNameCharacters(area->description));
  }
  FUZZ_CHECK(i == lines.size());
  MemoryRelease(mark);
  return 0;
}
