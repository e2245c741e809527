/*
 * Checks how setting texts become values, first in the converters alone and then through the
 * functions that read a key from an INI file. ConvertB and ConvertI are strict and throw an Error
 * with a number; ConvertV takes what leading number it finds and gives 0 otherwise. ReadFlagB and
 * ReadWholeI pass strict failures on, while ReadFlagV and RoundedV inherit the lenient reading.
 */
#include "shell/errors.h"
#include "shell/program_settings.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Gives the number of the Error that f throws, or 0 when f returns normally. An exception of
// another type is not caught here and fails the test.
int32_t FailureNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

TEST(ConvertB, NumbersAndTheTwoWords) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Any number other than zero is true. A comma counts as a decimal point, so "0,5" is 0.5 and
  // true, and "&H0" is a hexadecimal zero.
  const Case cases[] = {
      {"0", false},   {"1", true},      {"-1", true},   {"2", true},    {"True", true},
      {"true", true}, {"TRUE", true},   {"tRuE", true}, {"False", false}, {"FALSE", false},
      {" 1 ", true},  {"0.0", false},   {"0,5", true},  {"1e3", true},  {"&H0", false},
      {"-0", false},  {"+3", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertB(c.text), c.expected) << c.text;
}

TEST(ConvertB, AnyOtherTextFails) {
  // "e5" and "." look like parts of a number but hold no usable digits, and "1x" shows that
  // trailing text is refused.
  for (const char* text : {"yes", "no", "", "on", "1x", "Truee", "1 2", "e5", "."}) {
    EXPECT_EQ(FailureNumber([text] { ConvertB(text); }), err::kTypeMismatch) << text;
  }
}

TEST(ConvertI, RoundsHalvesToEvenAndRefusesNonNumbers) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {
      {"0", 0}, {"7", 7}, {"-2", -2}, {"12.6", 13}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {" 4 ", 4},
      {"12,6", 13}, {"1e2", 100}, {"&H10", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertI(c.text), c.expected) << c.text;
  // "True" is accepted by ConvertB but is not a number here.
  for (const char* text : {"abc", "", "12abc", "1.2.3", "True"}) {
    EXPECT_EQ(FailureNumber([text] { ConvertI(text); }), err::kTypeMismatch) << text;
  }
  // 1e12 is a valid number beyond the range of int32_t; 1e999 is beyond even a double. Both must
  // report overflow, not a type mismatch.
  EXPECT_EQ(FailureNumber([] { ConvertI("1e12"); }), err::kOverflow);
  EXPECT_EQ(FailureNumber([] { ConvertI("1e999"); }), err::kOverflow);
}

TEST(ConvertV, TakesTheLeadingNumberAndNeverFails) {
  EXPECT_DOUBLE_EQ(ConvertV("12.6"), 12.6);
  EXPECT_DOUBLE_EQ(ConvertV("12,6"), 12);  // no comma rule
  EXPECT_DOUBLE_EQ(ConvertV("letters"), 0);
  EXPECT_DOUBLE_EQ(ConvertV("3 apples"), 3);
  EXPECT_DOUBLE_EQ(ConvertV(""), 0);
}

TEST(RoundedV, RoundsAndClamps) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // [MATH] ZeroCorrectionAvePoints: V, rounded, clamped into 1 to 360.
  const Case cases[] = {{"12.6", 13}, {"letters", 1}, {"500", 360}, {"0", 1},   {"1000", 360},
                        {"4", 4},     {"360.4", 360}, {"-7", 1},    {"1e30", 360}, {"2.5", 2}};
  for (const auto& c : cases) EXPECT_EQ(RoundedV(c.text, 1, 360), c.expected) << c.text;
}

TEST(ReadSettings, ConversionFailuresNameTheKey) {
  test::TempProgramFolder folder;
  folder.WriteFile("Ignova.ini", "[Settings]\r\nAutoSaveScope=yes\r\nAutoSaveStream=2\r\n[Options]\r\nTXDebug=x\r\n");
  const auto ini = folder / "Ignova.ini";
  try {
    ReadFlagB(ini, "Settings", "AutoSaveScope", "0");
    // Reached when ReadFlagB does not throw.
    FAIL() << "no failure";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
    // The message must carry both the key and the offending text, so a user can find the line in
    // the file.
    EXPECT_NE(std::string(e.what()).find("AutoSaveScope=yes"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ReadFlagB(ini, "Settings", "AutoSaveStream", "0"));
  EXPECT_FALSE(ReadFlagB(ini, "Settings", "Missing", "0"));
  EXPECT_TRUE(ReadFlagB(ini, "Settings", "Missing", "1"));
  EXPECT_EQ(FailureNumber([&ini] { ReadWholeI(ini, "Options", "TXDebug", "0"); }), err::kTypeMismatch);
  EXPECT_EQ(ReadWholeI(ini, "Options", "Missing", "0"), 0);
}

TEST(ReadSettings, VFlagsAreTrueWhenNotZero) {
  test::TempProgramFolder folder;
  folder.WriteFile("Ignova.ini", "[Options]\r\nShowStatusMeldungen=letters\r\nPhaseShiftHalfCycle=2x\r\n");
  const auto ini = folder / "Ignova.ini";
  // The key is present, so the default "1" does not apply, although its text holds no number.
  EXPECT_FALSE(ReadFlagV(ini, "Options", "ShowStatusMeldungen", "1"));  // letters read as 0
  // "2x" reads as its leading 2, which is not zero.
  EXPECT_TRUE(ReadFlagV(ini, "Options", "PhaseShiftHalfCycle", "0"));
  EXPECT_TRUE(ReadFlagV(ini, "Options", "Missing", "1"));               // missing: the default
}

}  // namespace
}  // namespace ignova
