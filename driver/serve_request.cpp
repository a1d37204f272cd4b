// The server's requests and answers as bytes.
#include "driver/serve_request.h"

#include <cstdio>

#include "platform/core/cp437.h"
#include "platform/core/utf16.h"

namespace {

// Turns bytes into requests and screens into answers, touching no file and keeping no state
// between calls. ParseServeRequest splits a request into its wait and its words, and
// MatchServeRequest compares them with the words ServeCommandWords builds from the settings, so a
// match yields a command and not the caller's text. An answer is built from a ServeScreen, filled
// from a screen dump or from plain text. This table, the values of ServeCommand and the indexes of
// allowed share one order and must change together.
constexpr const char* kCommandNames[kServeCommands] = {"BEFOREMAIL", "AFTERMAIL", "CHECK",
                                                       "HISTORY"};

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// 0x00 is no separator, so it stays inside a word and ParseServeRequest can refuse it; 0x1A, the
// DOS end-of-file mark, counts as a blank.
bool IsSeparator(unsigned char c) {
  return c >= 0x01 && c <= 0x20;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSeparator(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t start = at;
    while (at < text.size() && !IsSeparator(static_cast<unsigned char>(text[at]))) ++at;
    // Trailing separators leave start equal to at, and no empty word is added.
    if (at > start) words.emplace_back(text.substr(start, at - start));
  }
  return words;
}

}  // namespace

ServeSettings ServeSettingsFrom(std::string (*get)(std::string_view name)) {
  ServeSettings s;
  // An unset and an empty variable look alike here: both leave the default that the field already
  // holds.
  auto take = [get](const char* name, std::string* into) {
    std::string value = get(name);
    if (!value.empty()) *into = value;
  };
  take("GT", &s.gt);
  take("ROUTING", &s.routing);
  take("BULLETIN", &s.bulletin);
  take("GTPATH", &s.gtPath);
  take("HISTORY", &s.history);
  take("WEEKLY", &s.weekly);
  take("LOGDIR", &s.logDir);
  take("TABUL_SERVE", &s.folder);
  const std::string commands = get("TABUL_SERVE_COMMANDS");
  if (!commands.empty()) {
    // A list replaces the default of all four: "CHECK" leaves only allowed[2] true, and a value of
    // blanks alone allows nothing.
    for (bool& allowed : s.allowed) allowed = false;
    for (const std::string& word : SplitWords(commands)) {
      bool known = false;
      for (int i = 0; i < kServeCommands; ++i) {
        if (!SameWord(word, kCommandNames[i])) continue;
        s.allowed[i] = true;
        known = true;
      }
      // The loop goes on after an unknown word, so with several of them the problem names the
      // last.
      if (!known)
        s.problem = "TABUL_SERVE_COMMANDS holds '" + word +
                    "': its words are BEFOREMAIL AFTERMAIL CHECK HISTORY, separated by blanks";
    }
  }
  return s;
}

std::vector<std::string> ServeCommandWords(ServeCommand command, const ServeSettings& s) {
  switch (command) {
    case ServeCommand::kBeforeMail:
      return {s.gt, "BEFOREMAIL", s.routing};
    case ServeCommand::kAfterMail:
      return {s.gt, "AFTERMAIL", s.routing, s.bulletin};
    case ServeCommand::kCheck:
      return {"--check", s.gt, "AFTERMAIL", s.routing, s.bulletin};
    case ServeCommand::kHistory:
      // The empty list marks the command as not available; MatchServeRequest and ServeRefusalLine
      // both pass over it.
      if (s.weekly.empty()) return {};
      return {"--history", "7", s.weekly};
    case ServeCommand::kNone:
      break;
  }
  return {};
}

