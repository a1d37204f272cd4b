// Drawing on a real terminal: what a terminal emulator (tmux) shows at the end of a run
// equals the screen dump read as code page 437 glyphs, and the bytes sent to the terminal
// (recorded by script) carry no raw control byte from data and end with colours reset.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// The Unicode glyph of every code page 437 byte; 0x00 shows as a space.
const char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// PC colour order to the terminal's: PC 1 is blue (SGR 4), PC 4 red (SGR 1).
constexpr int kSgrToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Encodes one code point in one, two or three bytes. Four are not needed, as the table above stays
// below 0x10000. For 0x2592 the top four bits give 0xE2, the middle six 0x96 and the low six 0x92.
std::string Utf8(unsigned cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The row as a terminal shows it, trailing spaces dropped.
std::string GlyphRow(const std::string& row) {
  // Byte 0x00 turns into a space and is trimmed like one, but 0xFF turns into a no-break space and
  // stays at the row's end. On a blank row the search finds nothing, and npos + 1 wraps to 0,
  // which empties the string.
  std::string s;
  for (unsigned char ch : row) s += Utf8(kCp437[ch]);
  return s.erase(s.find_last_not_of(' ') + 1);
}

// Decodes one UTF-8 sequence at `*i`; 0xFFFD for a broken one.
unsigned DecodeUtf8(const std::string& s, std::size_t* i) {
  unsigned char b = s[*i];
  // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A byte starting
  // with 10 cannot begin a sequence and gives -1. `*i` must lie inside the string on entry.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || *i + static_cast<std::size_t>(extra) >= s.size()) {
    // A broken sequence moves the index by one byte only, so decoding picks up again at the next
    // possible start and the caller's loop still advances.
    ++*i;
    return 0xFFFD;
  }
  // The mask drops the length bits of the first byte, leaving five, four or three. For E2 96 92
  // that starts with 2, and the two steps below make it 0x96 and then 0x2592.
  unsigned cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = s[*i + k];
    if ((c & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *i += extra + 1;
  return cp;
}

// Runs `argv` with `env`, standard output into `out` when given; its exit status.
int Command(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            std::string* out = nullptr) {
  int fds[2];
  // The pipe is made even when no output is wanted. The child then closes both its ends, and the
  // read loop below ends at once.
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // `execve` takes arrays that end in a null pointer. The pointers lead into the strings of
    // `argv` and `env`, which live on in the child's copy of the memory.
    std::vector<char*> a, e;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    e.push_back(nullptr);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    // A tmux server started here keeps its standard output: not the pipe, or the read below
    // would wait for the server to end.
    dup2(out ? fds[1] : null, 1);
    dup2(null, 2);
    close(fds[0]);
    close(fds[1]);
    close(null);
    // No search along PATH takes place, so the first argument must be a full path, and the program
    // sees `env` and nothing of the tests' own environment.
    execve(a[0], a.data(), e.data());
    // Reached when the program could not be started; 127 is the shell's code for that. `_exit`
    // skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  // While the parent holds a write end, the read below never sees the end of the output.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  // The pipe is emptied before the wait: a child that has filled it would block in its write, and
  // the parent would wait for it forever.
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    if (out) out->append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit code and gives -1, the same as a pipe that could not
  // be made.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTmux() {
  return access("/usr/bin/tmux", X_OK) == 0;
}

// One position as the terminal shows it. Colours are already in PC order with the default ones
// filled in, so they compare directly with the dump's attributes.
struct Cell {
  unsigned cp;
  int fg, bg;  // PC colours
};

// What tmux shows at the end of a run of the binary in an 80x25 pane.
struct TmuxScreen {
  // Stays at -1 when the run does not end in time, which no exit code can equal.
  int exitCode = -1;
  int cursorRow = 0, cursorColumn = 0;  // from 1
  std::vector<std::string> rows;
  std::vector<std::vector<Cell>> cells;
  Dump dump;
};

// Reads capture-pane -e output: glyphs with the SGR state in force, row by row.
std::vector<std::vector<Cell>> ParseStyled(const std::string& s) {
  // Starts with one row, so that the first glyph has somewhere to go. Each line feed opens
  // another, and one at the very end leaves an empty last row.
  std::vector<std::vector<Cell>> rows(1);
  // -1 stands for the terminal's default colour. The state lives outside the loop because a colour
  // set on one row stays in force on the next until a sequence changes it.
  int fg = -1, bg = -1;
  bool bold = false;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\n') {
      rows.emplace_back();
      ++i;
    } else if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t end = s.find_first_of("ABCDEFGHJKSTfmhlr", i + 2);
      if (end == std::string::npos) break;
      if (s[end] == 'm') {
        std::vector<int> p;
        std::string params = s.substr(i + 2, end - i - 2);
        std::size_t at = 0;
        // Splits the parameters at semicolons: "1;33" gives 1 and 33. A missing number counts as
        // 0, so the bare sequence ESC[m acts as a reset.
        do {
          std::size_t semi = params.find(';', at);
          std::string one = params.substr(at, semi == std::string::npos ? semi : semi - at);
          p.push_back(one.empty() ? 0 : std::atoi(one.c_str()));
          at = semi == std::string::npos ? semi : semi + 1;
        } while (at != std::string::npos);
        for (std::size_t k = 0; k < p.size(); ++k) {
          int v = p[k];
          if (v == 0) {
            fg = bg = -1;
            bold = false;
          } else if (v == 1) {
            bold = true;
          } else if (v == 22) {
            bold = false;
          } else if (v >= 30 && v <= 37) {
            fg = v - 30;
          } else if (v == 39) {
            fg = -1;
          } else if (v >= 40 && v <= 47) {
            bg = v - 40;
          } else if (v == 49) {
            bg = -1;
          } else if (v >= 90 && v <= 97) {
            // The bright colours are kept as 8 to 15, bit 3 marking the brightness. The conversion
            // below carries that bit over apart from the three colour bits.
            fg = v - 90 + 8;
          } else if (v >= 100 && v <= 107) {
            bg = v - 100 + 8;
          } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? fg : bg) = p[k + 2];
            // The form 38;5;n or 48;5;n takes three parameters. Without this skip, the 5 and the
            // colour number would be read as codes of their own.
            k += 2;
          }
        }
      }
      i = end + 1;
    } else {
      unsigned cp = DecodeUtf8(s, &i);
      // Swaps the order of the three colour bits and keeps the bright bit: SGR 91 is stored as 9,
      // whose low bits 1 map to 4, and with 8 added it becomes 12, bright red on a PC.
      auto pc = [](int sgr) { return sgr < 0 ? -1 : kSgrToPc[sgr & 7] | (sgr & 8); };
      int f = fg < 0 ? 7 : pc(fg);
      // Bold counts as the bright bit, so bold with SGR 33 gives 6 + 8 = 14, the PC's yellow.
      // Default colours become 7 on 0, and a background keeps three bits, as in an attribute byte.
      if (bold) f |= 8;
      int b = bg < 0 ? 0 : pc(bg) & 7;
      rows.back().push_back({cp, f, b});
    }
  }
  return rows;
}

