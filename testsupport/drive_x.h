// A test fixture: drive X: mapped to a fresh temporary folder, removed afterwards, with the file
// layer's memory of folders forgotten before and after each test.
#ifndef TABUL_TESTSUPPORT_DRIVE_X_H_
#define TABUL_TESTSUPPORT_DRIVE_X_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lookup_state.h"
#include "testsupport/temp_folder.h"

namespace testsupport {

class DriveXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder("files");
    ASSERT_FALSE(root_.empty());
    setenv("TABUL_DRIVE_X", root_.c_str(), 1);
    LookupReset();
  }
  void TearDown() override {
    unsetenv("TABUL_DRIVE_X");
    LookupReset();
    RemoveTree(root_);
  }
  /// The host path of `rel` inside the drive's folder.
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }

  std::string root_;
};

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_DRIVE_X_H_
