#include "testbed/host_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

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

// A value that could not be computed reaches the host as the invalid-value marker, never as a zero it
// would take for a measured one.
TEST(HostText, ValuesArePlainDecimalsAndNeverAnExponentOrNan) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, const char*> values[] = {
      {0.0F, "0"},          {-0.0F, "0"},
      {0.0005F, "0.0005"},  {-0.0005F, "-0.0005"},
      {1e10F, "10000000000"}, {-3e12F, "-3000000000000"},
      {1.5e-7F, "0.00000015"}, {std::numeric_limits<float>::quiet_NaN(), "-888"},
      {inf, "-888"},        {-inf, "-888"},
      {-888.0F, "-888"},    {12.5F, "12.5"},
  };
  for (const auto& [value, text] : values) {
    EXPECT_EQ(HostValueText(value), text) << value;
    const std::string item = BuildHostTelegram("IMEP1a", value);
    const std::string body = "N01,IMEP1a  ," + PadTo8(text) + ",";
    EXPECT_EQ(item.substr(0, body.size()), body) << value;
    EXPECT_EQ(item.substr(body.size()), CalcPUMACRC(body).substr(CalcPUMACRC(body)[0] == '0' ? 1 : 0)) << value;
  }
  // The largest and the smallest single read back as themselves.
  for (const float extreme : {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::min(), 1.0F / 3.0F, 123456.79F}) {
    const std::string text = HostValueText(extreme);
    EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, extreme) << text;
  }
  EXPECT_EQ(HostValueText(std::numeric_limits<float>::max()), "34028235" + std::string(31, '0'));
  EXPECT_EQ(HostValueText(std::numeric_limits<float>::denorm_min()), "0." + std::string(44, '0') + "1");
  EXPECT_EQ(HostValueText(12.34F), "12.34");
  EXPECT_EQ(HostValueText(-1.25e-4F), "-0.000125");
}

TEST(HostText, PaddingBlanksAndHostNumbers) {
  EXPECT_EQ(PadRight("ab", 4, '.'), "ab..");
  EXPECT_EQ(PadRight("abcdef", 4, '.'), "abcdef");
  EXPECT_EQ(PadTo8("x"), "x       ");
  EXPECT_EQ(RemoveBlanks(" 1, 2 "), "1,2");
  const std::pair<const char*, const char*> numbers[] = {
      {"0012.5", "12.5"}, {"0,75", "0.75"}, {".5", "0.5"}, {"0", "0"},    {"-0.5", "-0.5"}, {"000", "0"},
      {"-888", "-888"},   {"12,5", "12.5"}, {"", "-888"},  {" ", "-888"}, {"nan", "-888"}, {"-inf", "-888"}};
  // A host-table cell without a number (the table shows a value that is no finite number as an empty
  // cell) goes out as the marker.
  for (const auto& [in, out] : numbers) EXPECT_EQ(FormatHostNumber(in), out) << '"' << in << '"';
}

TEST(HostText, TableNumbersBehindTheHostPrefix) {
  const std::pair<const char*, int> names[] = {
      {"PUMA1", 1},   {"puma2 mean", 2}, {"PUMA_2", 0},  {"PUMA", -1},     {"SCHENK", -1},
      {"SCHENK3", 3}, {"Tornado12", 12}, {"TORNATO4", 4}, {"PUMA99999", -1}, {"Other7", 0}};
  for (const auto& [name, number] : names) EXPECT_EQ(GetHostNumber(name), number) << name;
}

}  // namespace
}  // namespace ignova
