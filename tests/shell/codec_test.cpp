/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, along with the
 * lower-case folding of single bytes.
 */
#include "shell/codec.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// The range takes in 0x81, 0x8D, 0x8F, 0x90 and 0x9D, to which the code page assigns no character;
// they must survive the trip as well.
TEST(Codec, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Codec, KnownCharacters) {
  struct Case {
    std::string cp;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xB0" "CA", "°CA"},
      {"dm\xB3", "dm³"},
      {"\x80", "€"},
      {"\xE4\xF6\xFC\xDF", "äöüß"},
      {"\x8A\x9A", "Šš"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp);
  }
}

TEST(Codec, CharactersOutsideTheCodePageBecomeTheReplacement) {
  EXPECT_EQ(Utf8ToCp1252("a\xE2\x88\x9E" "b"), "a?b");  // infinity sign
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80", '_'), "_");
}

// 0xB0 is a UTF-8 continuation byte, here without a lead byte.
TEST(Codec, InvalidUtf8PassesThroughAsBytes) {
  EXPECT_EQ(Utf8ToCp1252("\xB0" "C"), "\xB0" "C");
}

TEST(Codec, LowerCaseFolding) {
  EXPECT_EQ(Cp1252ToLower('A'), 'a');
  EXPECT_EQ(Cp1252ToLower(0xC4), 0xE4);  // Ä
  EXPECT_EQ(Cp1252ToLower(0xD7), 0xD7);  // multiplication sign has no case
  EXPECT_EQ(Cp1252ToLower('1'), '1');
}

}  // namespace
}  // namespace ignova
