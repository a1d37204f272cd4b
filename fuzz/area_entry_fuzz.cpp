// Area entries on arbitrary routing lines: every entry gets a path cut from its own line and a
// display name of name characters only; the sentinel is left alone.
//
// Input: the section's lines, separated by LF (each kept to 80 bytes, as the list does).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_list.h"
#include "areas/area_parse.h"
#include "fuzz/fuzz_support.h"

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
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= input.size();) {
    std::size_t end = std::min(input.find('\n', from), input.size());
    lines.emplace_back(input.substr(from, std::min<std::size_t>(end - from, 80)));
    from = end + 1;
  }

  std::vector<AreaRecord> records(lines.size() + 1);
  records[0].line = "sentinel";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    records[i].next = &records[i + 1];
    records[i + 1].line.Assign(lines[i]);
    records[i + 1].path = "stale";
  }
  records.back().next = nullptr;

  ParseAreaEntries(AreaList{&records[0], 0});

  FUZZ_CHECK(records[0].line == "sentinel" && records[0].path.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const AreaRecord& area = records[i + 1];
    FUZZ_CHECK(lines[i].find(area.path.view()) != std::string::npos);
    FUZZ_CHECK(area.path.Pos(' ') == 0);
    FUZZ_CHECK(area.description.size() <= static_cast<int>(lines[i].size()));
    FUZZ_CHECK(OnlyNameCharacters(area.description));
    FUZZ_CHECK(area.line.view() == area.description.view());
  }
  return 0;
}
