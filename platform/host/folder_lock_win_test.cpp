// The Windows run lock: one holder per folder whatever its spelling, free once its holder ends.
#include "platform/host/folder_lock_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host/folder_lock.h"

namespace {

namespace fs = std::filesystem;

struct FolderLockWinTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tabul_lock_win_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directories(dir / "home"));
    ASSERT_TRUE(fs::create_directories(dir / "other"));
    std::ofstream(dir / "FILE") << "x";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string At(const std::string& rel) const { return (dir / rel).generic_string(); }
};

// What another process sees: mutexes are owned per thread, so a thread stands in for it.
template <typename F>
void Elsewhere(F f) {
  std::thread(f).join();
}

TEST_F(FolderLockWinTest, OneHolderPerFolderWhateverItsSpelling) {
  HANDLE mine = nullptr;
  ASSERT_EQ(FolderMutexTry(At("home"), &mine), kLockHeld);
  HANDLE theirs = nullptr;
  Elsewhere([&] {
    for (std::string spelling : {At("home"), At("HOME"), At("home/"), At("other/../home")})
      EXPECT_EQ(FolderMutexTry(spelling, &theirs), kLockBusy) << spelling;
    HANDLE other = nullptr;
    EXPECT_EQ(FolderMutexTry(At("other"), &other), kLockHeld);
    ReleaseMutex(other);
    CloseHandle(other);
  });
  ASSERT_TRUE(ReleaseMutex(mine));
  Elsewhere([&] {
    EXPECT_EQ(FolderMutexRetry(theirs), kLockHeld);
    // Ending without a release leaves the mutex abandoned, which frees it.
  });
  EXPECT_EQ(FolderMutexRetry(mine), kLockHeld);
  ReleaseMutex(mine);
  CloseHandle(mine);
  CloseHandle(theirs);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "home"), fs::directory_iterator()), 0)
      << "no file is made";
}

TEST_F(FolderLockWinTest, WhatIsNoFolderCannotBeLocked) {
  for (std::string path : {At("MISSING"), At("FILE")}) {
    HANDLE m = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(FolderMutexTry(path, &m), kLockUnavailable) << path;
    EXPECT_EQ(m, nullptr) << path;
  }
  EXPECT_EQ(FolderMutexRetry(nullptr), kLockUnavailable);
}

}  // namespace
