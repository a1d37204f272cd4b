// Names and values between the program's bytes and the UTF-16 of Windows calls.
//
// The program's bytes are read as UTF-8, as the Linux build's names are on a UTF-8 system, so
// any Windows name can be spelt. A byte that is not part of a well-formed UTF-8 sequence (a
// code page 437 letter in a board's file, say) stands for the lone surrogate U+DC00 + byte and
// back, so every byte string names exactly one Windows name and comes back unchanged.
#ifndef TABUL_PLATFORM_CORE_UTF16_H_
#define TABUL_PLATFORM_CORE_UTF16_H_

#include <string>
#include <string_view>

/// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no
/// surrogates, up to U+10FFFF; 1 for an ASCII byte), or 0 when there is none. Never fails.
std::size_t Utf8SequenceLength(std::string_view s);
/// `bytes` as UTF-16. Never fails.
std::u16string Utf16FromBytes(std::string_view bytes);
/// `units` as bytes: the reverse of Utf16FromBytes. A lone surrogate other than U+DC80 to
/// U+DCFF has no bytes and becomes "?". Never fails.
std::string BytesFromUtf16(std::u16string_view units);

/// Appends the UTF-8 form of code point `cp` to `out`. Never fails.
void AppendUtf8(char32_t cp, std::string* out);
/// Stands for a byte that begins no well-formed UTF-8 sequence.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
/// The code point of the well-formed UTF-8 sequence at `s[*at]` (*at below s.size()), moving
/// *at past it; a byte that begins none gives kNotUtf8 and moves *at by one. Never fails.
char32_t NextUtf8(std::string_view s, std::size_t* at);

#endif  // TABUL_PLATFORM_CORE_UTF16_H_
