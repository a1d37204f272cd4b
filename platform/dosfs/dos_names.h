// The DOS name rules on their own: letter case, separators, wildcards and drive letters.
// Pure functions of their arguments: the listings and the resolver above stand on them.
#ifndef TABUL_PLATFORM_DOSFS_DOS_NAMES_H_
#define TABUL_PLATFORM_DOSFS_DOS_NAMES_H_

#include <cstddef>
#include <string_view>

/// "a" for "A" (ASCII letters only; every other byte unchanged). Never fails.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
/// True for "\" and "/", which both separate the components of a DOS name.
constexpr bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
/// True for "." and "..", which name no entry of a listing.
bool IsDotName(std::string_view s);
/// True when `s` holds "*" or "?".
bool HasWildcard(std::string_view s);
/// False for a host entry name holding "\", "*" or "?": joined to its folder it would name
/// another file, or none, so no DOS program gets to see it. Never fails.
bool DosCanName(std::string_view entry);
/// ASCII-case-blind comparison.
bool SameNameCaseBlind(std::string_view a, std::string_view b);

/// A search pattern made ready for many names; `text` must outlive it.
struct NamePattern {
  std::string_view text;
  std::string_view tail;  ///< after the leading "*" of a "*.EXT"
  bool tailOnly = false;  ///< "*" then no wildcard: told by the tail alone
};
/// The pattern `text` ("*" any run, "?" one character, the rest case-blind). Never fails.
NamePattern MakeNamePattern(std::string_view text);
/// Whether `name` matches `pattern`. Never fails.
bool NameMatches(const NamePattern& pattern, std::string_view name);
/// Whether `name` matches `pattern` ("*" any run, "?" one character, the rest case-blind).
bool WildcardMatch(std::string_view pattern, std::string_view name);

/// The drive letter, in capitals, of a name that starts with one and ":" ("c:" and "C:" both
/// give 'C'); 0 for any other name. Never fails.
char DriveLetterOf(std::string_view name);

#endif  // TABUL_PLATFORM_DOSFS_DOS_NAMES_H_
