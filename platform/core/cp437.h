// Code page 437 glyphs as Unicode, for drawing PC screen bytes on a UTF-8 terminal.
#ifndef TABUL_PLATFORM_CORE_CP437_H_
#define TABUL_PLATFORM_CORE_CP437_H_

#include <string>
#include <string_view>

/// The Unicode code point of the glyph the PC shows for byte `c`; 0x00 shows as a space.
/// Never a control character.
char32_t Cp437CodePoint(unsigned char c);

/// Appends the UTF-8 form of the glyph of byte `c` to `out`.
void AppendCp437Utf8(unsigned char c, std::string* out);

/// The byte whose glyph is `cp` (the reverse of Cp437CodePoint: U+0020 gives the space), or -1
/// when no byte shows it. Never fails.
int Cp437ByteOf(char32_t cp);

/// A close printable ASCII stand-in for the glyph of byte `c`, for terminals without UTF-8:
/// printable ASCII as itself, box lines as '-', '|' and '+', shades and blocks as '#',
/// accented letters as their letter, a few arrows and dots alike, anything else as '?'.
char Cp437Ascii(unsigned char c);

/// `text` as plain text for a reader's terminal, which never gets a control byte from it:
/// printable ASCII and line feeds as they are; with `utf8`, well-formed UTF-8 (host names)
/// as it is but for the C1 controls, every other byte as the glyph the PC shows for it;
/// without, every other byte as its ASCII stand-in. Never fails.
std::string Cp437PlainText(std::string_view text, bool utf8);

#endif  // TABUL_PLATFORM_CORE_CP437_H_
