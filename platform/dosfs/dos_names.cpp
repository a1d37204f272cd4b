// The DOS name rules: case-blind comparison, wildcard matching, the DOS-name filter, drive letters.
#include "platform/dosfs/dos_names.h"

bool IsDotName(std::string_view s) {
  return s == "." || s == "..";
}

bool HasWildcard(std::string_view s) {
  for (char c : s)
    if (c == '*' || c == '?') return true;
  return false;
}

bool DosCanName(std::string_view entry) {
  return entry.find('\\') == std::string_view::npos && !HasWildcard(entry);
}

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

NamePattern MakeNamePattern(std::string_view text) {
  std::string_view tail = text.empty() ? text : text.substr(1);
  return NamePattern{text, tail, !text.empty() && text[0] == '*' && !HasWildcard(tail)};
}

bool NameMatches(const NamePattern& pattern, std::string_view name) {
  if (pattern.tailOnly) {
    // "*.EXT", the marker search's: from the end, as the last character tells most names apart.
    std::string_view tail = pattern.tail;
    if (name.size() < tail.size()) return false;
    const char* n = name.data() + (name.size() - tail.size());
    for (std::size_t i = tail.size(); i > 0; --i)
      if (LowerAscii(n[i - 1]) != LowerAscii(tail[i - 1])) return false;
    return true;
  }
  // Greedy with one backtrack point: the latest "*" takes one more character on a mismatch.
  std::string_view p = pattern.text;
  std::size_t at = 0, n = 0, starAt = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (at < p.size() && p[at] == '*') {
      starAt = at++;
      starN = n;
    } else if (at < p.size() && (p[at] == '?' || LowerAscii(p[at]) == LowerAscii(name[n]))) {
      ++at;
      ++n;
    } else if (starAt != std::string_view::npos) {
      at = starAt + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (at < p.size() && p[at] == '*') ++at;
  return at == p.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  return NameMatches(MakeNamePattern(pattern), name);
}

char DriveLetterOf(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return 0;
  char c = name[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}
