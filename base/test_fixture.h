// Test support for the modules that read the GT home: a home of their own and the screen as
// start-up leaves it.
#ifndef TABUL_BASE_TEST_FIXTURE_H_
#define TABUL_BASE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "base/error_log.h"
#include "platform/screen/console.h"
#include "testsupport/console_screen.h"
#include "testsupport/host_files.h"
#include "testsupport/screen_dump.h"
#include "testsupport/temp_folder.h"

/// A GT home directory of its own (gtPath, also the error log's home) and the screen as
/// start-up leaves it: colour as at program start, the window rows 3 to 24.
class GtHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    ConsoleWindow(1, 3, 80, 24);
    gtPath = tmp.path + "\\";
    SetErrorLogHome(gtPath);
  }
  testsupport::TempFolder tmp{"home"};
  std::string gtPath;
  std::string dumpPath = tmp / "dump";
};

#endif  // TABUL_BASE_TEST_FIXTURE_H_
