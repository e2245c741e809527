/*
 * Checks the functions behind the channel table: limiting the counts, giving out input channels,
 * resizing rows and geometry, swapping channel and cylinder numbers, and comparing properties. The
 * tests build plain rows in memory, call a function that mostly changes them in place, and compare
 * the rows and the returned value. A count change runs through three functions in order: the
 * counts are limited, channels are assigned for the limited total, and the rows are resized with
 * both results.
 */
#include "paramdialog/channel_rows.h"

#include <gtest/gtest.h>

#include "shell/texts.h"

namespace ignova {
namespace {

class ChannelRows : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultTexts(); }

  static std::vector<ChannelTableRow> Rows(std::vector<int16_t> channels, int cylinders) {
    std::vector<ChannelTableRow> rows;
    for (size_t i = 0; i < channels.size(); ++i) {
      ChannelTableRow r;
      // Position decides the type: Rows({0, 1, 2, 3, 4}, 3) gives three "Cyl" rows with zero-based
      // cylinders 0 to 2, then two "M" rows with cylinder -1.
      r.type = static_cast<int>(i) < cylinders ? "Cyl" : "M";
      r.channel = channels[i];
      r.cylinder = static_cast<int>(i) < cylinders ? static_cast<int16_t>(i) : int16_t{-1};
      r.name = "n" + std::to_string(i);
      r.setupLabel = SetupLabel(r.channel);
      rows.push_back(r);
    }
    return rows;
  }

  // What applying a count change does to the rows.
  static ChannelCounts Apply(std::vector<ChannelTableRow>& rows, int cylinders, int additional, int hardware) {
    // Limiting comes first because the channel list is as long as the limited total, not the
    // requested one. The present channels are read before the resize changes the rows.
    const ChannelCounts counts = LimitChannelCounts(cylinders, additional, hardware);
    std::vector<int16_t> existing;
    for (const ChannelTableRow& r : rows) existing.push_back(r.channel);
    ResizeChannelRows(rows, counts, AssignInputChannels(existing, counts.Total(), hardware));
    return counts;
  }
};

TEST_F(ChannelRows, CountsStayWithinTheHardware) {
  // Cylinders take the hardware channels first and additional ones get the rest: 6+4 on 8 gives
  // 6+2, 10+2 on 8 gives 8+0. A cylinder count of zero or below becomes 1.
  const struct {
    int cyl, add, hw, cylOut, addOut;
  } cases[] = {
      {4, 2, 16, 4, 2}, {10, 2, 8, 8, 0}, {6, 4, 8, 6, 2}, {8, 1, 8, 8, 0},
      {0, 1, 16, 1, 1}, {-3, 0, 16, 1, 0}, {1, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    const ChannelCounts r = LimitChannelCounts(c.cyl, c.add, c.hw);
    EXPECT_EQ(r.cylinders, c.cylOut) << c.cyl << "+" << c.add << " on " << c.hw;
    EXPECT_EQ(r.additional, c.addOut) << c.cyl << "+" << c.add << " on " << c.hw;
  }
}

TEST_F(ChannelRows, NewRowsTakeTheSmallestFreeChannels) {
  using V = std::vector<int16_t>;
  EXPECT_EQ(AssignInputChannels(V{0, 1, 2, 3}, 6, 16), (V{0, 1, 2, 3, 4, 5}));
  // Existing channels keep their places; the gap at 1 is filled before 4 is added.
  EXPECT_EQ(AssignInputChannels(V{0, 2, 3}, 5, 16), (V{0, 2, 3, 1, 4}));
  // Shrinking cuts from the end and neither sorts nor renumbers what stays.
  EXPECT_EQ(AssignInputChannels(V{5, 0, 7, 1}, 2, 16), (V{5, 0}));
  EXPECT_EQ(AssignInputChannels(V{}, 3, 16), (V{0, 1, 2}));
  // More hardware channels than the usual 64: the list grows with the hardware.
  V many;
  for (int16_t c = 0; c < 70; ++c) many.push_back(c);
  V more = many;
  more.push_back(70);
  more.push_back(71);
  EXPECT_EQ(AssignInputChannels(many, 72, 96), more);
}

TEST_F(ChannelRows, AddingAdditionalChannels) {
  std::vector<ChannelTableRow> rows = Rows({0, 1, 2, 3}, 4);
  Apply(rows, 4, 2, 16);
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 4; i < 6; ++i) {
    EXPECT_EQ(rows[i].type, "M");
    EXPECT_EQ(rows[i].channel, static_cast<int16_t>(i));
    EXPECT_EQ(rows[i].cylinder, -1);
    EXPECT_EQ(rows[i].setupLabel, "Setup " + std::to_string(i));
  }
  EXPECT_EQ(rows[0].name, "n0");
}

