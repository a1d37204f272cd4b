// The server's requests and answers: words, the commands a board runs, refusals, screens.
#include "driver/serve_request.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Checks the settings, requests, refusals and answers on strings in memory, with the process
// environment replaced by this map. Settings refills the map and has ServeSettingsFrom read it
// through FakeGet; the result holds its own strings, so a test can keep several settings side by
// side. The map is global because ServeSettingsFrom takes a plain function pointer, which cannot
// carry a map of its own. One test also reads the example files in the source tree, to hold their
// defaults equal to the server's.
std::map<std::string, std::string> gEnv;
std::string FakeGet(std::string_view name) {
  auto it = gEnv.find(std::string(name));
  // A name not in the map gives "", the same as one set to nothing, which is what
  // ServeSettingsFrom expects of its lookup.
  return it == gEnv.end() ? "" : it->second;
}

ServeSettings Settings(std::map<std::string, std::string> env) {
  gEnv = std::move(env);
  return ServeSettingsFrom(FakeGet);
}

TEST(ServeRequest, SettingsTakeTheMailEventsDefaultsAndNarrowTheCommands) {
  ServeSettings s = Settings({});
  EXPECT_EQ(s.gt, "GT15");
  EXPECT_EQ(s.routing, "ROUTING.BBS");
  EXPECT_EQ(s.bulletin, "C:\\GT\\BULL\\NEWS");
  EXPECT_EQ(s.folder, "C:\\GT\\TABUL");
  EXPECT_TRUE(s.allowed[0] && s.allowed[1] && s.allowed[2] && s.allowed[3]);
  // Mixed case, a tab and blanks at both ends must still give two words, AFTERMAIL and CHECK.
  s = Settings({{"TABUL_SERVE_COMMANDS", " afterMail\tCHECK "}, {"GT", ""}});
  EXPECT_EQ(s.gt, "GT15");  // empty takes the default, as in the mail event
  EXPECT_FALSE(s.allowed[0]);
  EXPECT_TRUE(s.allowed[1] && s.allowed[2]);
  EXPECT_FALSE(s.allowed[3]);
  EXPECT_TRUE(s.problem.empty());
  // A known word beside the unknown one does not clear the problem.
  s = Settings({{"TABUL_SERVE_COMMANDS", "AFTERMAIL SHELL"}});
  EXPECT_NE(s.problem.find("'SHELL'"), std::string::npos);
}

#if !defined(_WIN32) && defined(TABUL_SOURCE_DIR)
// NAME and value of every setting that `file` gives a default: the mail event's
// `default NAME 'VALUE'` lines, the settings file's NAME='VALUE' lines (commented out or not).
std::map<std::string, std::string> Defaults(const std::string& file) {
  // A file that cannot be opened gives an empty map, which the caller's check on its size turns
  // into a failure.
  std::ifstream in(std::string(TABUL_SOURCE_DIR) + "/" + file);
  std::map<std::string, std::string> found;
  const std::regex event(R"(^default ([A-Z_]+) '(.*)'$)");
  const std::regex settings(R"(^#?([A-Z_]+)='(.*)'$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // Both patterns keep the name in group 1 and the value in group 2, so the line below serves
    // whichever matched. A name given twice keeps its last value.
    if (!std::regex_match(line, m, event) && !std::regex_match(line, m, settings)) continue;
    found[m[1]] = m[2];
  }
  return found;
}

TEST(ServeRequest, TheServerTheMailEventAndTheSettingsFileShareTheirDefaults) {
  const ServeSettings s = Settings({});
  const std::map<std::string, std::string> own = {{"GTPATH", s.gtPath},   {"GT", s.gt},
                                                  {"ROUTING", s.routing}, {"BULLETIN", s.bulletin},
                                                  {"LOGDIR", s.logDir},   {"HISTORY", s.history},
                                                  {"WEEKLY", s.weekly}};
  for (const char* file : {"examples/mail-event", "examples/tabul-settings"}) {
    const std::map<std::string, std::string> theirs = Defaults(file);
    // Seven is the number of names in own. A file may hold more, such as TABUL_SERVE, but each
    // name in own must be found with the same value.
    ASSERT_GE(theirs.size(), 7u) << file;
    for (const auto& [name, value] : own) {
      auto it = theirs.find(name);
      ASSERT_NE(it, theirs.end()) << name << " in " << file;
      EXPECT_EQ(it->second, value) << name << " in " << file;
    }
  }
  const std::map<std::string, std::string> file = Defaults("examples/tabul-settings");
  ASSERT_EQ(file.count("TABUL_SERVE"), 1u);
  EXPECT_EQ(file.at("TABUL_SERVE"), s.folder);
  ASSERT_EQ(file.count("TABUL_SERVE_COMMANDS"), 1u);
  // The example's command list is run through the real parser, so a misspelt word in it fails
  // here, and the loop below asks that it allow all four commands.
  EXPECT_EQ(Settings({{"TABUL_SERVE_COMMANDS", file.at("TABUL_SERVE_COMMANDS")}}).problem, "");
  for (bool allowed : Settings({{"TABUL_SERVE_COMMANDS", file.at("TABUL_SERVE_COMMANDS")}}).allowed)
    EXPECT_TRUE(allowed);
}
#endif

