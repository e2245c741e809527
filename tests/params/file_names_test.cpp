// Automatic data file names: the patterns, the composition against a fixed clock and a fake folder, the
// rule that a composed name never names a stored file, and the rules between the naming controls.
#include "params/file_names.h"
#include "naming_test_support.h"
#include "shell/program.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace ignova {
namespace {

// The pattern lists are shared by the whole program, and DatePatternAt and TimePatternAt look
// their index up in them, so they are filled before each test.
class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::FillNamePatterns(); }

  // A fake folder: the names it holds.
  NameTaken Holding(std::set<std::string> names) {
    // The set is moved into the lambda, so the returned check owns its names and can be used after
    // the argument is gone.
    return [names = std::move(names)](const std::string& name) { return names.count(name) > 0; };
  }
  static FileNameParts Parts(bool date, int dateIndex, bool time, int timeIndex, bool number,
                             std::string base = "Data") {
    // The first field, multifile, is fixed to true here. Cases with it switched off build
    // FileNameParts directly.
    return FileNameParts{true, std::move(base), date, dateIndex, time, timeIndex, number};
  }
};

// Day, hour, minute and second have one digit, so a missing leading zero shows, and no two of the
// six values are equal, so swapped parts show as well.
const ClockReading kDec4{2026, 12, 4, 9, 5, 7};
const ClockReading kDec14{2026, 12, 14, 10, 22, 33};

TEST_F(FileNamesTest, EveryPatternWritesItsParts) {
  struct Case {
    int index;
    const char* expected;
  };
  // The index is the position in the pattern list, so reordering that list changes which pattern
  // an index selects. Entries 0 and 4 differ just in the order of day and month: 04122026 against
  // 12042026.
  const Case dates[] = {{0, "04122026"}, {1, "04_12_2026"}, {2, "041226"},   {3, "04_12_26"},
                        {4, "12042026"}, {5, "12_04_2026"}, {6, "120426"},   {7, "12_04_26"},
                        {8, "20261204"}, {9, "2026_12_04"}};
  for (const Case& c : dates) {
    EXPECT_EQ(FormatDatePattern(DatePatternAt(c.index), kDec4), c.expected) << "date pattern " << c.index;
  }
  const Case times[] = {{0, "090507"}, {1, "09_05_07"}, {2, "070509"}, {3, "07_05_09"}};
  for (const Case& c : times) {
    EXPECT_EQ(FormatTimePattern(TimePatternAt(c.index), kDec4), c.expected) << "time pattern " << c.index;
  }
}

TEST_F(FileNamesTest, MmIsTheMonthInADateAndTheMinuteInATime) {
  const ClockReading when{2031, 3, 9, 17, 45, 2};
  // The letters mm mean different things to the two formatters, so a date pattern must not be
  // passed to the time formatter. A two-digit year keeps the last two digits, which makes 2100
  // into 00.
  EXPECT_EQ(FormatDatePattern("mm", when), "03");
  EXPECT_EQ(FormatTimePattern("mm", when), "45");
  EXPECT_EQ(FormatTimePattern("hh", ClockReading{2031, 3, 9, 0, 0, 0}), "00");
  EXPECT_EQ(FormatDatePattern("yy", ClockReading{2100, 1, 1, 0, 0, 0}), "00");
}

TEST_F(FileNamesTest, APatternIndexOutsideItsListTakesEntryZero) {
  // The lists have 10 and 4 entries, so 10 and 4 are the first indices past the end. Negative
  // values fall back in the same way.
  for (int index : {-1, 10, 32767}) EXPECT_EQ(DatePatternAt(index), "ddmmyyyy") << index;
  for (int index : {-5, 4}) EXPECT_EQ(TimePatternAt(index), "hhmmss") << index;
  EXPECT_EQ(DatePatternIndex(9), 9);
  EXPECT_EQ(TimePatternIndex(3), 3);
  // The fallback also holds when the index arrives inside the name parts: 99 is written with
  // pattern 0.
  EXPECT_EQ(MakeNextFileName(Parts(true, 99, false, 0, false), kDec4, Holding({})), "Data_04122026.cad");
}

