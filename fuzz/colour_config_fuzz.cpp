// The report colours on arbitrary GT.CNF files and colour numbers: whatever the file holds,
// each colour is nothing or SGR sequences alone, which is all the bulletins may carry.
//
// Input: a foreground and a background number for BuildAnsiColor, then the GT.CNF bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "colours/colour_config.h"
#include "fuzz/fuzz_support.h"

namespace {

// One or more ESC "[" parameters "m", at most 9 bytes in all.
bool IsSgrOnly(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  while (!s.empty()) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return false;
    std::size_t end = s.find('m');
    if (end == std::string_view::npos) return false;
    for (char c : s.substr(2, end - 2))
      if (!(c == ';' || (c >= '0' && c <= '9'))) return false;
    s.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FUZZ_CHECK(IsSgrOnly(BuildAnsiColor(data[0], data[1])));

  WriteScratchFile(ScratchFolder() + "GT.CNF",
                   std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  const ReportColours colours = ReadColorConfig(ScratchFolder());
  FUZZ_CHECK(colours.colorW.empty() || IsSgrOnly(colours.colorW));
  FUZZ_CHECK(colours.colorH.empty() || IsSgrOnly(colours.colorH));
  return 0;
}
