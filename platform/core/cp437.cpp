// The code page 437 table: each byte's glyph as Unicode, and back.
#include "platform/core/cp437.h"

#include "platform/core/utf16.h"

namespace {

// 0x00-0x1F and 0x7F are the PC's pictographs; 0x20-0x7E are ASCII.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};

// Indexed by the byte less 0x80, so the order is the code page's own: 0x82 is entry 2, U+00E9.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

}  // namespace

char32_t Cp437CodePoint(unsigned char c) {
  // The tests run upwards, so each one relies on those before it: 0x7F must be caught before the
  // ASCII range returns the byte itself.
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return 0x2302;
  if (c < 0x80) return c;
  return kHigh[c - 0x80];
}

int Cp437ByteOf(char32_t cp) {
  // ASCII is its own byte. U+007F is left out, as byte 0x7F shows U+2302 instead; it falls through
  // the search to -1.
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  // Starts at 1 because byte 0 also shows a space, which the line above has already given to 0x20.
  for (int c = 1; c < 256; ++c)
    if (Cp437CodePoint(static_cast<unsigned char>(c)) == cp) return c;
  return -1;
}

void AppendCp437Utf8(unsigned char c, std::string* out) {
  char32_t u = Cp437CodePoint(c);
  // Every glyph lies in the Basic Multilingual Plane: at most three bytes.
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    // Two bytes carry 5 and 6 bits: byte 0x82 is U+00E9 and becomes C3 A9.
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    // Three bytes carry 4, 6 and 6 bits: byte 0xB1 is U+2592 and becomes E2 96 92.
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

namespace {

// 0x80-0xA5: accented letters and currency signs.
constexpr char kLettersAscii[] = "CueaaaaceeeiiiAAE??ooouuyOUc?Y?faiounN";

}  // namespace

char Cp437Ascii(unsigned char c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  // Single glyphs are settled here first, so the two ranges after the switch only see what is
  // left.
  switch (c) {
    case 0x00:
    case 0xFF:
      return ' ';
    case 0x10:
    case 0x1A:
      return '>';
    case 0x11:
    case 0x1B:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '.';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return '#';
    default:
      break;
  }
  // The string has exactly one character for each byte from 0x80 to 0xA5; a change of the bound or
  // the string must keep them in step. Byte 0x82 takes entry 2, 'e'.
  if (c >= 0x80 && c <= 0xA5) return kLettersAscii[c - 0x80];
  // 0xBA, 0xC4 and 0xCD lie in this range too, but the switch has already returned '|' or '-' for
  // them.
  if (c >= 0xB4 && c <= 0xDA) return '+';  // the corners and junctions of both line styles
  return '?';
}

std::string Cp437PlainText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  // No step in the loop head: each branch moves i on by what it used, one byte or a whole
  // sequence.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n' || (b >= 0x20 && b < 0x7F)) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Without utf8 the length is 0, so no sequence is copied and each byte is replaced by itself.
    const std::size_t n = utf8 ? Utf8SequenceLength(text.substr(i)) : 0;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, and some terminals obey them as controls.
    // Such a pair is not copied: C2 9B comes out as the two glyphs U+252C and U+00A2.
    const bool c1 = n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    // A length of 1 is not enough: printable ASCII has been handled above, so a single byte here
    // may be a control and must become a glyph.
    if (n >= 2 && !c1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    // An escape byte 0x1B, for example, becomes the arrow U+2190 with utf8 and '<' without, so no
    // terminal sequence can start from the text.
    if (utf8)
      AppendCp437Utf8(b, &out);
    else
      out += Cp437Ascii(b);
    ++i;
  }
  return out;
}
