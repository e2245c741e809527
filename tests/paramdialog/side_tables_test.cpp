/*
 * Checks the geometry, acquisition and injection tables of the parameter dialog as plain data,
 * without a window. Geometry goes round in a circle: rows are built from work arrays, edited,
 * saved back and built again, perhaps for another engine type. An edit that isn't saved before the
 * next build is lost. The other two tables are resized in place when the channel counts change,
 * and the tests follow which entries survive.
 */
#include "paramdialog/side_tables.h"

#include <gtest/gtest.h>

#include "shell/texts.h"

namespace ignova {
namespace {

class SideTables : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultTexts(); }

  // Makes one entry more than there are cylinders. The values rise with the index, except for the
  // exponent, so a wrong index shows: bore is 81 at 0 and 83 at 2, compression 12 and clearance
  // 0.02 at 1.
  static GeometryWork Work(int cylinders) {
    GeometryWork w;
    for (int i = 0; i <= cylinders; ++i) {
      const float f = static_cast<float>(i + 1);
      w.bore.push_back(80 + f);
      w.stroke.push_back(90 + f);
      w.conRod.push_back(150 + f);
      w.compression.push_back(10 + f);
      w.exponent.push_back(1.3F);
      w.rodDiameter.push_back(f);
      w.clearance.push_back(0.01F * f);
    }
    return w;
  }
};

TEST_F(SideTables, GeometryRowsFollowTheEngineType) {
  GeometryWork w = Work(3);
  std::vector<GeometryGridRow> rows = BuildGeometryRows(w, kPump, 3, false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "1");
  EXPECT_EQ(rows[2].label, "3");
  EXPECT_EQ(rows[2].bore, 83.0F);
  EXPECT_EQ(rows[1].column4, 12.0F);

  rows[1].column4 = 17.0F;  // an edited pump row survives the rebuild
  SaveGeometryRows(rows, w, false);
  // The four-stroke table shows the first entry for all cylinders. Building it doesn't touch the
  // work arrays, so the 17 saved for the second pump cylinder is there again when the type goes
  // back.
  rows = BuildGeometryRows(w, kFourStroke, 3, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "All");
  EXPECT_EQ(rows[0].bore, 81.0F);
  EXPECT_EQ(BuildGeometryRows(w, kPump, 3, false)[1].column4, 17.0F);

  EXPECT_EQ(BuildGeometryRows(w, kPump, 1, false)[0].label, "All");
  EXPECT_EQ(BuildGeometryRows(w, kTwoStroke, 3, false).size(), 1u);
}

// Saving a single row writes it to every cylinder. The strokes 91, 92 and 93 from the setup are
// replaced by 120, so values entered per cylinder for a pump don't outlive this save.
TEST_F(SideTables, AnEditOfTheSingleRowReachesEveryCylinder) {
  GeometryWork w = Work(3);
  std::vector<GeometryGridRow> rows = BuildGeometryRows(w, kFourStroke, 3, false);
  rows[0].stroke = 120.0F;
  SaveGeometryRows(rows, w, false);
  for (const GeometryGridRow& r : BuildGeometryRows(w, kPump, 3, false)) EXPECT_EQ(r.stroke, 120.0F) << r.label;
}

TEST_F(SideTables, ClearanceModeOfAPump) {
  EXPECT_TRUE(ClearanceMode(kPump, true));
  EXPECT_FALSE(ClearanceMode(kPump, false));
  EXPECT_FALSE(ClearanceMode(kFourStroke, true));
  EXPECT_EQ(GeometryColumn4Caption(true), "Schadraum [dm³]");
  EXPECT_EQ(GeometryColumn4Caption(false), GetText(10504));
  // Millimetres in, dm³ out, with 3.14 for pi: 3.14 / 4 x 1 x 1 = 0.785. A ratio of 11 leaves
  // 0.785 / (11 - 1) = 0.0785 as clearance, and the third call turns that back into 11.
  EXPECT_NEAR(Displacement(100, 100), 0.785, 1e-12);
  EXPECT_NEAR(ClearanceVolume(100, 100, 11), 0.0785, 1e-12);
  EXPECT_NEAR(CompressionRatio(100, 100, 0.0785), 11, 1e-9);

  GeometryWork w = Work(2);
  const std::vector<GeometryGridRow> rows = BuildGeometryRows(w, kPump, 2, true);
  // In clearance mode the fourth column reads the clearance array; the compression array would
  // give 12 here.
  EXPECT_EQ(rows[1].column4, 0.02F);
}

