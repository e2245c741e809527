/*
 * Checks the shell's text, number, path and waiting helpers. The parsing, formatting and splitting
 * tests walk tables of input and expected result, and a failing row names its input and lets the
 * others run. Several helpers write into their argument, so the loops pass a copy or choose the
 * string_view overload to keep the table unchanged. The waiting tests measure with a steady clock
 * and use Qt timers to prove that events are handled meanwhile. The reply deadline is state that
 * lasts as long as its scope object, so the blocks around those objects are part of the tests.
 */
#include "shell/events.h"
#include "shell/stopwatch.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ignova {
namespace {

TEST(ParseNumber, ReadsTheLeadingNumberWithCommaOrPoint) {
  struct Case {
    std::string text;
    double expected;
  };
  // Blanks inside the number are skipped, so "1 234,5 bar" gives 1234.5. Reading stops at the
  // first character that does not fit: "1,2,3" ends at the second separator with 1.2. D works like
  // E, an exponent without digits is dropped, &H and &O start hexadecimal and octal numbers, and a
  // value too large for a double gives 0.
  const Case cases[] = {
      {"1,5", 1.5},          {"1 234,5 bar", 1234.5}, {"1,2,3", 1.2},   {"abc", 0},
      {"-3e2", -300},        {"", 0},                 {"  42  ", 42},   {"\t7\n", 7},
      {".5", 0.5},           {"-.25", -0.25},         {"+8", 8},        {"1.5e-2", 0.015},
      {"2D3", 2000},         {"1e", 1},               {"1e+", 1},       {"--5", 0},
      {"&H1F", 31},          {"&hff", 255},           {"&O17", 15},     {"&H", 0},
      {"12abc", 12},         {"1e400", 0},            {"0,0001", 0.0001},
  };
  for (const auto& c : cases) {
    // ParseNumber takes its text by reference and changes it, so it gets a copy and the message
    // below still shows the original.
    std::string text = c.text;
    EXPECT_DOUBLE_EQ(ParseNumber(text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, ChangesTheCallersText) {
  std::string text = "12,5";
  EXPECT_DOUBLE_EQ(ParseNumber(text), 12.5);
  EXPECT_EQ(text, "12.5");
  std::string several = "1,2,3";
  // The commas are replaced throughout the text, also behind the part that is read: the number is
  // 1.2, yet both commas have become points.
  ParseNumber(several);
  EXPECT_EQ(several, "1.2.3");
}

TEST(LeadingValue, HasNoCommaRule) {
  // Here a comma simply ends the number, so "12,6" is 12 where ParseNumber would read 12.6.
  EXPECT_DOUBLE_EQ(LeadingValue("12,6"), 12);
  EXPECT_DOUBLE_EQ(LeadingValue("12.6"), 12.6);
  EXPECT_DOUBLE_EQ(LeadingValue("letters"), 0);
}

TEST(NumericKeyFilter, AcceptsAndRejectsByMode) {
  struct Case {
    int16_t key;
    bool digitsOnly;
    bool keyCode;
    bool rejected;
    // The key is passed by reference and may come back mapped, so its value afterwards is checked
    // along with the answer.
    int16_t keyAfter;
  };
  // Mapping comes before judging. Keypad code 101 is 96 + 5 and becomes 48 + 5 = 53, the digit 5,
  // which passes. Code 110 becomes 188 and is then rejected in digits-only mode, but the caller
  // still finds 188 in the variable.
  const Case cases[] = {
      // digits only: only 0-9, and the three control keys
      {'5', true, false, false, '5'},
      {'-', true, false, true, '-'},
      {',', true, false, true, ','},
      {'.', true, false, true, '.'},
      {189, true, false, true, 189},
      // both flags clear: signs and separators pass, letters do not
      {'-', false, false, false, '-'},
      {',', false, false, false, ','},
      {'.', false, false, false, '.'},
      {188, false, false, false, 188},
      {189, false, false, false, 189},
      {190, false, false, false, 190},
      {'A', false, false, true, 'A'},
      {'e', false, false, true, 'e'},
      // backspace, Enter and Escape in every mode
      {8, true, false, false, 8},
      {8, false, false, false, 8},
      {8, true, true, false, 8},
      {13, true, false, false, 13},
      {27, true, false, false, 27},
      // keypad keys mapped with the key-code flag
      {101, false, true, false, 53},
      {96, true, true, false, 48},
      {105, true, true, false, 57},
      {109, false, true, false, 189},
      {110, false, true, false, 188},
      {110, true, true, true, 188},
      {108, true, true, false, 13},
      // without the key-code flag the keypad codes are ordinary (and rejected) codes
      {101, false, false, true, 101},
  };
  for (const auto& c : cases) {
    int16_t key = c.key;
    // The filter answers true for a key to be rejected, not for one to be accepted.
    EXPECT_EQ(NumericKeyFilter(key, c.digitsOnly, c.keyCode), c.rejected)
        << "key " << c.key << " digitsOnly " << c.digitsOnly << " keyCode " << c.keyCode;
    EXPECT_EQ(key, c.keyAfter) << "key " << c.key;
  }
}

TEST(FormatWithPoint, FormatsWithThePattern) {
  struct Case {
    double value;
    std::string pattern;
    std::string expected;
  };
  // A comma in the pattern is a decimal point, not a grouping mark, and the result is always
  // written with a point. In "00.0E+00" the two digits before the point fix the exponent: 1234.5
  // is shown as 12.3 times ten to the 2. A "#" writes a digit only where there is one, so 0 with
  // "#" gives an empty text.
  const Case cases[] = {
      // the callers' patterns
      {3.14159, "0,000", "3.142"},
      {3.14159, "0.000", "3.142"},
      {2.5, "0,00000", "2.50000"},
      {12.3456, "0", "12"},
      {0, "0", "0"},
      {0, "0,000", "0.000"},
      {-1.25, "0,0", "-1.3"},       // halves away from zero
      {1.25, "0,0", "1.3"},
      {0.5, "0", "1"},
      {1.5, "0", "2"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {2.675, "0.00", "2.68"},     // the decimal value counts, not its binary neighbour
      {1.005, "0.00", "1.01"},
      {0.05, "0.0", "0.1"},
      {0.04999, "0.0", "0.0"},
      {9.996, "0.00", "10.00"},    // carry into a new digit
      {999.5, "0", "1000"},
      {-0.0004, "0.000", "0.000"}, // no minus sign for a value that shows as zero
      {-0.4, "0", "0"},
      {1234567.891, "0.0", "1234567.9"},
      {5, "00", "05"},
      {123, "0000", "0123"},
      {0.123, "0.0000000", "0.1230000"},
      // optional digits
      {0, "#", ""},
      {0.4, "#", ""},
      {12345, "#", "12345"},
      {0.25, "#.##", ".25"},
      {1, "#.##", "1."},           // the decimal point of the pattern is always written
      {1.5, "#.##", "1.5"},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {1.256, "0.0#", "1.26"},
      {1, "0.0#", "1.0"},
      // exponents
      {12345, "0.00E+00", "1.23E+04"},
      {0.000123, "0.00E-00", "1.23E-04"},
      {123, "0.00E-00", "1.23E02"},
      {123, "0.0E+0", "1.2E+2"},
      {0, "0.00E+00", "0.00E+00"},
      {9.999, "0.00E+00", "1.00E+01"},
      {-1234.5, "0.00E+00", "-1.23E+03"},
      {1234.5, "00.0E+00", "12.3E+02"},
      // copied characters around the number
      {3.14159, "0,00 bar", "3.14 bar"},
      {7, "x0", "x7"},
      {7, "abc", "abc"},
      {21.5, "0.0°CA", "21.5°CA"},
      // a second point is no separator
      {1.5, "0.0.0", "1.50"},
      // large and tiny values
      {1e17, "0", "100000000000000000"},
      {123456789012.0, "0", "123456789012"},
      {1e-20, "0.00", "0.00"},
  };
  for (const auto& c : cases) {
    // The string_view overload leaves the pattern alone; a std::string variable would select the
    // one that rewrites it, as the next test shows.
    EXPECT_EQ(FormatWithPoint(c.value, std::string_view(c.pattern)), c.expected)
        << c.value << " with \"" << c.pattern << '"';
  }
}

TEST(FormatWithPoint, ChangesTheCallersPattern) {
  std::string pattern = "0,000";
  EXPECT_EQ(FormatWithPoint(3.14159, pattern), "3.142");
  EXPECT_EQ(pattern, "0.000");
}

TEST(FormatWithPoint, NeverFailsOnOddInput) {
  EXPECT_EQ(FormatWithPoint(3.5, std::string_view("")), "3.5");  // no pattern: the general form
  EXPECT_EQ(FormatWithPoint(-888, std::string_view("")), "-888");
  // For values that are no ordinary numbers only a non-empty text is required, not a particular
  // wording.
  EXPECT_FALSE(FormatWithPoint(std::numeric_limits<double>::quiet_NaN(), std::string_view("0.00")).empty());
  EXPECT_FALSE(FormatWithPoint(std::numeric_limits<double>::infinity(), std::string_view("0.0E+00")).empty());
  // 1e300 written out has a one and 300 more digits, so a buffer of fixed, modest size would not
  // do.
  EXPECT_EQ(FormatWithPoint(1e300, std::string_view("0")).size(), 301u);
  // Twenty-two decimals are more than a double carries; the rest is filled with zeros.
  EXPECT_EQ(FormatWithPoint(1.5, std::string_view("0.0000000000000000000000")),
            "1.5000000000000000000000");
}

TEST(GetField, SplitsAtTheSeparator) {
  struct Case {
    std::string text;
    int16_t field;
    std::string separator;
    // No value means that the field does not exist, an empty text that it exists and is empty.
    std::optional<std::string> expected;
  };
  // Fields count from 1. "a;;c" has an empty second field, but the closing separator of "a;b;"
  // opens no third one. A separator of two characters leaves the text as a single field.
  const Case cases[] = {
      {"a;b;c", 1, ";", "a"},
      {"a;b;c", 2, ";", "b"},
      {"a;b;c", 3, ";", "c"},
      {"a;b;c", 4, ";", std::nullopt},
      {"a;b;c", 0, ";", std::nullopt},
      {"a;b;c", -1, ";", std::nullopt},
      {"a;;c", 2, ";", ""},
      {"a;;c", 3, ";", "c"},
      {"a;b;", 2, ";", "b"},
      {"a;b;", 3, ";", std::nullopt},
      {";a", 1, ";", ""},
      {";a", 2, ";", "a"},
      {"abc", 1, ";", "abc"},
      {"abc", 2, ";", std::nullopt},
      {"", 1, ";", std::nullopt},
      {"x", 1, ";", "x"},
      {"a,b", 2, ",", "b"},
      {" a ; b ", 2, ";", " b "},   // blanks stay
      {"a;;b", 1, ";;", "a;;b"},    // a separator of two characters never matches
      {"a;;b", 2, ";;", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetField(c.text, c.field, std::string_view(c.separator)), c.expected)
        << '"' << c.text << "\" field " << c.field << " sep \"" << c.separator << '"';
  }
}

TEST(GetField, AnEmptySeparatorBecomesSemicolonInTheCallersVariable) {
  std::string separator;
  // The separator is a variable here, which selects the overload that can write the default back
  // into it.
  EXPECT_EQ(GetField("a;b", 2, separator), "b");
  EXPECT_EQ(separator, ";");
}

TEST(SplitNameUnit, SplitsNameAndUnit) {
  struct Case {
    std::string text;
    std::string unitBefore;
    std::string name;
    std::string unit;
  };
  // The bracket splits only from the third position on. Watch the unit: without a split it is
  // emptied, as for "P[bar]", but an empty or unclosed bracket keeps what the caller passed in.
  const Case cases[] = {
      {"P[bar]", "old", "P[bar]", ""},          // "[" at position 2: the whole text is the name
      {"[bar]", "old", "[bar]", ""},            // "[" at position 1
      {"Pz[bar]", "old", "Pz", "bar"},
      {"Pressure [bar]", "old", "Pressure ", "bar"},  // the blank before "[" stays with the name
      {"Pressure[]", "old", "Pressure", "old"},  // "[]": the unit stays as passed
      {"Pressure[bar", "old", "Pressure", "old"},  // no "]"
      {"Pressure", "old", "Pressure", ""},
      {"Temp[°C] x", "old", "Temp", "°C"},
      {"ab[c]]", "old", "ab", "c"},
  };
  for (const auto& c : cases) {
    // The name starts with a text that no row expects, so a row that left it untouched would fail.
    std::string name = "before";
    std::string unit = c.unitBefore;
    SplitNameUnit(c.text, name, unit);
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
}

TEST(PathHelpers, TakePathsApartWithEitherSeparator) {
  struct Case {
    std::string path;
    std::string title;
    std::string folder;
    std::string withoutExtension;
  };
  // The three functions treat blanks differently: the title of "  run1.cad  " is trimmed, while
  // RemoveExtension keeps the leading blanks and cuts at the last point of the whole path.
  const Case cases[] = {
      {"C:\\Data\\run1.cad", "run1.cad", "C:\\Data", "C:\\Data\\run1"},
      {"/data/run1.cad", "run1.cad", "/data", "/data/run1"},
      {"C:\\Data/sub\\run1.cad", "run1.cad", "C:\\Data/sub", "C:\\Data/sub\\run1"},
      {"run1.cad", "run1.cad", "", "run1"},
      {"  run1.cad  ", "run1.cad", "", "  run1"},
      {"run1", "run1", "", ""},                           // no point: an empty text
      {".cad", ".cad", "", ""},                           // the point at position 1
      {"C:\\my.data\\run1", "run1", "C:\\my.data", "C:\\my"},  // a point in a folder name counts
      {"\\run1.cad", "run1.cad", "", "\\run1"},           // "\" at position 1: no folder
      {"C:\\Data\\ ", "", "C:\\Data", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
    EXPECT_EQ(StripFileName(c.path), c.folder) << c.path;
    EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension) << c.path;
  }
}

TEST(PathHelpers, StripFileNameOfAMultipleSelection) {
  using namespace std::string_literals;
  // A multiple selection holds the folder, then the file names, separated by null characters; the
  // s suffix keeps them in the string. A file name starting with a digit from 0 to 7 would be read
  // as part of the octal escape before it.
  EXPECT_EQ(StripFileName("C:\\Data\0a.cad\0b.cad\0"s), "C:\\Data");
  EXPECT_EQ(StripFileName(" /data \0a.cad\0"s), "/data");
  // A null character only at the very end is no selection list.
  EXPECT_EQ(StripFileName("C:\\Data\\a.cad\0"s), "C:\\Data");
}

TEST(ListContainsText, ComparesExactlyAndTakesEmptyAsContained) {
  const std::vector<std::string> list{"DEMO", "NI", "Spectrum"};
  // The empty text counts as contained even in a list without entries.
  EXPECT_TRUE(ListContainsText({}, ""));
  EXPECT_TRUE(ListContainsText(list, ""));
  EXPECT_TRUE(ListContainsText(list, "NI"));
  EXPECT_FALSE(ListContainsText(list, "ni"));
  // Whole entries are compared, so the beginning of one is no match.
  EXPECT_FALSE(ListContainsText(list, "Spectru"));
  EXPECT_FALSE(ListContainsText({}, "x"));
}

TEST(ArrayIsUnsized, IsTrueOnlyForAnArrayWithoutElements) {
  EXPECT_TRUE(ArrayIsUnsized(std::vector<int>{}));
  // A single default element already makes the array sized; its value plays no part.
  EXPECT_FALSE(ArrayIsUnsized(std::vector<int>(1)));
  EXPECT_FALSE(ArrayIsUnsized(std::vector<std::string>{"a", "b"}));
}

TEST(MaxMinLong, PickTheLargerAndTheSmaller) {
  EXPECT_EQ(MaxLong(3, 5), 5);
  EXPECT_EQ(MaxLong(5, 3), 5);
  EXPECT_EQ(MaxLong(-2, -2), -2);
  EXPECT_EQ(MinLong(3, 5), 3);
  EXPECT_EQ(MinLong(std::numeric_limits<int32_t>::min(), 0), std::numeric_limits<int32_t>::min());
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  // This differs from FormatWithPoint, which rounds halves away from zero: 2.5 is 2 here but "3"
  // with the pattern "0".
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(12.6), 13);
  EXPECT_EQ(RoundHalfEven(0.49), 0);
}

TEST(WaitMs, WaitsAtLeastOnePassAndLetsTicksRun) {
  WaitTimer().Calibrieren();
  using Clock = std::chrono::steady_clock;
  // Zero and negative requests do not return at once; the wait still lasts at least two
  // milliseconds.
  for (int request : {0, -5}) {
    const auto start = Clock::now();
    WaitMs(request);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2)) << request;
  }

  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(5);
  const auto start = Clock::now();
  WaitMs(200);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
  // A 5 ms timer could tick about forty times in 200 ms. Asking for two proves that events run and
  // leaves room for a busy machine.
  EXPECT_GE(ticks, 2);  // the timer ticked during the wait
}

// A polling wait's step runs timers (a port's notifier, the engine's tick) for its length instead of
// spinning, inside an automation call's deadline too.
TEST(LetMessagesRunFor, RunsTimersForItsLength) {
  using Clock = std::chrono::steady_clock;
  for (const bool insideACall : {false, true}) {
    SCOPED_TRACE(insideACall ? "inside a call" : "outside");
    // The optional lets one loop body run with and without a deadline. The scope ends with each
    // pass, and its 20 seconds are far longer than the wait.
    std::optional<ReplyDeadlineScope> call;
    if (insideACall) call.emplace(20000);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    const auto start = Clock::now();
    LetMessagesRunFor(100);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_GE(ticks, 2);
  }
}

// Inside an automation call a wait ends with the outermost call's deadline, whatever it asked for; a call
// nested inside keeps that earlier deadline, and without a call there is none.
TEST(WaitMs, EndsWithARunningCallsReplyDeadline) {
  WaitTimer().Calibrieren();
  using Clock = std::chrono::steady_clock;
  EXPECT_FALSE(ReplyDeadlinePassed());
  {
    const ReplyDeadlineScope outer(150);
    {
      const ReplyDeadlineScope inner(20000);
      EXPECT_FALSE(ReplyDeadlinePassed());
      const auto start = Clock::now();
      // The wait asks for 5 seconds, but the outer deadline ends it after about 150 ms. The limit
      // of 2 seconds lies well clear of both, so it tells them apart on a slow machine too.
      WaitMs(5000);
      EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
      EXPECT_TRUE(ReplyDeadlinePassed());
    }
    // The inner scope is gone, but the outer one, whose time has run out, still holds.
    EXPECT_TRUE(ReplyDeadlinePassed());
  }
  EXPECT_FALSE(ReplyDeadlinePassed());
  {
    const ReplyDeadlineScope later(20000);
    const auto start = Clock::now();
    // A deadline further away than the request must not shorten the wait.
    WaitMs(100);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(ReplyDeadlinePassed());
  }
}

}  // namespace
}  // namespace ignova
