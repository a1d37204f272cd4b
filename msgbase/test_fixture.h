// Test support for the message base and report tests: a temporary GT installation on the
// host with its areas, in the GT home of base/test_fixture.h, and the console model.
#ifndef TABUL_MSGBASE_TEST_FIXTURE_H_
#define TABUL_MSGBASE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/run_config.h"
#include "base/test_fixture.h"
#include "platform/dosfs/lookup_state.h"
#include "platform/screen/console.h"
#include "testsupport/console_screen.h"
#include "testsupport/host_files.h"
#include "testsupport/screen_dump.h"
#include "testsupport/temp_folder.h"

/// The GT home of GtHomeTest (also the error log's home) with the console reset to the whole
/// screen, as the runs set their windows themselves, and a run configuration for it.
class InstallationTest : public GtHomeTest {
 protected:
  void SetUp() override {
    GtHomeTest::SetUp();
    ConsoleInit(false);
    run = RunConfig();
    run.gtPath.Assign(gtPath);
    run.controlFileName = "\\MESSAGE.CTL";
  }

  /// A new installation for the next case of a table: the home emptied, and the lookups told
  /// so, as a new run would know nothing of the last one's folders.
  void Fresh() {
    testsupport::RemoveTree(root);
    testsupport::MakeDir(root);
    LookupReset();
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

  const std::string& root = tmp.path;  ///< the GT home's host folder
  RunConfig run;
};

#endif  // TABUL_MSGBASE_TEST_FIXTURE_H_