// With `prompt`, the pane's shell then writes "sysop$ " where the run left the cursor, as a
// shell's prompt would.
TmuxScreen RunInTmux(const Board& board, const std::vector<std::string>& args, int columns = 80,
                     int rows = 25, bool prompt = false) {
  TmuxScreen screen;
  const std::string own = board.root + "/.harness";
  const std::string rc = own + "/rc", dumpPath = own + "/screen.dump";
  std::remove(rc.c_str());  // an earlier run's
  std::string line = "cd " + ShellQuote(board.root) +
                     " && env -i TERM=\"$TERM\" PATH=/usr/bin:/bin" +
                     " HOME=" + ShellQuote(board.root) + " TZ=UTC LC_ALL=C.UTF-8 GTPATH='C:\\GT'" +
                     " TABUL_DRIVE_C=" + ShellQuote(board.c) +
                     " TABUL_SCREEN_DUMP=" + ShellQuote(dumpPath) + " " + ShellQuote(Program());
  for (const std::string& a : args) line += " " + ShellQuote(a);
  // The pane stays open, showing the final screen, while the test reads it.
  line += std::string("; echo $? > ") + ShellQuote(rc) + (prompt ? "; printf 'sysop$ '" : "") +
          "; exec sleep 600\n";
  WriteFile(own + "/pane.sh", line);
  WriteFile(own + "/tmux.conf", "set -g status off\n");
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + board.root, "LANG=C.UTF-8",
                                        "TMUX_TMPDIR=" + own};
  const std::vector<std::string> tmux = {"/usr/bin/tmux", "-u", "-L", "tabul"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = tmux;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  EXPECT_EQ(
      Command(with({"-f", own + "/tmux.conf", "new-session", "-d", "-x", std::to_string(columns),
                    "-y", std::to_string(rows), "-s", "t", "/bin/sh " + own + "/pane.sh"}),
              env),
      0);
  for (int waited = 0; waited < 3000 && ReadFile(rc).empty(); ++waited) usleep(10000);
  std::string code = ReadFile(rc);
  if (code.empty()) {
    ADD_FAILURE() << "the run in tmux did not end";
  } else {
    screen.exitCode = std::atoi(code.c_str());
    std::string plain, styled;
    Command(with({"capture-pane", "-p", "-N", "-t", "t"}), env, &plain);
    Command(with({"capture-pane", "-p", "-N", "-e", "-t", "t"}), env, &styled);
    for (std::size_t at = 0; at < plain.size();) {
      std::size_t nl = plain.find('\n', at);
      std::string row = plain.substr(at, nl == std::string::npos ? nl : nl - at);
      screen.rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
      at = nl == std::string::npos ? nl : nl + 1;
    }
    screen.cells = ParseStyled(styled);
    std::string cursor;
    Command(with({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}"}), env, &cursor);
    if (std::sscanf(cursor.c_str(), "%d %d", &screen.cursorColumn, &screen.cursorRow) == 2) {
      ++screen.cursorColumn;
      ++screen.cursorRow;
    }
  }
  Command(with({"kill-server"}), env);
  std::string why;
  if (!ParseDump(ReadFile(dumpPath), &screen.dump, &why)) ADD_FAILURE() << "screen dump: " << why;
  return screen;
}

// The environment of a run that draws: its bytes must not depend on the caller's locale or
// terminal.
const std::map<std::string, std::string> kDrawing = {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm"}};

// A netmail display name that carries control bytes, an escape sequence and bytes above 0x7F:
// the terminal must show each as its glyph.
const std::string kRawName = "Raw\x01\x08\x09\x0B\x0C\x1B[31mred\x7F\x80\xB1\xFF!";

// One kind of run for the terminal tests: `make` prepares the board, `args` are the command line,
// and the two sets name the files the run adds and takes away, as paths from the board's root.
struct Screen {
  const char* label;
  void (*make)(const Board& board);
  std::vector<std::string> args;
  int exitCode;
  std::set<std::string> created, removed;
};

void PrintTo(const Screen& c, std::ostream* os) {
  *os << c.label;
}

void Nothing(const Board&) {}

void RawNetmail(const Board& board) {
  // Marker 3.HMN is there before the run. BEFOREMAIL has to replace it with 12.HMN, named after
  // the area's highest number.
  AreaPlan netmail{"NET", kRawName, 12, 1, {"3.HMN"}};
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}, {"B", "Beta", 20, 1, {"5.HMN"}}}, &netmail);
}

