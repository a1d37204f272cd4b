// Test support for the message base and report tests: a temporary GT installation on the
// host with its areas, and the console model.
#ifndef TABUL_MSGBASE_TEST_FIXTURE_H_
#define TABUL_MSGBASE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/error_log.h"
#include "base/run_config.h"
#include "platform/console.h"
#include "testsupport/console_screen.h"
#include "testsupport/host_files.h"
#include "testsupport/screen_dump.h"
#include "testsupport/temp_folder.h"

/// A fresh folder as the GT home directory (and the error log's home), the console reset
/// without a terminal, and a run configuration for it.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    root = testsupport::MakeTempFolder("home");
    ASSERT_FALSE(root.empty());
    run = RunConfig();
    run.gtPath.Assign(root + "\\");
    run.controlFileName = "\\MESSAGE.CTL";
    SetErrorLogHome(run.gtPath);
  }
  void TearDown() override { testsupport::RemoveTree(root); }

  /// A new installation for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }

  /// Creates folder `name` under the root; returns its host path.
  std::string Folder(const std::string& name) {
    std::string path = root + "/" + name;
    testsupport::MakeDir(path);
    return path;
  }
  /// An area folder with a one-record control file whose high message number is `high`, and
  /// a marker `marker` (none when empty).
  std::string Area(const std::string& name, int16_t high, const std::string& marker) {
    std::string dir = Folder(name);
    testsupport::WriteControlFile(dir + "/MESSAGE.CTL", high, 1);
    if (!marker.empty()) testsupport::WriteFile(dir + "/" + marker, "");
    return dir;
  }

  std::string root;
  RunConfig run;
};

#endif  // TABUL_MSGBASE_TEST_FIXTURE_H_