TEST(ServeRequest, OnlyTheListedCommandsMatchWordByWordCaseBlind) {
  const ServeSettings s = Settings({{"WEEKLY", "C:\\GT\\BULL\\WEEK"}});
  // With no WEEKLY the history command has no words, so the same request that matches under s must
  // give kNone here.
  const ServeSettings noWeekly = Settings({});
  const ServeSettings narrow = Settings({{"TABUL_SERVE_COMMANDS", "BEFOREMAIL"}});
  // Each tail is matched against three settings: with WEEKLY, without it, and with BEFOREMAIL
  // alone allowed. The 0x1A after a word counts as a blank and still matches, while 0xC0 belongs
  // to the word and spoils it. The empty tail must not match the empty history list.
  struct Case {
    const char* tail;
    ServeCommand with, without, narrowed;
  } cases[] = {
      {"GT15 BEFOREMAIL ROUTING.BBS", ServeCommand::kBeforeMail, ServeCommand::kBeforeMail,
       ServeCommand::kBeforeMail},
      {"  gt15\tbeforemail routing.bbs\x1A", ServeCommand::kBeforeMail, ServeCommand::kBeforeMail,
       ServeCommand::kBeforeMail},
      {"GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS", ServeCommand::kAfterMail,
       ServeCommand::kAfterMail, ServeCommand::kNone},
      {"--CHECK GT15 AFTERMAIL ROUTING.BBS c:\\gt\\bull\\news", ServeCommand::kCheck,
       ServeCommand::kCheck, ServeCommand::kNone},
      {"--history 7 C:\\GT\\BULL\\WEEK", ServeCommand::kHistory, ServeCommand::kNone,
       ServeCommand::kNone},
      {"GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
      {"GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS P", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
      {"GT14 BEFOREMAIL ROUTING.BBS", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
      {"--check GT15 BEFOREMAIL ROUTING.BBS", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
      {"--history 30 C:\\GT\\BULL\\WEEK", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
      {"", ServeCommand::kNone, ServeCommand::kNone, ServeCommand::kNone},
      {"GT15 BEFOREMAIL ROUTING.BBS\xC0", ServeCommand::kNone, ServeCommand::kNone,
       ServeCommand::kNone},
  };
  for (const Case& c : cases) {
    ServeRequest r = ParseServeRequest(std::string("120\r\n") + c.tail + "\r\n");
    // The tails are well formed as requests; a kNone must come from the comparison and not from
    // the parser.
    ASSERT_TRUE(r.refusal.empty()) << c.tail;
    EXPECT_EQ(MatchServeRequest(r.words, s), c.with) << c.tail;
    EXPECT_EQ(MatchServeRequest(r.words, noWeekly), c.without) << c.tail;
    EXPECT_EQ(MatchServeRequest(r.words, narrow), c.narrowed) << c.tail;
  }
}

TEST(ServeRequest, MalformedRequestsAreRefusedBeforeTheirWords) {
  // bytes is a std::string because one case holds a zero byte: its explicit length of 33 carries
  // the text past that byte, where a C string would stop. The waits 0 and 601 lie just outside the
  // range, 1200 has a digit too many, and "120" lacks its line end.
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {
      {"GT15 BEFOREMAIL ROUTING.BBS\r\n", "wait"},
      {"0\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n", "wait"},
      {"601\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n", "wait"},
      {"1200\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n", "wait"},
      {"120", "wait"},
      {std::string("120\r\nGT15 BEFORE\0MAIL ROUTING.BBS\r\n", 33), "0x00"},
      {"120\r\nGT15 BEFOREMAIL\x7FROUTING.BBS\r\n", "0x00 or 0x7F"},
      {"120\r\n" + std::string(1100, 'A'), "1 KiB"},
  };
  for (const Case& c : cases) {
    ServeRequest r = ParseServeRequest(c.bytes);
    EXPECT_NE(r.refusal.find(c.why), std::string::npos) << r.refusal;
  }
  // The upper bound itself is accepted, and so is a line ended by LF alone.
  EXPECT_EQ(ParseServeRequest("600\nGT15").wait, 600);
}

TEST(ServeRequest, TheRefusalNamesWhatWasAskedAndWhatRuns) {
  // HISTORY is allowed here but WEEKLY is not set, so the refusal must list BEFOREMAIL only.
  const ServeSettings s = Settings({{"TABUL_SERVE_COMMANDS", "BEFOREMAIL HISTORY"}});
  // The literal is split after \x9B because a hex escape takes in all the hex digits that follow,
  // here the "2".
  ServeRequest r = ParseServeRequest(
      "60\r\nGT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF\x9B"
      "2J\r\n");
  EXPECT_EQ(ServeRefusalLine(r, s),
            "TaBuL on the host refused TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF\\x9B2J: "
            "this board's server runs TABUL GT15 BEFOREMAIL ROUTING.BBS");
}

TEST(ServeRequest, TextBecomesAScreenWithoutControlBytes) {
  // This makes four rows: "ab?", 80 x, the 5 x left of the 85, and the shade. The cursor therefore
  // ends in row 5.
  ServeScreen screen =
      ServeScreenFromText("ab\x07\r\n" + std::string(85, 'x') + "\n\xE2\x96\x92\n");
  // Characters and attributes alternate, so 8 bytes are four cells: a, b, ? and a blank. The split
  // literal keeps the b out of the escape before it.
  EXPECT_EQ(std::string(&screen.cells[0], 8), std::string("a\x07"
                                                          "b\x07?\x07 \x07",
                                                          8));
  // A row takes 160 bytes, so this is the last column of row 2; the two checks below look at
  // columns 5 and 6 of row 3, where the line ends.
  EXPECT_EQ(screen.cells[160 + 79 * 2], 'x');
  EXPECT_EQ(screen.cells[320 + 4 * 2], 'x');
  EXPECT_EQ(screen.cells[320 + 5 * 2], ' ');
  EXPECT_EQ(static_cast<unsigned char>(screen.cells[480]), 0xB1);  // the shade, as CP437
  EXPECT_EQ(screen.cursorRow, 5);
  screen = ServeScreenFromText(std::string(80, 'y') + "\nz\n");  // a full row ends its line
  EXPECT_EQ(screen.cells[160], 'z');
  EXPECT_EQ(screen.cursorRow, 3);
  std::string many;
  for (int i = 1; i <= 30; ++i) many += "line " + std::to_string(i) + "\n";
  screen = ServeScreenFromText(many);
  // The even offsets pick the characters and pass over the attribute bytes.
  EXPECT_EQ(std::string(&screen.cells[0], 1) + screen.cells[2] + screen.cells[4] + screen.cells[6] +
                screen.cells[8] + screen.cells[10],
            "line 7");
  EXPECT_EQ(screen.cursorRow, 25);
}

TEST(ServeRequest, TheAnswerCarriesCodeCursorCellsAndId) {
  std::string dump;
  // Row 1 is all A, row 2 all B and so on, so a cell read from the wrong row shows at once.
  for (int row = 0; row < 25; ++row) dump += std::string(80, static_cast<char>('A' + row)) + "\n";
  for (int row = 0; row < 25; ++row) {
    std::string attrs;
    for (int col = 0; col < 80; ++col) attrs += col == 3 ? "1E" : "07";
    dump += attrs + "\n";
  }
  // Only the cursor line is read; the lines after it must not disturb the result.
  dump += "cursor 24 1\nwindow 1 1 80 25\nattribute 07\nbells 0\n";
  ServeScreen screen;
  ASSERT_TRUE(ServeScreenFromDump(dump, &screen));
  // Offset 2 * 80 * 2 is the first cell of row 3, hence C; the next check reads the attribute of
  // column 4, the one set to 1E.
  EXPECT_EQ(screen.cells[2 * 80 * 2], 'C');
  EXPECT_EQ(screen.cells[3 * 2 + 1], 0x1E);
  std::string answer = ServeAnswer(3, screen, "1ABCDE01");
  EXPECT_EQ(answer.substr(0, 18), "ANSWER 003 24 01\r\n");
  // 18 bytes of header, 80 * 25 * 2 = 4000 of cells, and 14 of trailer: "END ", eight characters
  // of id, CR and LF.
  EXPECT_EQ(answer.size(), 18u + 4000u + 14u);
  EXPECT_EQ(answer.substr(18 + 4000), "END 1ABCDE01\r\n");
  EXPECT_EQ(ServeFileStateOf(answer), ServeFileState::kAnswered);
  EXPECT_EQ(ServeFileStateOf(ServeRunningText(3)), ServeFileState::kRunning);
  EXPECT_EQ(ServeFileStateOf("120\r\nGT15"), ServeFileState::kRequest);
  // 3000 bytes are fewer than the 6050 that the text and attribute rows need.
  EXPECT_FALSE(ServeScreenFromDump(dump.substr(0, 3000), &screen));
}

}  // namespace
