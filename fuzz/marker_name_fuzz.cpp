// Marker names: any bare name gives a number without harm, and the name a marker is created
// under gives back its number and is found by the markers' search pattern.
//
// Input: two bytes for a high message number, then a bare name as a folder may hold it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "msgbase/marker.h"
#include "platform/host_path.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto high = static_cast<int16_t>(static_cast<uint16_t>(data[0] | data[1] << 8));
  const std::string_view name(reinterpret_cast<const char*>(data) + 2, size - 2);

  const int16_t number = MarkerNumber(name);
  if (name.find('.') == std::string_view::npos) FUZZ_CHECK(number == 0);

  for (const char* extension : {".HMN", ".hmn"}) {
    const std::string marker = NumberText(high) + extension;
    FUZZ_CHECK(MarkerNumber(marker) == high);
    FUZZ_CHECK(WildcardMatch("*.HMN", marker));
    FUZZ_CHECK(!WildcardMatch("*.HMN", marker + "X"));
  }
  return 0;
}