ServeRequest ParseServeRequest(std::string_view bytes) {
  ServeRequest request;
  if (bytes.size() > kServeRequestLimit) {
    request.refusal = "a request of more than 1 KiB";
    return request;
  }
  std::size_t end = bytes.find('\n');
  // Without a line end, end is npos and this takes all the bytes; the check for npos below then
  // refuses the request.
  std::string_view waitLine = bytes.substr(0, end);
  // The CR is optional: "600\nGT15" gives a wait of 600 as well.
  if (!waitLine.empty() && waitLine.back() == '\r') waitLine.remove_suffix(1);
  int wait = 0;
  bool digits = !waitLine.empty() && waitLine.size() <= 3;
  for (char c : waitLine) {
    if (c < '0' || c > '9')
      digits = false;
    else
      wait = wait * 10 + (c - '0');
  }
  if (end == std::string_view::npos || !digits || wait < 1 || wait > kServeWaitLimit) {
    request.refusal = "a request without its wait of 1 to 600 seconds";
    return request;
  }
  request.wait = wait;
  // end is a real position here, because npos was refused above; npos + 1 would wrap to 0 and read
  // the wait as a word.
  std::string_view tail = bytes.substr(end + 1);
  // The words are stored before the byte check, so a request refused for a 0x00 or 0x7F still
  // carries its wait and words.
  request.words = SplitWords(tail);
  for (char c : tail) {
    if (c == '\0' || c == '\x7F') {
      request.refusal = "a request holding a byte 0x00 or 0x7F";
      return request;
    }
  }
  return request;
}

ServeCommand MatchServeRequest(const std::vector<std::string>& words, const ServeSettings& s) {
  for (int i = 0; i < kServeCommands; ++i) {
    if (!s.allowed[i]) continue;
    const std::vector<std::string> own = ServeCommandWords(static_cast<ServeCommand>(i), s);
    // Without the test for empty, a request with no words would equal kHistory's empty list when
    // WEEKLY is not set.
    if (own.empty() || own.size() != words.size()) continue;
    bool same = true;
    for (std::size_t w = 0; w < own.size() && same; ++w) same = SameWord(own[w], words[w]);
    if (same) return static_cast<ServeCommand>(i);
  }
  return ServeCommand::kNone;
}

std::string ServeShownWords(const std::vector<std::string>& words, std::size_t limit) {
  std::string shown;
  for (const std::string& word : words) {
    if (!shown.empty()) shown += ' ';
    for (unsigned char c : word) {
      if (c < 0x20 || c > 0x7E) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      } else {
        shown += static_cast<char>(c);
      }
    }
  }
  // The limit counts bytes after escaping, so a cut can fall inside a "\xNN", and the dots come on
  // top: at most 203 bytes with the default limit.
  if (shown.size() > limit) shown = shown.substr(0, limit) + "...";
  return shown;
}

// A refusal set by the parser takes the place of the words; otherwise the words are shown escaped,
// so control bytes in a request do not reach the line.
std::string ServeRefusalLine(const ServeRequest& request, const ServeSettings& s) {
  std::string asked =
      request.refusal.empty() ? "TABUL " + ServeShownWords(request.words) : request.refusal;
  std::string runs;
  for (int i = 0; i < kServeCommands; ++i) {
    if (!s.allowed[i]) continue;
    const std::vector<std::string> own = ServeCommandWords(static_cast<ServeCommand>(i), s);
    if (own.empty()) continue;
    runs += (runs.empty() ? "TABUL " : "; TABUL ") + ServeShownWords(own);
  }
  if (runs.empty()) runs = "nothing";
  return "TaBuL on the host refused " + asked + ": this board's server runs " + runs;
}