TEST_F(FileNamesTest, ComposedNames) {
  struct Case {
    const char* what;
    FileNameParts parts;
    ClockReading when;
    std::set<std::string> taken;
    const char* expected;
  };
  // With multifile off the name is the base name plus .cad, even if that file exists. Otherwise
  // base, date, time and number are joined by underscores. With the running number on, the lowest
  // free number from 0001 is taken; without it the plain name is tried first and a number is added
  // only when that is taken. An empty base name leaves the leading underscore in place.
  const Case cases[] = {
      {"multifile off", FileNameParts{false, "Data", true, 1, true, 1, true}, kDec14, {}, "Data.cad"},
      {"multifile off, the name exists", FileNameParts{false, "Data", false, 0, false, 0, false}, kDec14,
       {"Data.cad"}, "Data.cad"},
      {"running number, empty folder", Parts(false, 0, false, 0, true), kDec14, {}, "Data_0001.cad"},
      {"two taken", Parts(false, 0, false, 0, true), kDec14, {"Data_0001.cad", "Data_0002.cad"}, "Data_0003.cad"},
      {"a gap is filled", Parts(false, 0, false, 0, true), kDec14, {"Data_0001.cad", "Data_0003.cad"},
       "Data_0002.cad"},
      {"date and running number", Parts(true, 1, false, 0, true), kDec14, {}, "Data_14_12_2026_0001.cad"},
      {"date and time", Parts(true, 8, true, 1, false), kDec14, {}, "Data_20261214_10_22_33.cad"},
      {"time only", Parts(false, 0, true, 0, false), kDec14, {}, "Data_102233.cad"},
      {"empty base name", Parts(false, 0, false, 0, true, ""), kDec14, {}, "_0001.cad"},
      {"date only", Parts(true, 1, false, 0, false), kDec14, {}, "Data_14_12_2026.cad"},
      // A composed name never names a stored entry.
      {"date only, taken", Parts(true, 1, false, 0, false), kDec14, {"Data_14_12_2026.cad"},
       "Data_14_12_2026_0001.cad"},
      {"date only, taken twice", Parts(true, 1, false, 0, false), kDec14,
       {"Data_14_12_2026.cad", "Data_14_12_2026_0001.cad"}, "Data_14_12_2026_0002.cad"},
      {"time saved twice within a second", Parts(true, 8, true, 1, false), kDec14,
       {"Data_20261214_10_22_33.cad"}, "Data_20261214_10_22_33_0001.cad"},
      {"another extension does not count", Parts(false, 0, false, 0, true), kDec14, {"Data_0001.asc"},
       "Data_0001.cad"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeNextFileName(c.parts, c.when, Holding(c.taken)), c.expected) << c.what;
  }
}

TEST_F(FileNamesTest, TheRunningNumberGoesOnPast9999WithAllItsDigits) {
  int asked = 0;
  const NameTaken upTo9999 = [&asked](const std::string& name) {
    ++asked;
    // Data_ has 5 characters, the number 4 and the extension 4, together 13. Data_10000.cad has 14
    // and is therefore the first free name.
    return name.size() == 13 && name.rfind("Data_", 0) == 0;  // Data_0001.cad ... Data_9999.cad
  };
  EXPECT_EQ(MakeNextFileName(Parts(false, 0, false, 0, true), kDec14, upTo9999), "Data_10000.cad");
  // 9999 taken names and one free one: each candidate is asked about once, and the count would
  // change if a plain name were tried first or the result checked again.
  EXPECT_EQ(asked, 10000);
}

TEST_F(FileNamesTest, TheExampleMovesWithTheClock) {
  const FileNameParts parts = Parts(true, 8, true, 1, false);
  ClockReading later = kDec14;
  later.second = 34;
  EXPECT_EQ(MakeNextFileName(parts, later, Holding({})), "Data_20261214_10_22_34.cad");
}

