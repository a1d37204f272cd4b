// Names and values between the program's bytes and the UTF-16 of Windows calls.
//
// The program's bytes are read as UTF-8, as the Linux build's names are on a UTF-8 system, so
// any Windows name can be spelt. A byte that is not part of a well-formed UTF-8 sequence (a
// code page 437 letter in a board's file, say) stands for the lone surrogate U+DC00 + byte and
// back, so every byte string names exactly one Windows name and comes back unchanged.
#ifndef TABUL_PLATFORM_UTF16_H_
#define TABUL_PLATFORM_UTF16_H_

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

#endif  // TABUL_PLATFORM_UTF16_H_
