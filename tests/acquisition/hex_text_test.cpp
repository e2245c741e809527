/*
 * Tests of the conversion between numbers and hex text of a fixed width, and of the check that a
 * number fits that width.
 */
#include "acquisition/hex_text.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Only the lowest digits are kept: 300 is 12C in hex and gives "2C" in two digits. Negative values
// become zero.
TEST(HexText, LongToHexPadsReducesAndFloors) {
  struct Case {
    int64_t value;
    int digits;
    const char* text;
  } cases[] = {
      {255, 2, "FF"}, {256, 2, "00"}, {-5, 2, "00"}, {3600, 4, "0E10"}, {30, 2, "1E"},
      {0, 1, "0"},    {12, 1, "C"},   {300, 2, "2C"}, {65536 + 2, 4, "0002"},
  };
  for (const Case& c : cases) EXPECT_EQ(LongToHex(c.value, c.digits), c.text) << c.value << "/" << c.digits;
}

// A field of n digits holds 0 to 16^n - 1.
TEST(HexText, FitsHexFieldMarksWhatLongToHexWouldChange) {
  EXPECT_TRUE(FitsHexField(255, 2));
  EXPECT_FALSE(FitsHexField(256, 2));
  EXPECT_FALSE(FitsHexField(-1, 4));
  EXPECT_TRUE(FitsHexField(15, 1));
  EXPECT_FALSE(FitsHexField(16, 1));
  EXPECT_TRUE(FitsHexField(65535, 4));
}

TEST(HexText, HexToLongCountsOtherCharactersAsZero) {
  EXPECT_EQ(HexToLong("0001"), 1);
  EXPECT_EQ(HexToLong("0e10"), 3600);
  EXPECT_EQ(HexToLong("FFFF"), 65535);
  EXPECT_EQ(HexToLong("1G"), 16);   // "G" counts as 0 in its place
  EXPECT_EQ(HexToLong(""), 0);
  // The blanks hold places too: 0 * 256 + 1 * 16 + 0 = 16.
  EXPECT_EQ(HexToLong(" 1 "), 16);
}

}  // namespace
}  // namespace ignova
