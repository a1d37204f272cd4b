// The error log tabul.err across runs: appended oldest first, continued in place of an
// end-of-file byte, and skipped without a word when it cannot be written.
#include <sys/stat.h>

#include <string>

#include "tests/harness.h"

namespace harness {
namespace {

constexpr int kYellow = 0x0E;

// One area and the netmail area, and a second routing file whose area does not exist.
void LogBoard(const Board& board) {
  AreaPlan netmail{"NET", "", 5, 1};
  Populate(board, {{"A", "Alpha", 10, 1}}, &netmail);
  WriteFile(board.gt + "/GONE.BBS",
            Lines({"MESSAGE DISTRIBUTION", RoutingLine("GONE", "Gone"), "END"}));
}

// A BEFOREMAIL run that stops on the missing folder of GONE.BBS.
RunPlan GoneRun() {
  return Plan({"GT15", "BEFOREMAIL", "GONE.BBS"});
}

const std::string kGoneEntry = "\r\nError:  \aInvalid message path:  C:\\GT\\MSG\\GONE\r\n";

using ErrorLogTest = BoardTest;

TEST_F(ErrorLogTest, TwoFailingRunsLeaveTwoEntriesOldestFirst) {
  LogBoard(board);
  std::remove((board.gt + "/gtmdir.bbs").c_str());
  RunPlan first =
      Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, {AreaRel("A", "10.HMN"), "c/GT/tabul.err"});
  EXPECT_EQ(RunTabul(board, first).exitCode, 1);
  RunPlan second = GoneRun();
  second.changed = {"c/GT/tabul.err"};
  EXPECT_EQ(RunTabul(board, second).exitCode, 1);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"),
            "\r\nError:  File error:  C:\\GT\\gtmdir.bbs\r\n" + kGoneEntry);
}

struct OldLog {
  const char* label;
  std::string before, after;  // the log's bytes before the run, and what remains of them
};

void PrintTo(const OldLog& c, std::ostream* os) {
  *os << c.label;
}

class OldLogTest : public BoardTest, public ::testing::WithParamInterface<OldLog> {};

TEST_P(OldLogTest, NewEntryFollowsWhatTheOldLogKeeps) {
  LogBoard(board);
  WriteFile(board.gt + "/tabul.err", GetParam().before);
  RunPlan plan = GoneRun();
  plan.changed = {"c/GT/tabul.err"};
  EXPECT_EQ(RunTabul(board, plan).exitCode, 1);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), GetParam().after + kGoneEntry);
}

const std::string kOld = "\r\nError:  an older entry\r\n";

INSTANTIATE_TEST_SUITE_P(
    Logs, OldLogTest,
    ::testing::Values(OldLog{"Plain", kOld, kOld},
                      OldLog{"EndingInEndOfFileByte", kOld + "\x1A", kOld},
                      OldLog{"EndOfFileByteAndMore", kOld + "\x1A" + "left over", kOld},
                      // Only the last 128 bytes are searched for the end-of-file byte.
                      OldLog{"EndOfFileByteFarFromTheEnd", "a\x1A" + std::string(200, 'b') + "\r\n",
                             "a\x1A" + std::string(200, 'b') + "\r\n"},
                      OldLog{"WithoutFinalLineEnd", "no line end", "no line end"}),
    LabelName());

struct Unwritable {
  const char* label;
  void (*make)(const Board& board);
};

void PrintTo(const Unwritable& c, std::ostream* os) {
  *os << c.label;
}

class UnwritableLogTest : public BoardTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableLogTest, StopsAllTheSameWithoutTheLogLines) {
  LogBoard(board);
  GetParam().make(board);
  RunResult r = RunTabul(board, GoneRun());
  EXPECT_EQ(r.exitCode, 1);
  // The invalid path is shown by its own line only; the log's two lines are missing.
  EXPECT_TRUE(RowIs(r.dump, 3, "Invalid message path:  C:\\GT\\MSG\\GONE", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(r.dump, 4, 24, kYellow));
  EXPECT_EQ(r.dump.bells, 1);
}

INSTANTIATE_TEST_SUITE_P(Logs, UnwritableLogTest,
                         ::testing::Values(Unwritable{"ReadOnlyLog",
                                                      [](const Board& b) {
                                                        WriteFile(b.gt + "/tabul.err", kOld);
                                                        chmod((b.gt + "/tabul.err").c_str(), 0444);
                                                      }},
                                           Unwritable{"FolderNamedLikeTheLog",
                                                      [](const Board& b) {
                                                        MakeDir(b.gt + "/tabul.err");
                                                      }}),
                         LabelName());

TEST_F(ErrorLogTest, UnwritableLogLeavesAFileErrorStopWithoutAMessage) {
  LogBoard(board);
  std::remove((board.gt + "/gtmdir.bbs").c_str());
  MakeDir(board.gt + "/tabul.err");
  RunResult r =
      RunTabul(board, Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, {AreaRel("A", "10.HMN")}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(r.dump, 4, 24, kYellow));
}

}  // namespace
}  // namespace harness