void NoNetmailLine(const Board& board) {
  // With no netmail area, BEFOREMAIL stops with exit code 1, but after the echomail area has been
  // marked. The expected files of "StopWithBells" therefore hold 10.HMN beside the error log.
  Populate(board, {{"A", "Alpha", 10, 1}});
}

void ManyAreas(const Board& board) {
  std::vector<AreaPlan> areas;
  // Thirty areas plus netmail are more than the 25 rows can hold, which forces the list to scroll.
  // Area A10 has 110 as its highest number and A39 has 139.
  for (int k = 10; k < 40; ++k) areas.push_back({"A" + std::to_string(k), "Area", 100 + k, 1});
  AreaPlan netmail{"NET", "", 5, 1};
  Populate(board, areas, &netmail);
}

std::set<std::string> ManyMarkers() {
  std::set<std::string> files = {AreaRel("NET", "5.HMN")};
  // Has to follow the loop of `ManyAreas` in names and numbers: A10 gets 110.HMN, and so on to
  // 139.HMN for A39.
  for (int k = 10; k < 40; ++k)
    files.insert(AreaRel("A" + std::to_string(k), std::to_string(100 + k) + ".HMN"));
  return files;
}

const Screen kScreens[] = {
    {"UsageScreen", Nothing, {}, 1, {}, {}},
    {"BeforeMailWithRawBytes",
     RawNetmail,
     {"GT15", "BEFOREMAIL", "ROUTING.BBS"},
     0,
     {AreaRel("A", "10.HMN"), AreaRel("B", "20.HMN"), AreaRel("NET", "12.HMN")},
     {AreaRel("A", "4.HMN"), AreaRel("B", "5.HMN"), AreaRel("NET", "3.HMN")}},
    {"AfterMailWithRawBytes",
     RawNetmail,
     {"GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"},
     0,
     {"NEWS", "NEWS.CBS"},
     {}},
    {"StopWithBells",
     NoNetmailLine,
     {"GT15", "BEFOREMAIL", "ROUTING.BBS"},
     1,
     {AreaRel("A", "10.HMN"), "c/GT/tabul.err"},
     {}},
    {"ScrollingRegion", ManyAreas, {"GT15", "BEFOREMAIL", "ROUTING.BBS"}, 0, ManyMarkers(), {}},
};

