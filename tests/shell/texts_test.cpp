/*
 * Checks the text table lookup, placeholder filling, case-blind replacement, caption translation
 * and the loading of language files. The functions under test work on one table shared by the
 * whole program, so the fixtures put the built-in texts back around a test. The language tests
 * write a .lng file below Scripts in a temporary program folder, load it by its bare name and then
 * read the outcome through GetText. Files must be written before the load, because the load is
 * what copies their lines into the table.
 */
#include "shell/program.h"
#include "shell/texts.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace ignova {
namespace {

// Resets the table on both sides: SetUp guards a test against what ran before, TearDown keeps a
// loaded language from leaking into other tests of the same program.
class Texts : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultTexts(); }
  void TearDown() override { InitDefaultTexts(); }
};

// A missing id is no failure: the caller gets a readable message holding the id, also for 0,
// negative numbers and the largest int32_t. The leading blank is part of the message.
TEST_F(Texts, UnknownIdsGiveTheNotFoundText) {
  struct Case {
    int32_t id;
    const char* expected;
  };
  const Case cases[] = {
      {0, " *** Res-ID 0 not found. ***"},
      {-5, " *** Res-ID -5 not found. ***"},
      {65537, " *** Res-ID 65537 not found. ***"},
      {65536, " *** Res-ID 65536 not found. ***"},
      {4, " *** Res-ID 4 not found. ***"},
      {12345, " *** Res-ID 12345 not found. ***"},
      {2147483647, " *** Res-ID 2147483647 not found. ***"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetText(c.id), c.expected) << c.id;
}

TEST_F(Texts, BuiltinTableHasItsSpecialTexts) {
  EXPECT_EQ(GetText(1, "2.2.027"), "Ignova V2.2.027");
  EXPECT_EQ(GetText(2), "English");
  // Id 22 exists with an empty text, so the result is empty and not the "not found" message.
  EXPECT_EQ(GetText(22), "");
  EXPECT_EQ(GetText(5015), "The same fault has appeared repeated.");
  EXPECT_EQ(GetText(5016), "Closing application");
  EXPECT_EQ(GetText(6020), "Parameter error. Can't start measurement.");
  EXPECT_EQ(GetText(10000), "&File");
  EXPECT_EQ(GetText(40302), "Measurement settings|Calculations|Engine geometry|Channels|Acquilon");
  EXPECT_EQ(GetText(61163), "NMEPstd");
  EXPECT_EQ(GetText(44), "dm³");
}

// Strictly rising ids starting above 0 put the title, id 1, in slot 0. The limit tests below rely
// on that when they begin at slot 1.
TEST_F(Texts, BuiltinTableIsOrderedAndFitsItsSlots) {
  const auto& table = BuiltinTexts();
  EXPECT_EQ(table.size(), 511u);
  EXPECT_LE(table.size(), 516u);
  std::set<int32_t> ids;
  int32_t previous = 0;
  for (const auto& t : table) {
    EXPECT_GT(t.id, previous);
    EXPECT_LE(t.id, 65536);
    previous = t.id;
    ids.insert(t.id);
  }
  EXPECT_EQ(ids.size(), table.size());
}

TEST_F(Texts, PlaceholdersTakeTheArgumentsInOrder) {
  EXPECT_EQ(GetText(5012, "sim.cas"), "Simulation file sim.cas not found.");
  EXPECT_EQ(GetText(7005, 10, 20), "The measurement window exceeds the allowed size (10, 20).");
  EXPECT_EQ(GetText(5012), "Simulation file $1 not found.");             // no argument: unchanged
  EXPECT_EQ(GetText(5012, "a", "b", "c"), "Simulation file a not found.");  // extra arguments ignored
  // Only $1 has an argument here, so $2 stays visible in the result.
  EXPECT_EQ(GetText(7003, "3"), "The measurement channel 3 is more than once in list (channel $2).");
  // An argument holding "$2" is itself hit by the replacement of "$2".
  EXPECT_EQ(GetText(7003, "$2", "x"), "The measurement channel x is more than once in list (channel x).");
  EXPECT_EQ(GetText(6004, 2.5), "Scopebuffer >= 2 <= 2.5");
  EXPECT_EQ(GetText(6004, -7), "Scopebuffer >= 2 <= -7");
}

TEST_F(Texts, ReplaceAllFindsEveryOccurrenceWithoutLetterCase) {
  struct Case {
    std::string text;
    std::string token;
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"$1 and $1", "$1", "x", "x and x"},
      {"$10", "$1", "A", "A0"},                  // $10 is first hit by $1
      {"aXa", "x", "y", "aya"},
      {"ABC abc", "b", "-", "A-C a-c"},
      {"aaa", "a", "aa", "aaaaaa"},              // a value holding the token: one pass
      {"0,000", ",", ".", "0.000"},
      {"Größe GRÖSSE", "ö", "oe", "Groeße GRoeSSE"},  // "Ö" and "ö" are the same letter
      {"Grad °CA", "°ca", "deg", "Grad deg"},
      {"xyz", "", "q", "xyz"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    // ReplaceAll changes its first argument and also returns the result, so each case works on a
    // copy and both outcomes are compared.
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.token, c.value), c.expected) << c.text;
    EXPECT_EQ(text, c.expected) << "in place: " << c.text;
  }
}