TEST_F(SideTables, ResizeCaption) {
  EXPECT_EQ(GeometryWidthsCaption({900, 1200, 1300, 1400, 1500, 1600}),
            "900; 2:1200; 3:1300; 4:1400; 5:1500; 6:1600");
}

TEST_F(SideTables, AcquisitionRowsFollowTheCount) {
  std::vector<AcquisitionRow> rows{{"Speed", 1}, {"Torque", 2}};
  AcquisitionWork w{{"", "Speed", "Torque"}, {0, 1, 2}, {"", "", ""}};
  // Rows that exist keep name and type. New ones are named after their position counted from 1 and
  // get type 0.
  EXPECT_EQ(ResizeAcquisitionRows(rows, w, 4), 4);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].name, "Torque");
  EXPECT_EQ(rows[1].type, 2);
  EXPECT_EQ(rows[2].name, "ChName_3");
  EXPECT_EQ(rows[3].name, "ChName_4");
  EXPECT_EQ(rows[3].type, 0);

  ResizeAcquisitionRows(rows, w, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Speed");
  // "Torque" was cut off by the resize to 1 and doesn't come back; the row starts again with its
  // default name. A count below zero is treated as none.
  ResizeAcquisitionRows(rows, w, 3);
  EXPECT_EQ(rows[1].name, "ChName_2");
  EXPECT_EQ(rows[2].name, "ChName_3");

  EXPECT_EQ(ResizeAcquisitionRows(rows, w, -1), 0);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(ResizeAcquisitionRows(rows, w, 0), 0);
  EXPECT_TRUE(rows.empty());
  ResizeAcquisitionRows(rows, w, 2);
  EXPECT_EQ(rows[1].name, "ChName_2");
}

TEST_F(SideTables, InjectionRowsFollowTheAdditionalChannels) {
  std::vector<ChannelTableRow> channels(6);
  // Channel numbers don't follow the row order, so a result of 6 and 4 shows that the number is
  // read from the row behind the cylinders and not taken from its index.
  const int16_t numbers[] = {0, 1, 2, 3, 6, 4};
  for (size_t i = 0; i < channels.size(); ++i) channels[i].channel = numbers[i];
  std::vector<InjectionRow> soi;
  UpdateInjectionRows(soi, channels, {4, 2});
  ASSERT_EQ(soi.size(), 2u);
  EXPECT_EQ(soi[0].channel, 6);
  EXPECT_EQ(soi[1].channel, 4);

  soi = {{6, 1, 2.5F}};
  // With three cylinders the additional rows start at index 3, so the first injection row changes
  // from channel 6 to 3. Use and limit stay with the position, and added rows begin switched off
  // with limit 0.
  UpdateInjectionRows(soi, channels, {3, 3});
  ASSERT_EQ(soi.size(), 3u);
  EXPECT_EQ(soi[0].use, 1);
  EXPECT_EQ(soi[0].limit, 2.5F);
  EXPECT_EQ(soi[0].channel, 3);
  EXPECT_EQ(soi[2].use, 0);
  EXPECT_EQ(soi[2].limit, 0.0F);

  std::swap(channels[4].channel, channels[5].channel);  // a channel swap in the channel table
  soi = {{6, 1, 1.0F}, {4, 0, 2.0F}};
  UpdateInjectionRows(soi, channels, {4, 2});
  // The channel numbers follow the swap but the limits don't: 1.0 stays in the first row, which
  // now belongs to channel 4.
  EXPECT_EQ(soi[0].channel, 4);
  EXPECT_EQ(soi[0].limit, 1.0F);
  EXPECT_EQ(soi[1].channel, 6);

  UpdateInjectionRows(soi, channels, {4, 0});
  EXPECT_TRUE(soi.empty());
}

}  // namespace
}  // namespace ignova