class TerminalTest : public BoardTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(TerminalTest, TerminalShowsTheDumpAsCp437GlyphsInItsColours) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  GetParam().make(board);
  TmuxScreen t = RunInTmux(board, GetParam().args);
  // The loop below indexes the dump's rows and the terminal's, so a missing dump or a short
  // capture must end the test here.
  ASSERT_TRUE(t.dump.ok);
  ASSERT_GE(t.rows.size(), 25u);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.rows[row - 1], GlyphRow(t.dump.text[row - 1])) << "row " << row;
    ASSERT_GE(t.cells.size(), static_cast<std::size_t>(row));
    const std::vector<Cell>& cells = t.cells[row - 1];
    for (std::size_t c = 0; c < cells.size() && c < 80; ++c) {
      int attr = Attr(t.dump, row, static_cast<int>(c) + 1);
      EXPECT_EQ(cells[c].bg, (attr >> 4) & 7) << "background, row " << row << " column " << c + 1;
      // The foreground of a blank cannot be seen, so a terminal may hold another value there
      // without any visible difference. The background shows on blanks too and is compared for
      // each cell captured.
      if (cells[c].cp != ' ' && cells[c].cp != 0xA0) {
        EXPECT_EQ(cells[c].fg, attr & 0x0F) << "foreground, row " << row << " column " << c + 1;
      }
    }
  }
  EXPECT_EQ(t.exitCode, GetParam().exitCode);
  EXPECT_EQ(t.cursorRow, t.dump.cursorRow);
  EXPECT_EQ(t.cursorColumn, t.dump.cursorColumn);
}

struct Size {
  const char* label;
  int columns, rows;
  std::vector<std::string> args;
  int exitCode;
};

void PrintTo(const Size& c, std::ostream* os) {
  *os << c.label;
}

class TerminalSizeTest : public BoardTest, public ::testing::WithParamInterface<Size> {};

