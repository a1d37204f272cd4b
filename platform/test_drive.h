// Test support: drive X: mapped to a fresh temporary folder, removed afterwards, with the file
// layer's memory of folders forgotten before and after each test.
#ifndef TABUL_PLATFORM_TEST_DRIVE_H_
#define TABUL_PLATFORM_TEST_DRIVE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dir_cache.h"
#include "platform/host_path.h"

class DriveXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabul_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("TABUL_DRIVE_X", root_.c_str(), 1);
    DirCacheClear();
    ForgetResolvedFolders();
  }
  void TearDown() override {
    unsetenv("TABUL_DRIVE_X");
    DirCacheClear();
    ForgetResolvedFolders();
    std::filesystem::remove_all(root_);
  }
  /// The host path of `rel` inside the drive's folder.
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }

  std::string root_;
};

#endif  // TABUL_PLATFORM_TEST_DRIVE_H_
