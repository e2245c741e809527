#include "testbed/host_text.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

TEST(HostText, ChecksumsWithAndWithoutLeadingZero) {
  EXPECT_EQ(CalcPUMACRC(""), "00");
  EXPECT_EQ(CalcPUMACRC("abc"), "26");
  EXPECT_EQ(CalcPUMACRC("\x0B"), "0B");
  EXPECT_EQ(BuildHostTelegram("IMEP1a", 12.34F), "N01,IMEP1a  ,12.34   ,88");
  // A body whose character sum is 11 modulo 256: two digits from the list builder, one from the
  // per-cycle builder.
  const std::string body = "N01,abc     ,2       ,";
  EXPECT_EQ(CalcPUMACRC(body), "0B");
  EXPECT_EQ(BuildHostTelegram("abc", 2.0F), body + "B");
}

TEST(HostText, ValuesAreTheShortestTextOfTheSingle) {
  EXPECT_EQ(BuildHostTelegram("Pmax1", 0.1F).substr(0, 22), "N01,Pmax1   ,0.1     ,");
  EXPECT_EQ(BuildHostTelegram("LongName12", -12345.5F).substr(0, 24), "N01,LongName12,-12345.5,");
}

TEST(HostText, PaddingBlanksAndHostNumbers) {
  EXPECT_EQ(PadRight("ab", 4, '.'), "ab..");
  EXPECT_EQ(PadRight("abcdef", 4, '.'), "abcdef");
  EXPECT_EQ(PadTo8("x"), "x       ");
  EXPECT_EQ(RemoveBlanks(" 1, 2 "), "1,2");
  const std::pair<const char*, const char*> numbers[] = {
      {"0012.5", "12.5"}, {"0,75", "0.75"}, {".5", "0.5"}, {"0", "0"}, {"-0.5", "-0.5"}, {"", "0"}, {"000", "0"}};
  for (const auto& [in, out] : numbers) EXPECT_EQ(FormatHostNumber(in), out) << in;
}

TEST(HostText, TableNumbersBehindTheHostPrefix) {
  const std::pair<const char*, int> names[] = {
      {"PUMA1", 1},   {"puma2 mean", 2}, {"PUMA_2", 0},  {"PUMA", -1},     {"SCHENK", -1},
      {"SCHENK3", 3}, {"Tornado12", 12}, {"TORNATO4", 4}, {"PUMA99999", -1}, {"Other7", 0}};
  for (const auto& [name, number] : names) EXPECT_EQ(GetHostNumber(name), number) << name;
}

}  // namespace
}  // namespace ignova