// Any directory entry counts as taken: a file, a folder and a dangling link. A folder that does not exist
// holds nothing.
TEST(NameTakenInTest, AnyEntryOfTheNameIsTaken) {
  test::TempProgramFolder folder;
  std::ofstream(folder / "Data_0001.cad") << "x";
  std::filesystem::create_directory(folder / "Data_0002.cad");
  // The link's target does not exist, so a check that follows links would call Data_0003.cad free
  // although the directory has an entry of that name.
  std::filesystem::create_symlink(folder / "nowhere", folder / "Data_0003.cad");
  const NameTaken taken = NameTakenIn(folder.path());
  EXPECT_TRUE(taken("Data_0001.cad"));
  EXPECT_TRUE(taken("Data_0002.cad"));
  EXPECT_TRUE(taken("Data_0003.cad"));
  EXPECT_FALSE(taken("Data_0004.cad"));
  test::FillNamePatterns();
  EXPECT_EQ(MakeNextFileName(FileNameParts{true, "Data", false, 0, false, 0, true}, kDec14, taken), "Data_0004.cad");
  EXPECT_FALSE(NameTakenIn(folder / "missing")("Data_0001.cad"));
}

TEST(NameTakenInTest, TheSaveComposesAgainWhenTheShownNameWasTakenMeanwhile) {
  test::TempProgramFolder folder;
  test::FillNamePatterns();
  const FileNameParts parts{true, "Data", false, 0, false, 0, true};
  // The name on show is used as it is while it is still free. Once it is taken, or when no name is
  // shown, the path is composed from the parts and the folder's present contents.
  EXPECT_EQ(AutomaticSavePath(folder.path(), "Data_0001.cad", parts), folder / "Data_0001.cad");
  std::ofstream(folder / "Data_0001.cad") << "x";
  EXPECT_EQ(AutomaticSavePath(folder.path(), "Data_0001.cad", parts), folder / "Data_0002.cad");
  EXPECT_EQ(AutomaticSavePath(folder.path(), "", parts), folder / "Data_0002.cad");
}

TEST(NamingRulesTest, TimeAndRunningNumberExcludeEachOther) {
  NamingChecks c{true, false, true, false};
  // The flag is set before the handler is called, as a check box already has its new state when
  // its click is reported. The handler clears the other box only if its own is now checked.
  c.useRunningNr = true;
  RunningNrClicked(c);
  EXPECT_FALSE(c.useTime);
  c.useTime = true;
  TimeClicked(c);
  EXPECT_FALSE(c.useRunningNr);
  // Unchecking either leaves the other alone.
  c.useTime = false;
  TimeClicked(c);
  EXPECT_FALSE(c.useRunningNr);
}

TEST(NamingRulesTest, EnablesAndTheFallbackToTheRunningNumber) {
  struct Case {
    NamingChecks in;
    NamingChecks out;
    NamingEnables enables;
  };
  // In the first row neither date nor time is chosen, so the running number is switched on;
  // without it successive names would have no part of their own. With multifile off nothing is
  // switched and every control is disabled. The timer runs only when multifile and time are both
  // on, since only then does the shown name change with the clock.
  const Case cases[] = {
      // multifile, date, time, number -> after the rules; parts, date list, time list, timer
      {{true, false, false, false}, {true, false, false, true}, {true, false, false, false}},
      {{true, true, false, false}, {true, true, false, false}, {true, true, false, false}},
      {{true, true, true, false}, {true, true, true, false}, {true, true, true, true}},
      {{true, false, true, false}, {true, false, true, false}, {true, false, true, true}},
      {{false, false, true, false}, {false, false, true, false}, {false, false, false, false}},
      {{false, false, false, false}, {false, false, false, false}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    // ApplyNamingRules changes the checks it is given, so it works on a copy and the row stays as
    // written.
    NamingChecks checks = c.in;
    EXPECT_EQ(ApplyNamingRules(checks), c.enables);
    EXPECT_EQ(checks.useRunningNr, c.out.useRunningNr);
    EXPECT_EQ(checks.useTime, c.out.useTime);
  }
}

}  // namespace
}  // namespace ignova
