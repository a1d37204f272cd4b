// The netmail area on arbitrary gtmdir.bbs files: the directory is one word from the file and
// the display name (perhaps empty) starts with no blank.
//
// Input: the gtmdir.bbs bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "msgbase/netmail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteScratchFile(ScratchFolder() + "gtmdir.bbs", bytes);
  NetmailArea netmail;
  FUZZ_CHECK(FindNetmailPath(ScratchFolder(), &netmail).kind == StopKind::kNone);

  const DosText& path = netmail.path;
  FUZZ_CHECK(path.Pos(' ') == 0 && path.Pos('\r') == 0 && path.Pos('\n') == 0);
  FUZZ_CHECK(path.empty() || bytes.find(path.view()) != std::string_view::npos);
  FUZZ_CHECK(netmail.name.At(1) != ' ');
  FUZZ_CHECK(netmail.name == "Netmail" ||
             bytes.find(netmail.name.view()) != std::string_view::npos);
  return 0;
}
