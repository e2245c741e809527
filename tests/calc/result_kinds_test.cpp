/*
 * Checks the table of result kinds: the order of the selection lists, names and units by code, and
 * the labels of cylinders. InitResultKindTable rebuilds names and order, calls the menu hook and,
 * if its argument is 1, writes a log. Position and code are different indexes: the order maps a
 * list position to a code, while names and units are looked up by code.
 */
#include "calc/result_kinds.h"

#include "calc_test_support.h"
#include "shell/log.h"

#include <fstream>
#include <sstream>

namespace ignova::test {
namespace {

class ResultKindsTest : public CalcTest {};

TEST_F(ResultKindsTest, OrderOfTheSelectionLists) {
  // Position 0 holds code 7, and position 57 holds -1, an empty entry. Code 30 has a name but no
  // place in this order.
  const std::vector<int16_t> expected = {
      7,  0,  1,  2,  3,  4,  5,  6,  8,  9,  40, 10, 11, 31, 32, 12, 37, 38, 39, 47, 13, 17, 18, 19, 20,
      50, 80, 81, 41, 42, 79, 14, 21, 22, 23, 24, 16, 25, 26, 27, 28, 29, 15, 43, 44, 45, 46, 78, 33, 34,
      35, 36, 75, 76, 77, 48, 49, -1, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67,
      68, 69, 70, 71, 72, 73, 74, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100};
  ASSERT_EQ(expected.size(), 101U);
  for (size_t p = 0; p < expected.size(); ++p) EXPECT_EQ(ResultKindOrder()[p], expected[p]) << "position " << p;
}

TEST_F(ResultKindsTest, NamesByCode) {
  const struct {
    int16_t code;
    const char* name;
  } cases[] = {{0, "P_Cyl_"}, {7, "n"},        {8, ""},        {9, "AddChan_"}, {13, "EX_"},     {30, "AddChnAve_"},
               {33, "IMEP_"}, {40, "N"},       {46, "KHMAX"},  {50, "SOC_"},    {51, "SLMMOD1"}, {74, "SLMMOD24"},
               {75, "IWork_"}, {79, "EXAVE_L"}, {81, "DOC_"},  {82, ""},        {100, ""}};
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  ASSERT_EQ(names.Lower(), 0);
  ASSERT_EQ(names.Upper(), 100);
  for (const auto& c : cases) EXPECT_EQ(names[c.code], c.name) << "code " << c.code;
}

TEST_F(ResultKindsTest, RebuildDiscardsNamesALoadedFileBrought) {
  MessParameter().ResultNames[33] = "Stored_";
  // Enlarges the array as a longer stored table would, so the rebuild must restore the upper bound
  // as well as the names.
  MessParameter().ResultNames.ReDimPreserve(120);
  InitResultKindTable(0);
  EXPECT_EQ(MessParameter().ResultNames.Upper(), 100);
  EXPECT_EQ(MessParameter().ResultNames[33], "IMEP_");
}

TEST_F(ResultKindsTest, Units) {
  const struct {
    int16_t code;
    const char* unit;
  } cases[] = {{0, ""},     {1, "dp/d°CA"}, {2, "%"},   {3, "%/°CA"}, {4, "bar"}, {5, "bar"}, {6, "dm³"},
               {7, "Rpm"},  {11, "°CA"},    {14, ""},  {16, ""},      {29, "%"},  {31, "dp/d°CA"},
               {40, "Rpm"}, {41, "°CA"},    {46, "%"}, {50, "°CA"},   {75, "J"},  {76, "kW"}, {77, "Nm"},
               {78, "-"},   {79, "-"},      {81, "°CA"}, {82, ""},    {-1, ""},   {100, ""}};
  // Code -1 must give an empty unit, not a subscript error, since the order contains it.
  for (const auto& c : cases) EXPECT_EQ(GetResultUnit(c.code), c.unit) << "code " << c.code;
}

TEST_F(ResultKindsTest, EnablesTheAcquisitionMenu) {
  int calls = 0;
  CalcHooks().enableAcquilonMenu = [&] { ++calls; };
  InitResultKindTable(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ResultKindsTest, LogsOneLinePerCodeOnlyWhenAsked) {
  const std::filesystem::path log = folder / "$IGNOVALog.dat";
  InitResultKindTable(0);
  // Has to be checked before the next call, which creates the file.
  EXPECT_FALSE(std::filesystem::exists(log));
  InitResultKindTable(1);
  std::ifstream in(log, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 101U);
  EXPECT_NE(lines[0].find(" 0\tP_Cyl_\t 7"), std::string::npos) << lines[0];
  // A line joins two lookups with the same number: the name of code 57 and the order entry at
  // position 57. They do not describe the same kind.
  EXPECT_NE(lines[57].find(" 57\tSLMMOD7\t-1"), std::string::npos) << lines[57];
}

TEST_F(ResultKindsTest, CylinderLabels) {
  // Channels count from 1 and the stored cylinders from 0, so channel 2 with entry 2 is labelled
  // 3. The entry -1 assigns no cylinder, and channel 3 then shows its own number. Channel 5 has no
  // entry and raises an error.
  MotorGeometry().CylinderOfChannel = BoundedArray<int16_t>::FromValues({0, 2, -1, 1});
  EXPECT_EQ(CylinderLabel(1), "1");
  EXPECT_EQ(CylinderLabel(2), "3");
  EXPECT_EQ(CylinderLabel(3), "3");
  EXPECT_EQ(CylinderLabel(4), "2");
  EXPECT_THROW(CylinderLabel(5), Error);
}

}  // namespace
}  // namespace ignova::test