TEST_F(ChannelRows, ShrinkingKeepsRowsByPositionAndRetypesThem) {
  // From 6+1 to 4+1: row 4 was a cylinder and becomes the additional row, keeping its name and
  // channel, while rows 5 and 6 go.
  std::vector<ChannelTableRow> rows = Rows({0, 1, 2, 3, 4, 5, 6}, 6);
  rows[4].scaleFactor = 3.0F;
  Apply(rows, 4, 1, 16);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].type, "M");
  EXPECT_EQ(rows[4].name, "n4");
  EXPECT_EQ(rows[4].channel, 4);
  EXPECT_EQ(rows[4].scaleFactor, 1.0F);  // read back from the acquisition side after the resize
  EXPECT_EQ(rows[4].color, 256);
}

TEST_F(ChannelRows, GeometryGrowsFromTheLastCylinder) {
  GeometryWork w;
  w.bore = {80, 81, 0};
  w.stroke = {90, 91, 0};
  w.conRod = w.exponent = w.compression = w.rodDiameter = {1, 2, 0};
  w.clearance = {0.05F, 0.06F, 0};
  // The arrays hold one entry more than the cylinder count, so 2 cylinders have 3 entries and 5
  // have 6. Growth copies the last cylinder's value at index 1 over the spare zero too.
  ResizeGeometryWork(w, 2, 5);
  EXPECT_EQ(w.bore, (std::vector<float>{80, 81, 81, 81, 81, 81}));
  EXPECT_EQ(w.clearance, (std::vector<float>{0.05F, 0.06F, 0.06F, 0.06F, 0.06F, 0.06F}));
  // Shrinking only truncates: the spare entry left behind is the old second value, 91, not zero.
  ResizeGeometryWork(w, 5, 1);
  EXPECT_EQ(w.stroke, (std::vector<float>{90, 91}));
}

TEST_F(ChannelRows, ChosenChannelSwapsWithTheRowThatHadIt) {
  std::vector<ChannelTableRow> rows = Rows({0, 1, 2, 3}, 4);
  // The result is the index of the other row that changed, so a caller knows which second row to
  // refresh.
  EXPECT_EQ(ChangeInputChannel(rows, 1, 3), std::optional<size_t>(3));
  EXPECT_EQ(rows[1].channel, 3);
  EXPECT_EQ(rows[1].setupLabel, "Setup 3");
  EXPECT_EQ(rows[3].channel, 1);
  EXPECT_EQ(rows[3].setupLabel, "Setup 1");
  // No row holds channel 9, so nothing is swapped, yet row 0 still takes it.
  EXPECT_EQ(ChangeInputChannel(rows, 0, 9), std::nullopt);
  EXPECT_EQ(rows[0].setupLabel, "Setup 9");
}

TEST_F(ChannelRows, CylinderNumbersSwapOnlyFromCylinderRows) {
  std::vector<ChannelTableRow> rows = Rows({0, 1, 2, 3, 4}, 3);
  // Gives an additional row the same cylinder as row 2, to show at the end that changing row 2
  // leaves it alone.
  rows[3].cylinder = 2;
  EXPECT_EQ(ChangeCylinderNumber(rows, 0, 1), std::optional<size_t>(1));
  EXPECT_EQ(rows[0].cylinder, 1);
  EXPECT_EQ(rows[1].cylinder, 0);
  EXPECT_EQ(ChangeCylinderNumber(rows, 4, 0), std::nullopt);
  EXPECT_EQ(rows[4].cylinder, 0);
  EXPECT_EQ(rows[1].cylinder, 0);  // an additional row may name a cylinder another row has
  EXPECT_EQ(ChangeCylinderNumber(rows, 2, -1), std::nullopt);
  EXPECT_EQ(rows[3].cylinder, 2);
}

TEST_F(ChannelRows, SetupAnswersAndDifferences) {
  ChannelTableRow row;
  // The initialiser goes by position, so its order must match the fields of ChannelProperties; two
  // swapped values of the same type would still compile.
  ChannelProperties same{row.name, row.unit, row.color, row.scaleFactor, row.scaleOffset, row.moduleGain,
                         row.moduleType, row.cardOffset};
  EXPECT_FALSE(PropertiesDiffer(row, same));
  ChannelProperties other = same;
  other.moduleGain = 2.0F;
  EXPECT_TRUE(PropertiesDiffer(row, other));
  other = same;
  other.name = "P Zyl 1";
  EXPECT_TRUE(PropertiesDiffer(row, other));
  ApplyChannelProperties(row, other);
  EXPECT_EQ(row.name, "P Zyl 1");
  EXPECT_FALSE(PropertiesDiffer(row, other));
}

TEST_F(ChannelRows, ReferenceCylinderList) {
  EXPECT_EQ(ReferenceCylinderEntries(1), (std::vector<std::string>{"1"}));
  EXPECT_EQ(ReferenceCylinderEntries(0), (std::vector<std::string>{"1"}));
  EXPECT_EQ(ReferenceCylinderEntries(3), (std::vector<std::string>{"1", "2", "3"}));
  // The selection is a zero-based index into the entries; 4 and -1 lie outside three cylinders and
  // fall back to the first.
  EXPECT_EQ(ReferenceCylinderSelection(4, 3), 0);
  EXPECT_EQ(ReferenceCylinderSelection(2, 3), 2);
  EXPECT_EQ(ReferenceCylinderSelection(-1, 3), 0);
}

}  // namespace
}  // namespace ignova
