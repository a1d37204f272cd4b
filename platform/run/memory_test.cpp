// Tests of the memory arena and its mark.
#include "platform/run/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/screen/console.h"
#include "testsupport/temp_folder.h"

namespace {

// Every test starts and ends with an empty arena.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { start_ = MemoryMarkNow(); }
  // Releasing to the mark from SetUp undoes whatever the body left allocated, even when an ASSERT
  // ended it early. The body only returns to marks taken after this one, so it is still valid
  // here.
  void TearDown() override { MemoryRelease(start_); }
  MemoryMark start_{};
};

TEST_F(MemoryTest, RequestsCostTheirSizeRoundedToTheGrain) {
  struct {
    int32_t bytes;
    int32_t cost;
  } const cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {256, 256}, {257, 272}};
  // Nothing is released between cases, so each alignment check sees where the preceding request
  // left the arena: the 1-byte block moves the next start by 16, not 1. The 0-byte case moves
  // nothing and still gets a non-null address.
  for (const auto& c : cases) {
    int32_t before = MemoryAvailable();
    void* p = MemoryAllocate(c.bytes, "Test");
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kArenaGrain, 0u) << c.bytes;
    EXPECT_EQ(before - MemoryAvailable(), c.cost) << c.bytes;
  }
}

TEST_F(MemoryTest, EqualRequestsCostEqualBytes) {
  int32_t before = MemoryAvailable();
  char* first = static_cast<char*>(MemoryAllocate(250, "Test"));
  int32_t afterOne = MemoryAvailable();
  char* second = static_cast<char*>(MemoryAllocate(250, "Test"));
  // Both differences are 256, as 250 rounds up to 16 grains.
  EXPECT_EQ(before - afterOne, afterOne - MemoryAvailable());
  EXPECT_GE(second - first, 250);  // blocks never overlap
}

TEST_F(MemoryTest, ReleaseToTheMarkRestoresTheFigureExactly) {
  EXPECT_EQ(MemoryAvailable(), kArenaSize);  // nothing else holds memory in these tests
  MemoryAllocate(100, "Test");
  int32_t atMark = MemoryAvailable();
  MemoryMark mark = MemoryMarkNow();
  for (int i = 0; i < 1000; ++i) MemoryAllocate(256, "Test");
  MemoryMark inner = MemoryMarkNow();
  MemoryAllocate(3, "Test");
  // Goes back past `inner`, whose counts are now higher than the arena's own.
  MemoryRelease(mark);
  EXPECT_EQ(MemoryAvailable(), atMark);
  // A mark taken after the one returned to no longer means anything.
  MemoryRelease(inner);
  EXPECT_EQ(MemoryAvailable(), atMark);
}

TEST_F(MemoryTest, ReusedMemoryComesBackZeroFilled) {
  MemoryMark mark = MemoryMarkNow();
  unsigned char* p = static_cast<unsigned char*>(MemoryAllocate(64, "Test"));
  // The arena starts out zeroed, so without this the check below would pass even if allocation
  // cleared nothing.
  std::memset(p, 0xFF, 64);
  MemoryRelease(mark);
  unsigned char* q = static_cast<unsigned char*>(MemoryAllocate(64, "Test"));
  // Fatal on purpose: at another address the zeros would say nothing about reused memory.
  ASSERT_EQ(q, p);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(q[i], 0) << i;
}

TEST_F(MemoryTest, HoldsTenThousandAreaRecordsAndFillsExactly) {
  for (int i = 0; i < 10000; ++i) MemoryAllocate(256, "Test");
  // The records take 2,560,000 bytes; the 1,634,304 left are a multiple of the grain, so asking
  // for exactly that many fits.
  void* last = MemoryAllocate(MemoryAvailable(), "Test");
  EXPECT_NE(last, nullptr);
  EXPECT_EQ(MemoryAvailable(), 0);
}

TEST_F(MemoryTest, AChargedRequestCountsItsChargeAndPlacesOnlyItsBytes) {
  const int32_t before = MemoryAvailable();
  char* first = static_cast<char*>(MemoryAllocateCharged(170, 256, "Test"));
  MemoryMark mark = MemoryMarkNow();
  char* second = static_cast<char*>(MemoryAllocateCharged(170, 256, "Test"));
  char* plain = static_cast<char*>(MemoryAllocate(20, "Test"));
  EXPECT_EQ(before - MemoryAvailable(), 256 + 256 + 32);
  EXPECT_EQ(second - first, 176);  // the blocks lie side by side, each its bytes rounded
  EXPECT_EQ(plain - second, 176);
  MemoryRelease(mark);
  EXPECT_EQ(before - MemoryAvailable(), 256);
  // Getting the same address again shows that the release restored the placed count as well as the
  // charged one.
  EXPECT_EQ(MemoryAllocateCharged(170, 256, "Test"), second);
}

TEST_F(MemoryTest, ChargedRequestsFillTheArenaByTheirCharge) {
  // 16,383 requests charge all but 256 bytes while placing only 176 each, so the charge is what
  // fills the arena.
  for (int i = 0; i < kArenaSize / 256 - 1; ++i) MemoryAllocateCharged(170, 256, "Test");
  EXPECT_EQ(MemoryAvailable(), 256);
  MemoryAllocateCharged(176, 256, "Test");
  EXPECT_EQ(MemoryAvailable(), 0);
}

// Named for the test, not the process: a death test's child may be a process of its own.
std::string DumpPath() {
  return testsupport::TempPath("memory_dump");
}

TEST_F(MemoryTest, RequestThatDoesNotFitStopsWithRuntimeError203) {
  std::string dump = DumpPath();
  setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
  ConsoleInit(false);
  // EXPECT_EXIT runs its statement in a child process, so the halt and its screen dump happen
  // there and this process's arena stays unchanged.
  EXPECT_EXIT(MemoryAllocate(kArenaSize + 1, "NewArea"), ::testing::ExitedWithCode(203), "");
  // -1 would round to a cost of 0, so only the explicit test for negative sizes stops it.
  EXPECT_EXIT(MemoryAllocate(-1, "NewArea"), ::testing::ExitedWithCode(203), "");
  EXPECT_EXIT(MemoryAllocateCharged(32, 16, "NewArea"), ::testing::ExitedWithCode(203), "");
  MemoryAllocate(kArenaSize - 16, "Test");
  EXPECT_EXIT(MemoryAllocate(17, "NewArea"), ::testing::ExitedWithCode(203), "");
  // The 16 bytes alone would fit in what is left; the charge of 17 rounds to 32 and does not.
  EXPECT_EXIT(MemoryAllocateCharged(16, 17, "NewArea"), ::testing::ExitedWithCode(203), "");
  unsetenv("TABUL_SCREEN_DUMP");
  std::ifstream in(dump, std::ios::binary);
  std::string firstRow;
  std::getline(in, firstRow);
  // The 30th character is a blank cell after the full stop, showing that the report ends there.
  EXPECT_EQ(firstRow.substr(0, 30), "Runtime error 203 at NewArea. ");
  std::remove(dump.c_str());
  EXPECT_EQ(MemoryAvailable(), 16);  // the failed requests took nothing
}

}  // namespace
