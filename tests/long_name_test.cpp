// Names past 255 characters: a bulletin argument or a GTPATH that had to be cut, or a name
// joined past 255, names no file, not even the one that its first 255 characters name.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

using LongNameTest = BoardTest;

// Whether a row of the final screen reads `text`.
bool Shows(const Dump& dump, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (RowText(dump, row) == text) return true;
  return false;
}

struct BulletinCase {
  const char* label;
  int folderLength;     // the second folder's; the first is 130 "X"
  std::string planted;  // relative to the board's root: what the cut name would have named
};

void PrintTo(const BulletinCase& c, std::ostream* os) {
  *os << c.label;
}

const std::string kFirst(130, 'X');
const BulletinCase kBulletinCases[] = {
    // 130 + 1 + 130 + 5 = 266 characters: both names are cut, to the planted one.
    {"BothNamesCut", 130, kFirst + "/" + std::string(124, 'Y')},
    // The plain name fits in exactly 255; its twin's ".CBS" is cut off whole, which would
    // have made both bulletins the one file.
    {"TwinCutToThePlainName", 119, kFirst + "/" + std::string(119, 'Y') + "/NEWS"},
};

class LongBulletinTest : public BoardTest, public ::testing::WithParamInterface<BulletinCase> {};

TEST_P(LongBulletinTest, StopsWithError3AndLeavesThePlantedFileAlone) {
  const BulletinCase& c = GetParam();
  Populate(board, {{"A", "Alpha", 10, 2}});
  const std::string folders = kFirst + "/" + std::string(c.folderLength, 'Y');
  std::filesystem::create_directories(board.root + "/" + folders);
  WriteFile(board.root + "/" + c.planted, "yesterday\r\n");
  const std::string argument = folders + "/NEWS";
  ASSERT_GT(argument.size() + 4, 255u) << "the colour bulletin's name passes 255";

  RunResult r = RunTabul(board, Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", argument}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Shows(r.dump, "Runtime error 003 at BeginBulletins."));
  EXPECT_EQ(ReadFile(board.root + "/" + c.planted), "yesterday\r\n");

  // The check says which name is too long, and the run's error.
  RunPlan check = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", argument});
  check.printsOnStandardOutput = true;
  check.expectDump = false;
  RunResult said = RunTabul(board, check);
  EXPECT_NE(said.out.find(": the name passes 255 characters where the run keeps 255, so it names "
                          "no file; the run stops with \"Runtime error 003 at BeginBulletins.\""),
            std::string::npos)
      << said.out;
}

INSTANTIATE_TEST_SUITE_P(Bulletins, LongBulletinTest, ::testing::ValuesIn(kBulletinCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A GT home whose joined names pass 255 characters: the files are there, and so is a file under
// the name that the cut "GT.CNF" makes, but the run finds none of them.
TEST_F(LongNameTest, GtHomeWhoseJoinedNamesPass255IsNotFound) {
  const std::string home(248, 'G');
  Populate(board, {{"A", "Alpha", 10, 2}});
  std::filesystem::rename(board.gt, board.c + "/" + home);
  const std::string gt = board.c + "/" + home;
  // "C:\" + 248 + "\" + "GT.CNF" is 258 characters, cut to "...\GT.".
  std::filesystem::copy_file(gt + "/GT.CNF", gt + "/GT.");
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  plan.gtPath = "C:\\" + home;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  // The screen shows the name as it was cut, as before, over the rows it fills.
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += RowText(r.dump, row, false);
  const std::string shown = "SYSOP:  File NOT found:  C:\\" + home + "\\GT.";
  EXPECT_NE(screen.find(shown + "  "), std::string::npos) << "the screen does not show: " << shown;
  EXPECT_EQ(r.dump.bells, 1);
}

}  // namespace
}  // namespace harness
