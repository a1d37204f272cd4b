// Blocks of a file at any offset: from its end backwards, never past the size it is read to,
// its name found case-blind.
#include "platform/dosfs/block_source.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/dos_error.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(BlockSource, ReadsBackwardsFromTheEndAndStopsAtItsLimit) {
  TempFolder tmp("blocks");
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + i % 26);
  WriteFile(tmp / "h.csv", bytes);
  BlockSource source;
  ASSERT_EQ(OpenBlockSource(tmp / "H.CSV", 0, &source), kDosOk);
  EXPECT_EQ(source.size, 5000);
  // Back from the end in blocks of 1,000: together the file, byte for byte.
  std::string back;
  for (int64_t at = 4000; at >= 0; at -= 1000) {
    char block[1000];
    int got = 0;
    ASSERT_EQ(ReadBlock(source, at, block, 1000, &got), kDosOk);
    ASSERT_EQ(got, 1000);
    back.insert(0, block, 1000);
  }
  EXPECT_EQ(back, bytes);
  BlockSourceLimit(&source, 4500);
  BlockSourceLimit(&source, 6000);  // never beyond what it was
  char block[1000];
  int got = 0;
  ASSERT_EQ(ReadBlock(source, 4000, block, 1000, &got), kDosOk);
  EXPECT_EQ(got, 500);
  ASSERT_EQ(ReadBlock(source, 4500, block, 1000, &got), kDosOk);
  EXPECT_EQ(got, 0);
  CloseBlockSource(&source);
  EXPECT_EQ(OpenBlockSource(tmp / "missing.csv", kNoLockWait, &source), kDosFileNotFound);
  EXPECT_EQ(OpenBlockSource(tmp / "gone/h.csv", kNoLockWait, &source), kDosPathNotFound);
  EXPECT_EQ(OpenBlockSource(tmp.path, kNoLockWait, &source), kDosAccessDenied);  // a folder
}

}  // namespace
