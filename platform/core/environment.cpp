// The environment of every host: names by prefix, argument 0, the DOS command tail, the locale.
#include "platform/core/environment.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Write-once configuration of the run: the program path and the command tail DOS hands over,
// taken once at the start (EnvironmentTake).
std::string programPath;
// Argument 1 is `tail[0]`. No word in here is empty, since EnvironmentTake drops empty ones.
std::vector<std::string> tail;

// Folds ASCII letters only. The sizes are compared first because std::equal reads as many
// characters of `b` as `a` has.
bool SameLettersAnyCase(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::vector<EnvironmentEntry> EnvironmentStartingWith(std::string_view prefix) {
  std::vector<EnvironmentEntry> out;
  for (const std::string& e : EnvironmentAll()) {
    std::string_view entry(e);
    std::size_t eq = entry.find('=');
    // The name must be at least as long as the prefix, so a prefix cannot match across the '='
    // into the value.
    if (eq == std::string_view::npos || eq < prefix.size()) continue;
    if (!SameLettersAnyCase(entry.substr(0, prefix.size()), prefix)) continue;
    out.push_back(
        EnvironmentEntry{std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1))});
  }
  return out;
}

void EnvironmentTake(std::string path, std::string_view commandTail) {
  programPath = std::move(path);
  // DOS hands over one command line; only the separators count, never quotation marks.
  tail.clear();
  std::string word;
  for (char c : commandTail) {
    // Without the cast a signed char such as 0xFF would be negative and count as a separator.
    if (static_cast<unsigned char>(c) <= 0x20) {
      if (!word.empty()) tail.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it to push it.
  if (!word.empty()) tail.push_back(word);
}

// `*commandTail` points into the bytes of `line`, so those must outlive its use.
void SplitWindowsCommandLine(std::string_view line, std::string* path,
                             std::string_view* commandTail) {
  std::size_t end;
  if (!line.empty() && line[0] == '"') {
    std::size_t close = line.find('"', 1);
    // With no closing mark the rest of the line is the path: 14 bytes give substr(1, 13).
    end = close == std::string_view::npos ? line.size() : close;
    *path = std::string(line.substr(1, end - 1));
    // Steps over the closing mark. An unclosed path already ends at line.size(), and one more
    // would make substr throw.
    if (end < line.size()) ++end;
  } else {
    end = line.find_first_of(" \t");
    if (end == std::string_view::npos) end = line.size();
    *path = std::string(line.substr(0, end));
  }
  *commandTail = line.substr(end);
}

std::string ProgramPath() {
  return programPath;
}

int ParamCount() {
  return static_cast<int>(tail.size());
}

std::string ParamStr(int index) {
  if (index == 0) return programPath;
  if (index < 1 || index > ParamCount()) return "";
  return tail[index - 1];
}

bool LocaleIsUtf8() {
  std::string locale;
  // A variable set to the empty string counts as not set, and the search goes on.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (!(locale = EnvironmentGet(name)).empty()) break;
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return false;
  std::string_view codeset = std::string_view(locale).substr(dot + 1);
  // Cuts a modifier: "UTF-8@euro" becomes "UTF-8", which folds to "utf8". Without an '@' the
  // codeset stays whole.
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (char c : codeset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return folded == "utf8";
}
