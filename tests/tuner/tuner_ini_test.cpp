/*
 * Checks how ini text becomes tuner values and how tuner values go back into the document. Integer
 * parsing is tested alone, then through the readers, which fall back to the caller's default, and
 * then through the writers, whose result is compared with the document's bytes. All documents are
 * built in memory.
 */
#include "tuner/tuner_ini.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace ignova {
namespace {

TEST(TunerIni, IntegerTexts) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // Decimal texts must fit the signed 32-bit range, while hexadecimal ones may fill all 32 bits:
  // 2147483648 gives nothing, yet 0xFFFFFFFF gives -1.
  const Case cases[] = {
      {"0", 0},
      {"400000", 400000},
      {"  42 ", 42},
      {"-5", -5},
      {"+7", 7},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},   // outside 32 bits: no integer, not a wrapped one
      {"99999999999999999999", std::nullopt},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0x80", 128},
      {"0xFFFFFFFF", -1},             // the 32 bits of the number
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},           // "0x" alone is no hexadecimal number
      {"0x1G", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1,5", std::nullopt},
      {"1 000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTunerInteger(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(TunerIni, DefaultOnlyWhenFileSectionOrKeyIsMissing) {
  const ProfileDocument none;
  EXPECT_EQ(ReadTunerText(none, "General", "Key", "dflt"), "dflt");
  EXPECT_EQ(ReadTunerInt(none, "General", "Key", 33), 33);

  const auto doc = ProfileDocument::FromBytes(
      "[General]\r\nEmpty=\r\nJunk=abc\r\nHex=0x10\r\nNegative=-1\r\nZero=0\r\nQuoted=\"x y\"\r\n");
  EXPECT_EQ(ReadTunerText(doc, "Other", "Empty", "dflt"), "dflt");
  EXPECT_EQ(ReadTunerText(doc, "General", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ReadTunerText(doc, "General", "Empty", "dflt"), "");  // present but empty is not missing
  // Section and key match in either case, and the quotes are not part of the value.
  EXPECT_EQ(ReadTunerText(doc, "general", "QUOTED", "dflt"), "x y");

  EXPECT_EQ(ReadTunerInt(doc, "General", "Empty", 7), 7);  // an empty text is no integer
  EXPECT_EQ(ReadTunerInt(doc, "General", "Junk", 7), 7);
  EXPECT_EQ(ReadTunerInt(doc, "General", "Hex", 7), 16);
  EXPECT_EQ(ReadTunerInt(doc, "General", "Negative", 7), -1);

  // A number other than zero is true, so -1 and 16 both count. Junk is no number and returns
  // whichever default was passed, hence the two calls.
  EXPECT_TRUE(ReadTunerBool(doc, "General", "Negative", false));
  EXPECT_FALSE(ReadTunerBool(doc, "General", "Zero", true));
  EXPECT_TRUE(ReadTunerBool(doc, "General", "Junk", true));
  EXPECT_FALSE(ReadTunerBool(doc, "General", "Junk", false));
  EXPECT_TRUE(ReadTunerBool(doc, "General", "Hex", false));
}

TEST(TunerIni, TextIsCutAt2047Characters) {
  // 2047 + 3 = 2050 characters are stored; the reader drops the final bcd.
  const std::string longValue = std::string(2047, 'a') + "bcd";
  const auto doc = ProfileDocument::FromBytes("[Spectrum]\r\nBoardID0=" + longValue + "\r\n");
  EXPECT_EQ(ReadTunerText(doc, "Spectrum", "BoardID0", "0"), std::string(2047, 'a'));
}

TEST(TunerIni, WritingTheStoredValueKeepsTheLineAsItWas) {
  const std::string original =
      "[General]\r\n"
      "SetupSampleRate = 20000\r\n"
      "Name=\"Bed 3\"\r\n"
      "Other=1\r\n";
  auto doc = ProfileDocument::FromBytes(original);
  WriteTunerInt(doc, "General", "SetupSampleRate", 20000);
  WriteTunerText(doc, "General", "Name", "Bed 3");
  WriteTunerBool(doc, "General", "Other", true);
  EXPECT_EQ(doc.Bytes(), original);

  // A changed value rewrites its whole line, so the spaces around the equals sign go.
  WriteTunerInt(doc, "General", "SetupSampleRate", 5000);
  EXPECT_EQ(doc.Bytes(),
            "[General]\r\n"
            "SetupSampleRate=5000\r\n"
            "Name=\"Bed 3\"\r\n"
            "Other=1\r\n");
}

TEST(TunerIni, WritesCreateSectionsAndKeys) {
  ProfileDocument doc;
  WriteTunerInt(doc, "Video", "Memory", 64);
  WriteTunerBool(doc, "GPS", "LogNMEA", false);
  // The key must join the existing [Video] section, ahead of [GPS], and not land at the end.
  WriteTunerInt(doc, "Video", "Other", -1);
  EXPECT_EQ(doc.Bytes(), "[Video]\r\nMemory=64\r\nOther=-1\r\n[GPS]\r\nLogNMEA=0\r\n");
}

TEST(TunerIni, ATextValueNeverAddsLinesToTheFile) {
  auto doc = ProfileDocument::FromBytes("[Spectrum]\r\nBoardID0=0\r\n[Other]\r\nKey=1\r\n");
  // Each CR and each LF becomes one space, so a line break leaves two. Kept as they are, they
  // would start a second [Other] section.
  WriteTunerText(doc, "Spectrum", "BoardID0", "1\r\n[Other]\r\nKey=2");
  EXPECT_EQ(doc.Bytes(), "[Spectrum]\r\nBoardID0=1  [Other]  Key=2\r\n[Other]\r\nKey=1\r\n");
  EXPECT_EQ(doc.Get("Other", "Key"), "1");
}

TEST(TunerIni, ALongValueShownCutIsKeptWhole) {
  const std::string longValue = std::string(2047, 'a') + "bcd";
  const std::string original = "[Spectrum]\r\nBoardID0=" + longValue + "\r\n";
  auto doc = ProfileDocument::FromBytes(original);
  // Writes back the 2047 characters shown while 2050 are stored. This equals the cut form of the
  // stored value, so it counts as unedited and the last three characters survive.
  WriteTunerText(doc, "Spectrum", "BoardID0", ReadTunerText(doc, "Spectrum", "BoardID0", "0"));
  EXPECT_EQ(doc.Bytes(), original);

  WriteTunerText(doc, "Spectrum", "BoardID0", std::string(2046, 'a'));  // edited: the edit's text counts
  EXPECT_EQ(doc.Get("Spectrum", "BoardID0"), std::string(2046, 'a'));
}

}  // namespace
}  // namespace ignova
