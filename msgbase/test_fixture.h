// Test support for the message base and report tests: a temporary GT installation on the
// host, control files, markers and the console model.
#ifndef TABUL_MSGBASE_TEST_FIXTURE_H_
#define TABUL_MSGBASE_TEST_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/error_log.h"
#include "base/run_config.h"
#include "platform/console.h"
#include "testsupport/test_support.h"

/// A fresh folder as the GT home directory (and the error log's home), the console reset
/// without a terminal, and a run configuration for it.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    char pattern[] = "/tmp/tabul-report-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    run = RunConfig();
    run.gtPath.Assign(root + "\\");
    run.controlFileName = "\\MESSAGE.CTL";
    SetErrorLogHome(run.gtPath);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  /// A new installation for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }

  /// Creates folder `name` under the root; returns its host path.
  std::string Folder(const std::string& name) {
    std::string path = root + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    WriteHostFile(path, bytes);
  }
  static std::string ReadBytes(const std::string& path) { return ReadHostFile(path); }
  /// A control file of `records` records whose record 0 holds `base`, plus `extra` bytes.
  static void WriteControlFile(const std::string& dir, int16_t base, int records, int extra = 0) {
    std::string bytes(static_cast<std::size_t>(records) * 128 + extra, '\0');
    if (records > 0) {
      bytes[1] = static_cast<char>(static_cast<uint16_t>(base) & 0xFF);
      bytes[2] = static_cast<char>(static_cast<uint16_t>(base) >> 8);
    }
    WriteBytes(dir + "/MESSAGE.CTL", bytes);
  }
  /// An area folder with a control file whose high message number is `high`, and a marker
  /// `marker` (none when empty).
  std::string Area(const std::string& name, int16_t high, const std::string& marker) {
    std::string dir = Folder(name);
    WriteControlFile(dir, static_cast<int16_t>(high), 1);
    if (!marker.empty()) WriteBytes(dir + "/" + marker, "");
    return dir;
  }
  /// The names in folder `dir`, sorted.
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  /// Row `row` (from 1) of the console model, 80 characters.
  static std::string ScreenRow(int row) {
    std::string text;
    for (int c = 0; c < kScreenColumns; ++c)
      text.push_back(static_cast<char>(console.cells[row - 1][c].ch));
    return text;
  }
  /// Row `row` (from 1) of a screen dump file, 80 characters.
  static std::string DumpRow(const std::string& dump, int row) {
    return ReadBytes(dump).substr(static_cast<std::size_t>(row - 1) * 81, 80);
  }
  /// The text of a screen dump after its 50 row records (cursor, window, attribute, bells).
  static std::string DumpTail(const std::string& dump) {
    return ReadBytes(dump).substr(25 * 81 + 25 * 161);
  }
  /// `text` padded with spaces to a full screen row.
  static std::string Padded(std::string text) {
    text.resize(kScreenColumns, ' ');
    return text;
  }

  std::string root;
  RunConfig run;
};

#endif  // TABUL_MSGBASE_TEST_FIXTURE_H_