// A terminal of fewer rows shows the screen's last rows but one and the prompt below them,
// on a line of its own; fewer columns cut each row; a larger one shows the screen at its top
// left. The dump is the screen, whatever the terminal.
TEST_P(TerminalSizeTest, OtherTerminalSizesShowTheScreenWithThePromptBelowIt) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Size& size = GetParam();
  ManyAreas(board);
  if (size.args.size() > 1 && size.args[1] == "AFTERMAIL") {
    // The markers the report counts from, made without a terminal.
    ASSERT_EQ(RunTabul(board, Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, ManyMarkers())).exitCode,
              0);
  }
  TmuxScreen t = RunInTmux(board, size.args, size.columns, size.rows, true);
  ASSERT_TRUE(t.dump.ok);
  EXPECT_EQ(t.exitCode, size.exitCode);
  ASSERT_GE(t.rows.size(), static_cast<std::size_t>(size.rows));
  const bool small = size.rows < 25;
  const int first = small ? 27 - size.rows : 1;  // the dump's row on the terminal's first
  for (int row = 1; row <= size.rows; ++row) {
    const int screenRow = first + row - 1;
    std::string text = screenRow <= 25 ? t.dump.text[screenRow - 1] : "";
    // The prompt after a run on a terminal large enough is where the screen's cursor is.
    if (!small && screenRow == t.dump.cursorRow)
      text.replace(static_cast<std::size_t>(t.dump.cursorColumn - 1), 7, "sysop$ ");
    std::string want = GlyphRow(text.substr(0, std::min<std::size_t>(size.columns, 80)));
    if (small && row == size.rows) want = "sysop$";
    EXPECT_EQ(t.rows[row - 1], want) << "row " << row;
  }
  if (small) {
    EXPECT_EQ(t.cursorRow, size.rows);
    EXPECT_EQ(t.cursorColumn, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TerminalSizeTest,
    ::testing::Values(
        Size{"BeforeMailOn80x24", 80, 24, {"GT15", "BEFOREMAIL", "ROUTING.BBS"}, 0},
        Size{"AfterMailOn80x24", 80, 24, {"GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"}, 0},
        Size{"BeforeMailOn60x20", 60, 20, {"GT15", "BEFOREMAIL", "ROUTING.BBS"}, 0},
        Size{"UsageOn60x20", 60, 20, {}, 1},
        Size{"StopInTheTitleRowOn80x24",
             80,
             24,
             {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\NOPE\\NEWS"},
             3},
        Size{"Larger", 100, 30, {"GT15", "BEFOREMAIL", "ROUTING.BBS"}, 0}),
    LabelName());

// The recorded bytes from the terminal's side, without script's own first and last lines.
std::string Typescript(const std::string& log) {
  std::size_t start = log.find('\n');
  std::size_t end = log.rfind("\nScript done");
  // A log without both of script's lines comes back whole, so the checks that follow judge all of
  // it instead of an empty string.
  if (start == std::string::npos || end == std::string::npos || end < start) return log;
  return log.substr(start + 1, end - start - 1);
}

TEST_P(TerminalTest, BytesSentHoldNoRawControlFromDataAndEndWithColoursReset) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  GetParam().make(board);
  const std::string log = board.root + "/.harness/typescript";
  RunPlan plan = Plan(GetParam().args, GetParam().created);
  plan.removed = GetParam().removed;
  plan.env = kDrawing;
  plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", log};
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, GetParam().exitCode);
  std::string bytes = Typescript(ReadFile(log));
  ASSERT_FALSE(bytes.empty());

  long bells = 0;
  std::size_t lastGlyphEnd = 0;
  std::string lastRegion;
  // Walks through the bytes as a terminal would, taking a control sequence, a control byte or a
  // glyph at a time. Each branch moves the index on, and decoding starts on a fresh character
  // every time.
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char b = bytes[i];
    if (b == 0x1B) {
      ASSERT_LT(i + 1, bytes.size());
      if (bytes[i + 1] == '[') {
        // A control sequence runs up to its first byte from 0x40 to 0x7E, which names its
        // function. An unfinished one would swallow whatever the shell prints next.
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        ASSERT_LT(end, bytes.size()) << "unfinished control sequence";
        std::string seq = bytes.substr(i, end - i + 1);
        EXPECT_EQ(seq.find("?1049h"), std::string::npos) << "alternate screen";
        EXPECT_EQ(seq.find("?47h"), std::string::npos) << "alternate screen";
        // Only the last setting of the scroll region counts, since that is the one the shell is
        // left with.
        if (bytes[end] == 'r') lastRegion = seq;
        i = end + 1;
      } else {
        // Data holding byte 0x1B must arrive as the arrow glyph. An escape followed by anything
        // but a bracket is therefore reported.
        ADD_FAILURE() << "escape not starting a control sequence at byte " << i;
        i += 2;
      }
      continue;
    }
    if (b < 0x20) {
      EXPECT_TRUE(b == '\r' || b == '\n' || b == '\a' || b == '\b')
          << "raw control byte 0x" << std::hex << int{b} << " at " << std::dec << i;
      if (b == '\a') ++bells;
      ++i;
      continue;
    }
    unsigned cp = DecodeUtf8(bytes, &i);
    EXPECT_NE(cp, 0xFFFDu) << "not UTF-8 near byte " << i;
    // U+0080 to U+009F are control characters as well, though they pass as valid UTF-8. Byte 0x80
    // of the area name must appear as U+00C7 instead.
    EXPECT_FALSE(cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) << "raw control U+" << std::hex << cp;
    lastGlyphEnd = i;
  }
  EXPECT_EQ(bells, r.dump.bells) << "each BEL of the run reaches the terminal once";
  // Everything after the last glyph. The reset has to be in here: an earlier one would not cover
  // text written in colour later.
  std::string tail = bytes.substr(lastGlyphEnd);
  EXPECT_TRUE(tail.find("\x1b[0m") != std::string::npos || tail.find("\x1b[m") != std::string::npos)
      << "no colour reset after the last glyph";
  // A run that never set a scroll region has nothing to undo. Otherwise the last setting must span
  // the whole screen, written without numbers or as rows 1 to 25.
  if (!lastRegion.empty()) {
    EXPECT_TRUE(lastRegion == "\x1b[r" || lastRegion == "\x1b[1;25r") << "scroll region left set";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, TerminalTest, ::testing::ValuesIn(kScreens), LabelName());

