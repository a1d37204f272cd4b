// The text file layer on arbitrary bytes: lines end at CR LF, LF or CR, the first 0x1A ends the
// file, long lines keep their head, and appending cuts at a 0x1A near the end.
//
// Input: a byte for the longest line kept (1-256), two for a run of 'x' put before the rest
// (0-32767, so that lines and line ends cross the reader's buffer), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dosfs/files.h"

namespace {

// The lines a reader has to give for `bytes`.
std::vector<std::string> ExpectedLines(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(i, end - i));
    if (end == bytes.size()) break;
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int max = data[0] + 1;
  const std::size_t filler = (data[1] | data[2] << 8) & 0x7FFF;
  const std::string bytes =
      std::string(filler, 'x') + std::string(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string path = ScratchFolder() + "TEXT.TXT";
  WriteScratchFile(path, bytes);

  TextFile file;
  FUZZ_CHECK(TextOpenRead(&file, path) == 0);
  char line[257];
  for (const std::string& expected : ExpectedLines(bytes)) {
    bool eof = true;
    FUZZ_CHECK(TextEof(&file, &eof) == 0 && !eof);
    int length = -1;
    FUZZ_CHECK(TextReadLine(&file, line, max, &length) == 0);
    FUZZ_CHECK(std::string(line, static_cast<std::size_t>(length)) == expected.substr(0, max));
  }
  bool eof = false;
  FUZZ_CHECK(TextEof(&file, &eof) == 0 && eof);
  int length = -1;
  FUZZ_CHECK(TextReadLine(&file, line, max, &length) == 0 && length == 0);
  FUZZ_CHECK(TextClose(&file) == 0);

  // Appending drops the first 0x1A among the last 128 bytes and all after it.
  const std::size_t tail = bytes.size() > 128 ? bytes.size() - 128 : 0;
  const std::size_t mark = bytes.find('\x1a', tail);
  FUZZ_CHECK(TextAppend(&file, path) == 0);
  FUZZ_CHECK(TextWriteLn(&file, "end") == 0);
  FUZZ_CHECK(TextClose(&file) == 0);
  FUZZ_CHECK(ReadScratchFile(path) == bytes.substr(0, mark) + "end\r\n");
  return 0;
}
