// Tests of the UTF-8 and UTF-16 conversions.
#include "platform/core/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the conversions both ways: on fixed pairs, on runs of all byte values, and on units that
// no byte string yields. The first two tests demand an exact round trip. The last covers the lossy
// case, where a stray surrogate turns into a question mark.
TEST(Utf16Test, BytesAndUnits) {
  struct {
    std::string bytes;
    std::u16string units;
  } const cases[] = {
      {"", u""},
      {"C:\\GT\\MSG\\1", u"C:\\GT\\MSG\\1"},
      {"\x01\x1f\x7f", u"\x01\x1f\x7f"},
      {"caf\xc3\xa9", u"caf\u00e9"},
      {"\xe2\x82\xac\xef\xbf\xbf", u"\u20ac\uffff"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      // Bytes outside well-formed UTF-8 stand for themselves: a CP437 letter, a cut sequence,
      // overlong forms, an encoded surrogate, beyond U+10FFFF.
      {"\x82", u"\xdc82"},
      {"\xff\xfe", u"\xdcff\xdcfe"},
      {"a\xc3", u"a\xdcc3"},
      {"\xe2\x82z", u"\xdce2\xdc82z"},
      {"\xc0\xaf", u"\xdcc0\xdcaf"},
      {"\xe0\x80\xaf", u"\xdce0\xdc80\xdcaf"},
      {"\xed\xb2\x80", u"\xdced\xdcb2\xdc80"},
      {"\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16FromBytes(c.bytes), c.units) << c.bytes;
    EXPECT_EQ(BytesFromUtf16(c.units), c.bytes) << c.bytes;
  }
}

TEST(Utf16Test, EveryByteStringComesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (int i = 0; i < 256; ++i) all += static_cast<char>(255 - i);
  // No lead byte in `all` is followed by a continuation byte, so each byte from 0x80 up takes the
  // escape path. Pieces overlap, and the last, from 511, is a single byte.
  for (std::size_t from = 0; from < all.size(); from += 7) {
    std::string piece = all.substr(from, 13);
    EXPECT_EQ(BytesFromUtf16(Utf16FromBytes(piece)), piece) << from;
  }
}

TEST(Utf16Test, SurrogatesWithoutBytesBecomeQuestionMarks) {
  EXPECT_EQ(BytesFromUtf16(u"a\xd800z"), "a?z");
  // DC7F and DD00 lie just outside the escape range, one on each side.
  EXPECT_EQ(BytesFromUtf16(u"\xdc7f\xdd00"), "??");
  EXPECT_EQ(BytesFromUtf16(u"\xd83d"), "?");
}

}  // namespace