TEST_F(Texts, ReplaceAllOfAnAsciiTokenLeavesMultiByteCharactersAlone) {
  std::string text = "Ä ä";  // bytes C3 84 20 C3 A4
  EXPECT_EQ(ReplaceAll(text, "d", "x"), "Ä ä");
}

// A number behind the separator selects the text, and the whole caption in front of it is dropped:
// "Farben#40917" gives "Colors". With no separator, or no number behind it, the caption comes back
// whole. A number without a text still replaces the caption, with the "not found" message.
TEST_F(Texts, LocalizeCaptionReplacesDesignTextBehindTheSeparator) {
  struct Case {
    const char* caption;
    const char* separator;
    const char* expected;
  };
  const Case cases[] = {
      {"Optionen #9", "#", "License"},
      {"Farben#40917", "#", "Colors"},
      {"Anzahl Zeilen : #61004", "#", "Number of rows :"},
      {"&Datei|10000", "|", "&File"},
      {"Without separator", "#", "Without separator"},
      {"Only text", "|", "Only text"},
      {"Unknown#4", "#", " *** Res-ID 4 not found. ***"},
      {"Not a number#abc", "#", "Not a number#abc"},
      {"&Datei|10000", "#", "&Datei|10000"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalizeCaption(c.caption, c.separator), c.expected) << c.caption;
}

// The folder is a member, so it exists before SetUp and until after TearDown, and each test gets a
// fresh one.
class LanguageFile : public Texts {
 protected:
  test::TempProgramFolder folder;
};

// A line counts when a five-character id is followed by "=" in column 6; the rest of the line is
// the text, further "=" included, so "05016=a=b" gives "a=b". Lines that don't fit are passed over
// and later ones still apply.
TEST_F(LanguageFile, LinesOfTheRightFormReplaceTexts) {
  folder.WriteFile("Scripts/Deutsch.lng",
                   "00002=Deutsch\r\n"
                   "5012=x\r\n"        // "=" in column 5: skipped
                   "05013=Kommentar\r\n"
                   "05014=\r\n"        // an empty replacement
                   "00001=Title\r\n"   // the program title never changes
                   "65537=x\r\n"
                   "99999=x\r\n"
                   "12345=x\r\n"       // no text 12345
                   "05016=a=b\r\n"
                   "no equals sign\r\n"
                   " 5017=Zeit\r\n"    // leading blank fills the id
                   "10000=&Datei\n"    // a lone line feed ends a line too
                   "40003=[\xB0KW]\r\n");  // Windows-1252 in the file
  LoadLanguageFile("Deutsch");
  EXPECT_EQ(GetText(2), "Deutsch");
  EXPECT_EQ(GetText(5012), "Simulation file $1 not found.");
  EXPECT_EQ(GetText(5013), "Kommentar");
  EXPECT_EQ(GetText(5014), "");
  EXPECT_EQ(GetText(1, "2"), "Ignova V2");
  EXPECT_EQ(GetText(12345), " *** Res-ID 12345 not found. ***");
  EXPECT_EQ(GetText(5016), "a=b");
  EXPECT_EQ(GetText(5017), "Zeit");
  EXPECT_EQ(GetText(10000), "&Datei");
  // The single byte B0 from the file must arrive as the two-byte UTF-8 degree sign used in this
  // source.
  EXPECT_EQ(GetText(40003), "[°KW]");
}

TEST_F(LanguageFile, DefaultAndMissingFilesKeepTheBuiltinTexts) {
  // The file holds a valid replacement, so English surviving shows that the name "Default" is
  // never read from disk.
  folder.WriteFile("Scripts/Default.lng", "00002=Deutsch\r\n");
  LoadLanguageFile("Default");
  EXPECT_EQ(GetText(2), "English");
  LoadLanguageFile("Missing");
  EXPECT_EQ(GetText(2), "English");
}

TEST_F(LanguageFile, AnUnreadableFileKeepsTheBuiltinTexts) {
  // A directory with the file's name makes the path exist while it can't be read as a file, which
  // differs from the missing file above.
  std::filesystem::create_directories(folder / "Scripts" / "Deutsch.lng");  // no file to read
  EXPECT_NO_THROW(LoadLanguageFile("Deutsch"));
  EXPECT_EQ(GetText(2), "English");
}

TEST_F(LanguageFile, LoadingAgainStartsFromTheBuiltinTexts) {
  folder.WriteFile("Scripts/A.lng", "05013=A\r\n");
  folder.WriteFile("Scripts/B.lng", "05014=B\r\n");
  LoadLanguageFile("A");
  LoadLanguageFile("B");
  // A's change to 5013 is gone, since loading B resets the table before applying its own lines.
  EXPECT_EQ(GetText(5013), "Comment");
  EXPECT_EQ(GetText(5014), "B");
}

TEST_F(LanguageFile, AtMost514TextsChangePlusOneForEachAddedText) {
  const int limit = LanguageReplacementLimit();
  EXPECT_EQ(limit, 514 + static_cast<int>(AddedTexts().size()));
  std::string file;
  const auto& table = BuiltinTexts();
  // Slot 0, the title, can't be replaced, so the lines rotate through slots 1 to 510.
  const size_t cycle = table.size() - 1;
  // Every text but the title once, then the first ones again, well past the limit.
  int lines = 0;
  for (size_t i = 1; lines < limit + 86; i = i % cycle + 1, ++lines) {
    // Five digits and the terminating zero; ids up to 65536 fit.
    char id[6];
    std::snprintf(id, sizeof id, "%05d", table[i].id);
    file += std::string(id) + "=T" + std::to_string(lines) + "\r\n";
  }
  folder.WriteFile("Scripts/Many.lng", file);
  LoadLanguageFile("Many");
  const auto slotOfLine = [&](int line) { return static_cast<size_t>(line) % cycle + 1; };
  EXPECT_EQ(GetText(table[slotOfLine(limit - 1)].id), "T" + std::to_string(limit - 1));
  // The line after the last one applied is not: its text keeps the value of its first pass.
  EXPECT_EQ(GetText(table[slotOfLine(limit)].id), "T" + std::to_string(limit - static_cast<int>(cycle)));
  EXPECT_EQ(GetText(table[cycle].id), "T" + std::to_string(cycle - 1));
}

// Repeated ids use up the limit like different ones; if they counted once, the final line would
// still be applied and 5013 would read "third".
TEST_F(LanguageFile, TheSameIdTwiceCountsTwiceAndTheLaterWins) {
  std::string file = "05013=first\r\n05013=second\r\n";
  const auto& table = BuiltinTexts();
  const int limit = LanguageReplacementLimit();
  for (int line = 0; line < limit - 2; ++line) {  // the limit in all with the two above
    const size_t slot = static_cast<size_t>(line) % (table.size() - 1) + 1;
    const int32_t known = table[slot].id;
    char id[6];
    // Filler lines must not touch 5013, or "second" would be overwritten by "x"; 5014 takes its
    // place so that the line count stays the same.
    std::snprintf(id, sizeof id, "%05d", known == 5013 ? 5014 : known);
    file += std::string(id) + "=x\r\n";
  }
  file += "05013=third\r\n";  // one past the limit is refused
  folder.WriteFile("Scripts/Twice.lng", file);
  LoadLanguageFile("Twice");
  EXPECT_EQ(GetText(5013), "second");
}

}  // namespace
}  // namespace ignova
