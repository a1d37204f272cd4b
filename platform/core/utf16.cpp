// UTF-8 and UTF-16 turned into each other for the Windows calls.
#include "platform/core/utf16.h"

namespace {

// Converts between byte strings and UTF-16 so that every byte string survives the trip there and
// back. Utf8SequenceLength alone judges what is well-formed; NextUtf8 and Utf16FromBytes decode
// just what it accepts and so mask bits without checking them again. A byte it rejects travels as
// this base plus its value, 0x82 as 0xDC82, and BytesFromUtf16 takes the base off again.
constexpr char16_t kByteEscape = 0xDC00;

bool Continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

// `s` must not be empty: its first byte is read before any size check.
std::size_t Utf8SequenceLength(std::string_view s) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = at(0);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so these
  // leave n at 0.
  if (b >= 0xC2 && b <= 0xDF)
    n = 2;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if (!Continuation(at(i))) return 0;
  unsigned char second = at(1);
  if (b == 0xE0 && second < 0xA0) return 0;  // overlong
  if (b == 0xED && second > 0x9F) return 0;  // a surrogate
  if (b == 0xF0 && second < 0x90) return 0;  // overlong
  if (b == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
  return n;
}

char32_t NextUtf8(std::string_view s, std::size_t* at) {
  const std::size_t n = Utf8SequenceLength(s.substr(*at));
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[*at + i]); };
  char32_t cp = kNotUtf8;
  if (n == 1) cp = byte(0);
  if (n == 2) cp = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
  if (n == 3) cp = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  if (n == 4)
    cp = (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 |
         (byte(3) & 0x3Fu);
  *at += n == 0 ? 1 : n;
  return cp;
}

// Does not check `cp`: a surrogate, or a value past U+10FFFF such as kNotUtf8, would give bytes
// that are not UTF-8.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string Utf16FromBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t n = Utf8SequenceLength(bytes);
    auto b = [&](std::size_t i) {
      return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
    };
    char32_t cp;
    switch (n) {
      case 0:
        // Just one byte is escaped and the scan resumes at the next, so E2 82 7A gives DCE2, DC82
        // and a plain z.
        out += static_cast<char16_t>(kByteEscape + b(0));
        bytes.remove_prefix(1);
        continue;
      case 1:
        cp = b(0);
        break;
      case 2:
        cp = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        break;
      case 3:
        cp = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        break;
      default:
        cp = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
    bytes.remove_prefix(n);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string BytesFromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    bool high = u >= 0xD800 && u <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // The ++i consumes the low half too; otherwise one from DC80 to DCFF would be read again as
      // an escaped byte. Utf16FromBytes writes a high half only as part of a pair, so its escapes
      // never end up here.
      AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00), &out);
    } else if (u >= kByteEscape + 0x80 && u <= kByteEscape + 0xFF) {
      out += static_cast<char>(u - kByteEscape);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += '?';
    } else {
      AppendUtf8(u, &out);
    }
  }
  return out;
}
