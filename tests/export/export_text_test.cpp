/*
 * Checks the text helpers the exports write numbers, dates and file names with, each against a
 * table of inputs and expected results. No test needs an engine, stored cycles or files, so they
 * share no state and may run in any order. The number formatter alone is measured against a second
 * formatter instead of fixed texts.
 */
#include "export/export_text.h"
#include "export/diadem_export.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <random>

namespace ignova {
namespace {

TEST(AppendFixed, WritesWhatThePatternFormatterWrites) {
  // The constant seed repeats the same values on every run with the same library, so a failing
  // value can be found again.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 9);
  // Chosen for rounding: ties such as 2.5 at no decimals, carries such as 99.99995 at four, and
  // small negatives such as -0.0004 that can round to zero.
  const double fixed[] = {0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.00005, -0.00005, 0.00004999, 9.9999, 99.99995, 2.675,
                          -360, 1e15, 123456789.123456, -0.0004, 0.0005, 1e-20};
  std::vector<double> values(std::begin(fixed), std::end(fixed));
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  for (const double v : values) {
    for (int decimals = 0; decimals <= 5; ++decimals) {
      const std::string pattern = decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
      // The leading "x" must survive, which proves that the text is appended and not assigned.
      std::string out = "x";
      AppendFixed(out, v, decimals);
      ASSERT_EQ(out, "x" + FormatWithPoint(v, pattern)) << v << " with " << decimals;
    }
  }
}

TEST(AngleDecimals, FollowTheSignificantDecimalsOfTheResolution) {
  // Singles such as 0.2F are not exact, yet one decimal is expected. 1/30 never ends and gets
  // four.
  const struct {
    float resolution;
    int decimals;
  } cases[] = {{1, 0}, {6, 0}, {0.5F, 1}, {0.2F, 1}, {0.25F, 2}, {0.125F, 3}, {1.0F / 30, 4}, {0.1F, 1}, {2.5F, 1}};
  for (const auto& c : cases) EXPECT_EQ(AngleDecimals(c.resolution), c.decimals) << c.resolution;
}

// A digit must come before the separator, and only one comma or point may occur: "12." passes,
// ".5" and "1,2.3" do not.
TEST(IsNumericText, AcceptsPlainNumbersOnly) {
  const struct {
    const char* text;
    bool numeric;
  } cases[] = {{"-12,5", true}, {"12.", true}, {" 3 4", true}, {"4711", true}, {"92.5", true},
               {".5", false},   {"-.5", false}, {"5-", false},   {"1.2.3", false}, {"1,2.3", false},
               {"-", false},    {"", false},    {"n/a", false},  {"Diesel", false}, {"1e5", false}, {"--1", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNumericText(c.text), c.numeric) << '"' << c.text << '"';
}

TEST(CommaToPoint, ReplacesTheFirstCommaAfterTheFirstCharacter) {
  EXPECT_EQ(CommaToPoint("3,14"), "3.14");
  EXPECT_EQ(CommaToPoint(",5"), ",5");
  EXPECT_EQ(CommaToPoint("2.5"), "2.5");
  EXPECT_EQ(CommaToPoint("1,2,3"), "1.2,3");
  EXPECT_EQ(CommaToPoint(""), "");
}

TEST(SingleToText, IsTheShortestTextOfTheSingle) {
  EXPECT_EQ(SingleToText(3), "3");
  EXPECT_EQ(SingleToText(2.5F), "2.5");
  EXPECT_EQ(SingleToText(0.1F), "0.1");
}

TEST(RecordTimeText, DateAsIsoTextAndTextAsItIs) {
  // 2026-12-04 09:05:07: 46360 days after 1899-12-30, plus the time of day.
  const double day = 46360.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0;
  EXPECT_EQ(RecordTimeText(Variant::Date(day)), "2026-12-04 09:05:07");
  EXPECT_EQ(RecordTimeText(Variant("not defined")), "not defined");
  EXPECT_EQ(RecordTimeText(Variant()), "");
}

// The point in the folder "v1.2" must not count as the start of an extension.
TEST(DiademBase, CutsOnlyTheExtensionOfTheFileName) {
  EXPECT_EQ(DiademBase("/d/v1.2/run1"), "/d/v1.2/run1");
  EXPECT_EQ(DiademBase("/d/v1.2/run1.cad"), "/d/v1.2/run1");
  EXPECT_EQ(DiademBase("run1.dat"), "run1");
  EXPECT_EQ(DiademBase("run1"), "run1");
  EXPECT_EQ(DiademBase("a.b.c"), "a.b");
}

}  // namespace
}  // namespace ignova
