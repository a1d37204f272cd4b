// Bounded texts: the program's strings, each with a fixed maximum length.
#ifndef TABUL_PLATFORM_CORE_TEXT_H_
#define TABUL_PLATFORM_CORE_TEXT_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// A text of at most N characters (1 <= N <= 255), code page 437 bytes.
/// Storing or appending beyond N keeps the first N characters; nothing ever fails, but the
/// text remembers that it was cut, and so does every text made from it, until a cut or a
/// truncation keeps only characters that were all there. Positions count from 1; the position
/// of an absent character is 0.
template <int N>
struct Text {
  static_assert(N >= 1 && N <= 255, "a text holds at most 255 characters");

  unsigned char len = 0;
  char buf[N];
  bool cut = false;  ///< characters were left out: it is not what it was made from

  Text() = default;
  Text(std::string_view s) { Assign(s); }
  Text(const char* s) { Assign(std::string_view(s)); }
  template <int M>
  Text(const Text<M>& other) {
    Assign(other.view());
    cut = cut || other.cut;
  }

  /// Replaces the content by the first N characters of `s`.
  void Assign(std::string_view s) {
    cut = s.size() > static_cast<std::size_t>(N);
    len = static_cast<unsigned char>(cut ? N : s.size());
    if (len) std::memmove(buf, s.data(), len);
  }
  /// Appends what still fits of `s`.
  void Append(std::string_view s) {
    std::size_t room = static_cast<std::size_t>(N) - len;
    std::size_t n = s.size() < room ? s.size() : room;
    cut = cut || n < s.size();
    if (n) std::memmove(buf + len, s.data(), n);
    len = static_cast<unsigned char>(len + n);
  }
  template <int M>
  void Append(const Text<M>& t) {
    Append(t.view());
    cut = cut || t.cut;
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }

  std::string_view view() const { return std::string_view(buf, len); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  int size() const { return len; }
  bool empty() const { return len == 0; }
  static constexpr int capacity() { return N; }

  /// The character at 1-based position `pos`; 0 outside the text.
  char At(int pos) const { return pos >= 1 && pos <= len ? buf[pos - 1] : '\0'; }
  /// 1-based position of the first `c`, 0 when it does not occur.
  int Pos(char c) const {
    for (int i = 0; i < len; ++i)
      if (buf[i] == c) return i + 1;
    return 0;
  }
  /// Removes `count` characters from 1-based position `pos`; out-of-range parts are ignored.
  void Delete(int pos, int count) {
    if (pos < 1 || pos > len || count <= 0) return;
    int rest = len - (pos - 1);
    if (count >= rest) {
      Truncate(pos - 1);
      return;
    }
    std::memmove(buf + pos - 1, buf + pos - 1 + count, rest - count);
    len = static_cast<unsigned char>(len - count);
  }
  /// Keeps only the first `n` characters (n <= 0 empties the text); a cut text cut shorter
  /// holds only characters it was made from, and is no longer cut.
  void Truncate(int n) {
    if (n < 0) n = 0;
    if (n >= len) return;
    len = static_cast<unsigned char>(n);
    cut = false;
  }

  template <class S>
  Text& operator+=(const S& s) {
    Append(s);
    return *this;
  }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
};

/// The join of two texts (strings or Texts) as a text of at most 255 characters; cut when
/// either was, or when the join passes 255.
template <class A, class B>
Text<255> Join(const A& a, const B& b) {
  Text<255> t(a);
  t.Append(b);
  return t;
}

/// A name as the file operations take it: its characters, and whether the text it comes from
/// was cut. A cut name, or one past 255 characters, names no file (see files.h).
struct FileName {
  std::string_view text;
  bool cut = false;

  FileName(std::string_view s) : text(s), cut(s.size() > 255) {}
  FileName(const std::string& s) : FileName(std::string_view(s)) {}
  FileName(const char* s) : FileName(std::string_view(s)) {}
  template <int N>
  FileName(const Text<N>& t) : text(t.view()), cut(t.cut) {}

  /// A host setting's name, never held in a bounded text: whole at any length.
  static FileName Whole(std::string_view s) {
    FileName name(s);
    name.cut = false;
    return name;
  }
};

/// The text that the system's names, lines and messages are held in: at most 255 characters,
/// as on DOS.
using DosText = Text<255>;

/// Decimal text of `n`: no fill, a leading "-" when negative.
inline std::string NumberText(int64_t n) {
  return std::to_string(n);
}

/// The standard text-to-integer rule: leading spaces skipped, an optional "+" or "-", then
/// decimal digits or "$" and hexadecimal digits, running to the end of the text.
/// Returns false (and sets *value to 0) for anything else, the empty text included.
/// The value is formed in 64 bits; callers keep the low bits they need.
inline bool TextToInteger(std::string_view s, int64_t* value) {
  *value = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  }
  if (i >= s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (v > (uint64_t{1} << 40)) return false;  // far beyond any text the program converts
  }
  *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

/// A copy of `text` with "a" to "z" turned into capitals; every other byte unchanged, the
/// first 255 characters kept. Never fails.
inline Text<255> UpperCased(std::string_view text) {
  Text<255> result(text);
  for (int i = 0; i < result.len; ++i)
    if (result.buf[i] >= 'a' && result.buf[i] <= 'z') result.buf[i] = result.buf[i] - 'a' + 'A';
  return result;
}

#endif  // TABUL_PLATFORM_CORE_TEXT_H_
