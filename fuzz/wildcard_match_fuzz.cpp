// The search's wildcard match against a plain table of every pattern prefix and name prefix.
//
// Input: the pattern, a NUL byte, the name (without a NUL, the whole input is both).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dosfs/dos_names.h"

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// matches[p][n]: the first p pattern characters match the first n name characters.
bool TableMatch(std::string_view pattern, std::string_view name) {
  std::vector<std::vector<char>> matches(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
  matches[0][0] = 1;
  for (std::size_t p = 1; p <= pattern.size(); ++p) {
    const char c = pattern[p - 1];
    for (std::size_t n = 0; n <= name.size(); ++n) {
      if (c == '*')
        matches[p][n] = matches[p - 1][n] || (n > 0 && matches[p][n - 1]);
      else if (n > 0 && (c == '?' || Lower(c) == Lower(name[n - 1])))
        matches[p][n] = matches[p - 1][n - 1];
    }
  }
  return matches[pattern.size()][name.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view pattern = input.substr(0, nul);
  const std::string_view name = nul == std::string_view::npos ? input : input.substr(nul + 1);
  FUZZ_CHECK(WildcardMatch(pattern, name) == TableMatch(pattern, name));
  return 0;
}
