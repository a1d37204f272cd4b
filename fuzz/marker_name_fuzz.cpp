// Marker names: any bare name gives a number without harm, and the name a marker is created
// under gives back its number and is found by the markers' search pattern, in either case.
//
// Input: two bytes for a high message number, then a bare name as a folder may hold it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "msgbase/marker.h"
#include "platform/dosfs/host_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto high = static_cast<int16_t>(static_cast<uint16_t>(data[0] | data[1] << 8));
  const std::string_view name(reinterpret_cast<const char*>(data) + 2, size - 2);

  const int16_t number = MarkerNumber(name);
  if (name.find('.') == std::string_view::npos) FUZZ_CHECK(number == 0);

  // The name a marker is created under, and the same in lower case as another tool may write it.
  const std::string_view folder = "C:\\AREA";
  const std::string_view prefix = "C:\\AREA\\";
  const std::string created(MarkerName(folder, high).view());
  const std::string pattern(MarkerPattern(folder).view());
  FUZZ_CHECK(created.starts_with(prefix) && pattern.starts_with(prefix));
  std::string bare = created.substr(prefix.size());
  for (int spelling = 0; spelling < 2; ++spelling) {
    FUZZ_CHECK(MarkerNumber(bare) == high);
    FUZZ_CHECK(WildcardMatch(pattern.substr(prefix.size()), bare));
    FUZZ_CHECK(!WildcardMatch(pattern.substr(prefix.size()), bare + "X"));
    for (char& c : bare) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return 0;
}