// The text sent, control sequences left out.
std::string TextOf(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Jumps over the bracket to the closing byte, which the loop's own increment then passes.
      // Carriage returns and line feeds are dropped too, so the texts of neighbouring rows follow
      // each other with nothing between them.
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
    } else if (static_cast<unsigned char>(bytes[i]) >= 0x20) {
      text += bytes[i];
    }
  }
  return text;
}

// Every SGR sequence that sets more than a reset.
std::vector<std::string> ColourSequences(const std::string& bytes) {
  std::vector<std::string> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    // Passes over sequences that are cut off or end in another letter, such as cursor moves. What
    // is collected is the parameters alone, "1;33" for instance.
    if (end == bytes.size() || bytes[end] != 'm') continue;
    std::string params = bytes.substr(at + 2, end - at - 2);
    if (params != "" && params != "0") found.push_back(params);
  }
  return found;
}

struct Convention {
  const char* label;
  std::map<std::string, std::string> env;
  // `drawn` false means that not one byte may reach the terminal, and the other two are then not
  // looked at. `utf8` false asks for plain ASCII output.
  bool drawn, colour, utf8;
};

void PrintTo(const Convention& c, std::ostream* os) {
  *os << c.label;
}

// The locale cases follow the usual order, LC_ALL before LC_CTYPE before LANG, so a POSIX LC_CTYPE
// wins over a UTF-8 LANG. An empty NO_COLOR counts as not set, and a missing TERM, unlike "dumb",
// still draws.
const Convention kConventions[] = {
    {"NoColourSet",
     {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm"}, {"NO_COLOR", "1"}},
     true,
     false,
     true},
    {"NoColourEmpty",
     {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm"}, {"NO_COLOR", ""}},
     true,
     true,
     true},
    {"CLocale", {{"LC_ALL", "C"}, {"TERM", "xterm"}}, true, true, false},
    {"PosixCtypeOverUtf8Lang", {{"LC_CTYPE", "POSIX"}, {"LANG", "C.UTF-8"}}, true, true, false},
    {"Latin1Lang", {{"LANG", "de_DE.ISO-8859-1"}, {"TERM", "xterm"}}, true, true, false},
    {"Utf8LangOnly", {{"LANG", "de_DE.utf8"}, {"TERM", "xterm"}}, true, true, true},
    {"NoLocaleAtAll", {{"TERM", "xterm"}}, true, true, false},
    {"DumbTerminal", {{"LC_ALL", "C.UTF-8"}, {"TERM", "dumb"}}, false, false, false},
    {"NoTerm", {{"LC_ALL", "C.UTF-8"}}, true, true, true},
};

class ConventionTest : public BoardTest, public ::testing::WithParamInterface<Convention> {
 protected:
  // One BEFOREMAIL run under script; the bytes sent and the dump.
  std::string Run(const std::map<std::string, std::string>& env, bool first, Dump* dump) {
    const std::string log = board.root + "/.harness/typescript";
    // Both runs of a test record to the same path, and a leftover log could pass for the output of
    // a second run that recorded nothing.
    unlink(log.c_str());
    RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
    // The first run moves the markers, A from 4.HMN to 10.HMN for example. The second finds them
    // at the highest numbers already and must leave the files as they are.
    if (first) {
      plan.created = {AreaRel("A", "10.HMN"), AreaRel("B", "20.HMN"), AreaRel("NET", "12.HMN")};
      plan.removed = {AreaRel("A", "4.HMN"), AreaRel("B", "5.HMN"), AreaRel("NET", "3.HMN")};
    }
    plan.env = env;
    plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", log};
    RunResult r = RunTabul(board, plan);
    EXPECT_EQ(r.exitCode, 0);
    *dump = r.dump;
    return Typescript(ReadFile(log));
  }
};

TEST_P(ConventionTest, TerminalFollowsTheHostsConventionsAndTheDumpStaysTheSame) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  const Convention& c = GetParam();
  RawNetmail(board);
  Dump usual, dump;
  std::string reference = Run(kDrawing, true, &usual);
  // Makes sure that colours show up in the recording under the usual settings. Without that,
  // finding none under NO_COLOR would prove nothing.
  ASSERT_FALSE(ColourSequences(reference).empty());
  std::string bytes = Run(c.env, false, &dump);

  ASSERT_TRUE(usual.ok && dump.ok);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(dump.text[row - 1], usual.text[row - 1]) << "row " << row;
    EXPECT_EQ(dump.attr[row - 1], usual.attr[row - 1]) << "row " << row;
  }
  EXPECT_EQ(dump.cursorRow, usual.cursorRow);
  EXPECT_EQ(dump.cursorColumn, usual.cursorColumn);
  if (!c.drawn) {
    // The dumps have been compared by now, so a dumb terminal is known to silence the drawing
    // without touching the dump.
    EXPECT_EQ(bytes, "") << "nothing is drawn";
    return;
  }
  std::string text = TextOf(bytes);
  EXPECT_NE(text.find("Alpha"), std::string::npos) << text;
  EXPECT_EQ(ColourSequences(bytes).empty(), !c.colour);
  // Control sequences are themselves ASCII, so a byte of 0x80 or above can come only from a glyph.
  bool ascii = std::all_of(bytes.begin(), bytes.end(),
                           [](char b) { return static_cast<unsigned char>(b) < 0x80; });
  EXPECT_EQ(ascii, !c.utf8);
  if (!c.utf8) {
    // Pictographs and controls as '?', the arrow as '<', the letter as itself, the shade as
    // '#', the no-break space as a space.
    EXPECT_NE(text.find("Raw????"
                        "?<[31mred?C# !"),
              std::string::npos)
        << text;
  } else {
    EXPECT_NE(text.find("\xE2\x96\x92"), std::string::npos) << "the shade as its glyph";
  }
}