bool ServeScreenFromDump(std::string_view dump, ServeScreen* screen) {
  // The dump starts with 25 rows of 80 characters and LF (2025 bytes), then 25 rows of 160 hex
  // digits and LF (4025 bytes); the cursor line follows at byte 6050.
  constexpr std::size_t kText = 25 * 81, kAttrs = 25 * 161;
  if (dump.size() < kText + kAttrs) return false;
  for (int row = 0; row < 25; ++row) {
    std::string_view text = dump.substr(static_cast<std::size_t>(row) * 81, 81);
    std::string_view attrs = dump.substr(kText + static_cast<std::size_t>(row) * 161, 161);
    if (text[80] != '\n' || attrs[160] != '\n') return false;
    for (int col = 0; col < 80; ++col) {
      unsigned value = 0;
      for (int d = 0; d < 2; ++d) {
        char h = attrs[static_cast<std::size_t>(col) * 2 + d];
        // Only upper-case hex digits are taken: "1E" becomes 1 * 16 + 14 = 30, while "1e" fails
        // the dump. Cells stored before a failure stay in the caller's screen.
        int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<unsigned>(digit);
      }
      std::size_t cell = (static_cast<std::size_t>(row) * 80 + col) * 2;
      screen->cells[cell] = text[static_cast<std::size_t>(col)];
      screen->cells[cell + 1] = static_cast<char>(value);
    }
  }
  int row = 0, col = 0;
  // sscanf needs a terminated string, which a string_view does not promise; what follows the two
  // numbers is ignored.
  std::string rest(dump.substr(kText + kAttrs));
  if (std::sscanf(rest.c_str(), "cursor %d %d", &row, &col) != 2 || row < 1 || row > 25 ||
      col < 1 || col > 80)
    return false;
  screen->cursorRow = row;
  screen->cursorColumn = col;
  return true;
}

ServeScreen ServeScreenFromText(std::string_view text) {
  std::vector<std::string> rows;
  std::string row;
  bool open = false;     // a row begun and not yet ended
  bool wrapped = false;  // the last row was ended by its width: a line end then adds none
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = NextUtf8(text, &at);
    if (cp == '\n') {
      // The full row was already pushed, so its own line end must not push an empty one: 80
      // characters and LF take one row, not two.
      if (wrapped) {
        wrapped = false;
        continue;
      }
      rows.push_back(row);
      row.clear();
      open = false;
      continue;
    }
    // Only a CR directly before LF is dropped; a lone CR goes on and becomes "?".
    if (cp == '\r' && at < text.size() && text[at] == '\n') continue;
    int byte = cp < 0x20 || cp == 0x7F || cp == kNotUtf8 ? -1 : Cp437ByteOf(cp);
    row += byte < 0 ? '?' : static_cast<char>(byte);
    open = true;
    wrapped = false;
    if (row.size() == 80) {
      rows.push_back(row);
      row.clear();
      open = false;
      wrapped = true;
    }
  }
  if (open) rows.push_back(row);
  ServeScreen screen;
  for (std::size_t i = 0; i < screen.cells.size(); i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  // Keeping 24 rows leaves row 25 for the cursor: of 30 rows the first 6 are dropped, and the
  // cursor row is 24 + 1 = 25.
  std::size_t first = rows.size() > 24 ? rows.size() - 24 : 0;
  for (std::size_t r = first; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      screen.cells[((r - first) * 80 + c) * 2] = rows[r][c];
  screen.cursorRow = static_cast<int>(rows.size() - first) + 1;
  screen.cursorColumn = 1;
  return screen;
}

std::string ServeAnswer(int exitCode, const ServeScreen& screen, std::string_view id) {
  char head[32];
  // The mask keeps the code to three digits, so 256 + 3 reads 003 and -1 reads 255. The header is
  // then 18 bytes long and the cells start at a fixed place.
  std::snprintf(head, sizeof head, "ANSWER %03d %02d %02d\r\n", exitCode & 0xFF, screen.cursorRow,
                screen.cursorColumn);
  std::string answer = head;
  // The length is given because cells may hold zero bytes, which would end a C string early.
  answer.append(screen.cells.data(), screen.cells.size());
  answer += "END ";
  answer += id;
  answer += "\r\n";
  return answer;
}

std::string ServeRunningText(int refreshes) {
  return "RUNNING " + std::to_string(refreshes) + "\r\n";
}

ServeFileState ServeFileStateOf(std::string_view bytes) {
  // A well-formed request begins with a digit, so it can carry neither of these two prefixes.
  if (bytes.starts_with("RUNNING ")) return ServeFileState::kRunning;
  if (bytes.starts_with("ANSWER ")) return ServeFileState::kAnswered;
  return ServeFileState::kRequest;
}
