// Inputs and outputs that are devices: a text input linked to a device that never ends stops the
// run cleanly instead of reading for ever, and a bulletin linked to a device is never written.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

struct DeviceCase {
  const char* label;
  const char* file;  // relative to the board's root; replaced by a link to `device`
  const char* device;
  std::vector<std::string> args;
  int exitCode;
  std::string shown;  // a line of the final screen
  std::set<std::string> created;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.label;
}

const std::vector<std::string> kBefore = {"GT15", "BEFOREMAIL", "ROUTING.BBS"};
const std::vector<std::string> kAfter = {"GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"};

// A stopped AFTERMAIL leaves no bulletin behind: they are put in place only by a complete run.
const DeviceCase kDeviceCases[] = {
    {"ControlConfigIsZeroDevice",
     "c/GT/GT.CNF",
     "/dev/zero",
     kBefore,
     1,
     "Error:  File error:  C:\\GT\\GT.CNF",
     {"c/GT/tabul.err"}},
    {"RoutingFileIsZeroDevice",
     "c/GT/ROUTING.BBS",
     "/dev/zero",
     kAfter,
     1,
     "Error:  File error:  C:\\GT\\ROUTING.BBS",
     {"c/GT/tabul.err"}},
    {"NetmailDirectoryIsZeroDevice",
     "c/GT/gtmdir.bbs",
     "/dev/zero",
     kAfter,
     1,
     "Error:  File error:  C:\\GT\\gtmdir.bbs",
     {"c/GT/tabul.err"}},
    // /dev/full fails every write with 101: exit code 5 shows that nothing was written to it.
    {"BulletinIsFullDevice",
     "NEWS",
     "/dev/full",
     kAfter,
     5,
     "Runtime error 005 at BeginBulletins.",
     {}},
    {"ColourBulletinIsNullDevice",
     "NEWS.CBS",
     "/dev/null",
     kAfter,
     5,
     "Runtime error 005 at BeginBulletins.",
     {}},
};

class DeviceTest : public BoardTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceTest, DevicesFailToOpenAndNoReadRunsForEver) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoLinks);
  const DeviceCase& c = GetParam();
  if (access(c.device, F_OK) != 0) GTEST_SKIP() << c.device << " is not there";
  AreaPlan netmail{"NET", "", 5, 1, {"3.HMN"}};
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}}, &netmail);
  // The board's own spelling of the file, whatever its letter case.
  std::filesystem::path target = std::filesystem::path(board.root) / c.file;
  for (const auto& e : std::filesystem::directory_iterator(target.parent_path())) {
    std::string a = e.path().filename().string(), b = target.filename().string();
    for (char& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : b) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (a == b) target = e.path();
  }
  std::filesystem::remove(target);
  std::filesystem::create_symlink(c.device, target);

  RunPlan plan = Plan(c.args, c.created);
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, c.exitCode);
  bool found = false;
  for (int row = 1; row <= 25; ++row) found = found || RowText(r.dump, row) == c.shown;
  EXPECT_TRUE(found) << "no row shows: " << c.shown;
  EXPECT_TRUE(std::filesystem::is_symlink(target)) << "the link stays";
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace harness