INSTANTIATE_TEST_SUITE_P(Host, ConventionTest, ::testing::ValuesIn(kConventions),
                         [](const auto& info) { return std::string(info.param.label); });

// At the end of a run the terminal goes back to the shell: a cursor left off column 1 (a stop
// reported in the one-row title window) gets a line end, so that the shell's next output
// starts on a line of its own. The dump keeps the model's cursor.
struct FreshLine {
  const char* label;
  std::vector<std::string> args;
  int exitCode;
  bool midLine;  ///< the dump's cursor is off column 1
};

void PrintTo(const FreshLine& c, std::ostream* os) {
  *os << c.label;
}

// The folder C:\NOPE does not exist, so the bulletin cannot be created and the run stops with exit
// code 3 while the cursor is still inside the title row. The other two runs end at column 1.
const FreshLine kFreshLines[] = {
    {"StopInTheTitleRow", {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\NOPE\\NEWS"}, 3, true},
    {"ReportDone", {"GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"}, 0, false},
    {"UsageScreen", {}, 1, false},
};

class FreshLineTest : public BoardTest, public ::testing::WithParamInterface<FreshLine> {};

TEST_P(FreshLineTest, TheShellGetsTheTerminalOnAFreshLine) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  const FreshLine& c = GetParam();
  RawNetmail(board);
  const std::string log = board.root + "/.harness/typescript";
  // Only the successful run leaves bulletins behind; the two stops must add no file.
  RunPlan plan = Plan(c.args, c.exitCode == 0 ? std::set<std::string>{"NEWS", "NEWS.CBS"}
                                              : std::set<std::string>{});
  plan.env = kDrawing;
  plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", log};
  RunResult r = RunTabul(board, plan);
  ASSERT_EQ(r.exitCode, c.exitCode);
  ASSERT_TRUE(r.dump.ok);
  EXPECT_EQ(r.dump.cursorColumn != 1, c.midLine) << "the dump's cursor";

  // The last bytes: the cursor put where the model's is, then the line end or nothing (carriage
  // returns left out: the terminal's output processing adds its own before a line feed).
  const std::string bytes = Typescript(ReadFile(log));
  const std::string cursor =
      "\x1b[" + std::to_string(r.dump.cursorRow) + ";" + std::to_string(r.dump.cursorColumn) + "H";
  // Searches from the end, because the same position may have been set earlier in the run and only
  // the last placement is followed by the closing bytes.
  const std::size_t at = bytes.rfind(cursor);
  ASSERT_NE(at, std::string::npos) << "no cursor placed at the end";
  std::string after = bytes.substr(at + cursor.size());
  std::erase(after, '\r');
  EXPECT_EQ(after, c.midLine ? "\n" : "");

  // What a sysop sees: the screen as the dump holds it, the shell's cursor at a line's start.
  if (!HaveTmux()) return;
  TmuxScreen t = RunInTmux(board, c.args);
  ASSERT_TRUE(t.dump.ok);
  ASSERT_GE(t.rows.size(), 25u);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(t.rows[row - 1], GlyphRow(t.dump.text[row - 1])) << "row " << row;
  EXPECT_EQ(t.cursorColumn, 1);
  // The added line end moves the terminal's cursor one row below the dump's. In the other cases
  // both stand on the same row.
  EXPECT_EQ(t.cursorRow, t.dump.cursorRow + (c.midLine ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Ends, FreshLineTest, ::testing::ValuesIn(kFreshLines), LabelName());

}  // namespace
// No dump can show the loading lines: the run clears their region before it can stop. The
// terminal gets them as they are written, so their order and figures are read there.
TEST_F(BoardTest, LoadingLinesReachTheTerminalInTheirOrderBeforeTheRunClearsThem) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoTerminal);
  AreaPlan netmail{"NET", "", 5, 1};
  // Three areas make the figures traceable: 4194304 less 512 for the sentinel and the first area
  // is 4193792, and two more records of 256 lead to 4193280. The netmail area takes nothing from
  // the arena, as the figure after loading is the same.
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 20, 1}, {"C", "Gamma", 30, 1}}, &netmail);
  const std::string log = board.root + "/.harness/typescript";
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                      {AreaRel("A", "10.HMN"), AreaRel("B", "20.HMN"), AreaRel("C", "30.HMN"),
                       AreaRel("NET", "5.HMN")});
  plan.env = kDrawing;
  plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", log};
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0);
  // With control sequences and line ends removed, a message is found whole wherever on the screen
  // it was drawn.
  std::string text = TextOf(Typescript(ReadFile(log)));
  // The arena's figure falls by one 256-byte record for the sentinel and for each area.
  const std::vector<std::string> lines = {"4194304 bytes available at start.",
                                          "Loading MESSAGE DISTRIBUTION Section....",
                                          "4193792 bytes available",
                                          "4193536 bytes available",
                                          "4193280 bytes available",
                                          "4193280 bytes available after loading.",
                                          "High#"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after byte " << at << " of: " << text;
    // Searching on from the end of each match enforces the order. It also demands two separate
    // lines with 4193280, since the shorter text is the beginning of the one that ends in "after
    // loading."
    at = found + line.size();
  }
}

}  // namespace harness
