/*
 * Checks how stored values become the texts and states the dialog shows, and which defaults fill
 * the gaps when it opens. The functions are called directly with small records, so no dialog or Qt
 * is needed here. Most tests run a table of cases through one function and name the failing case
 * in the message.
 */
#include "paramdialog/dialog_values.h"


#include "shell/errors.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova {
namespace {

TEST(DialogValues, NumberTextsReadBackToTheSameValue) {
  // The smallest and largest values would normally be printed with an exponent, which the texts
  // must avoid. The comparison is exact, so the text has to carry enough digits to restore the
  // same float.
  for (float v : {0.0f, 1.34f, -5.5f, 0.087222f, 123456.7f, 1e-7f, 3.0e20f}) {
    const std::string text = SingleFieldText(v);
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(static_cast<float>(ParseNumber(text)), v) << text;
  }
  EXPECT_EQ(SingleFieldText(100.0f), "100");
  EXPECT_EQ(DoubleText(1800.0), "1800");
  EXPECT_EQ(DoubleText(3601 / 2.0), "1800.5");
  // The sign place is kept for positive numbers as a leading blank.
  EXPECT_EQ(CountingText(1), " 1");
  EXPECT_EQ(CountingText(-1), "-1");
  EXPECT_EQ(VariantText(Variant()), "");
  EXPECT_EQ(VariantText(Variant(2.5f)), "2.5");
  EXPECT_EQ(VariantText(Variant(int16_t{-3})), "-3");
  EXPECT_EQ(VariantText(Variant("abc")), "abc");
}

TEST(DialogValues, OpeningDefaultsOnlyReplaceMissingValues) {
  MessParameterRecord mp;
  MotorDataRecord md;
  ApplyOpeningDefaults(mp, md);
  EXPECT_EQ(mp.ResolutionIndex, 1);
  EXPECT_EQ(mp.CdmPerCycle, 3600);
  EXPECT_EQ(md.EngineType, Variant(int16_t{0}));
  // The second pass uses values that differ from the defaults, so an overwrite would show.
  mp.ResolutionIndex = 5;
  mp.CdmPerCycle = 720;
  md.EngineType = Variant(int16_t{2});
  ApplyOpeningDefaults(mp, md);
  EXPECT_EQ(mp.ResolutionIndex, 5);
  EXPECT_EQ(mp.CdmPerCycle, 720);
  EXPECT_EQ(md.EngineType, Variant(int16_t{2}));
}

// One row of the table below: the inputs up to encoderMode, then the expected results. Rows are
// filled by position, so a new field has to be added to each of them in the same place.
struct ClockCase {
  const char* name;
  int16_t stored;
  Variant sensorType;
  Variant bothEdges;
  bool tachyx;
  int32_t mode, edge, multiplier, encoderMode;
  std::string text;
  bool ticked;
  int32_t divisor;
  bool clearsFlag;
};

// The stored count is divided by what the hardware adds. Without the module, both edges give 2.
// With it, the sensor's mode decides: both edges times a multiplier of 3 give 6, so 3600 shows as
// 600, and encoder modes 1 and 2 give 2 and 4. Mode 0 keeps 3600 whatever its edge and multiplier.
// An active module also has the record's own both-edges flag cleared.
TEST(DialogValues, ClockPulsesShownAsTheUserTypesThem) {
  const Variant yes = Variant::Bool(true);
  const std::vector<ClockCase> cases = {
      {"both edges, no module", 3600, Variant(), yes, false, 0, 0, 0, 0, "1800", true, 2, false},
      {"odd count on both edges", 3601, Variant(int16_t{0}), yes, false, 0, 0, 0, 0, "1800.5", true, 2, false},
      {"one edge", 3600, Variant(), Variant::Bool(false), false, 0, 0, 0, 0, "3600", false, 1, false},
      {"CA sensor ignores the edges", 3600, Variant(int16_t{1}), yes, false, 0, 0, 0, 0, "3600", false, 1, false},
      {"flywheel both edges x3", 3600, Variant(), yes, true, 1, 2, 3, 0, "600", false, 6, true},
      {"flywheel one edge x1", 3600, Variant(), yes, true, 2, 0, 1, 0, "3600", false, 1, true},
      {"encoder quadruple", 3600, Variant(), yes, true, 3, 0, 0, 2, "900", false, 4, true},
      {"encoder double", 3600, Variant(), yes, true, 3, 0, 0, 1, "1800", false, 2, true},
      {"encoder mode 0", 3600, Variant(), yes, true, 3, 0, 0, 0, "3600", false, 1, true},
      {"missing teeth", 3600, Variant(), yes, true, 0, 2, 4, 0, "3600", false, 1, true},
  };
  for (const ClockCase& c : cases) {
    SensorDef sensor;
    sensor.Mode = c.mode;
    sensor.Edge = c.edge;
    sensor.CDM_Multiplier = c.multiplier;
    sensor.Encoder_Mode = c.encoderMode;
    const ClockPulseView v = ClockPulsesForDialog(c.stored, c.sensorType, c.bothEdges, c.tachyx, &sensor);
    EXPECT_EQ(v.text, c.text) << c.name;
    EXPECT_EQ(v.bothEdgesTicked, c.ticked) << c.name;
    EXPECT_EQ(v.divisor, c.divisor) << c.name;
    EXPECT_EQ(v.clearRecordBothEdges, c.clearsFlag) << c.name;
  }
}

TEST(DialogValues, BoardCodesAndGeometryRows) {
  // "DEMO" and an empty name both give code 0.
  const std::vector<std::pair<const char*, int16_t>> boards = {
      {"SPECTRUM", 3}, {"NI", 1}, {"NIMX", 7}, {"KORVIN", 8}, {"DEMO", 0}, {"", 0}};
  for (const auto& [board, code] : boards) EXPECT_EQ(BoardTypeCode(board), code) << board;
  EXPECT_EQ(GeometryRowCount(0, 4), 1);
  EXPECT_EQ(GeometryRowCount(1, 4), 1);
  EXPECT_EQ(GeometryRowCount(2, 3), 3);
  EXPECT_EQ(GeometryRowLabel(1, 1), "All");
  EXPECT_EQ(GeometryRowLabel(3, 2), " 2");
  // The swept volume of a 100 by 100 cylinder, 0.785, is divided by the ratio less one: 0.785 / 9.
  // The tolerance is tight enough to tell the factor 0.785 from pi / 4.
  EXPECT_NEAR(CylinderClearance(100, 100, 10), 0.785f / 9.0f, 1e-6);
  try {
    CylinderClearance(100, 100, 1);
    ADD_FAILURE() << "a ratio of 1 must not divide";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kDivisionByZero);
  }
  // Zero stands for a value not set and shows the default; anything else is shown as stored.
  EXPECT_FLOAT_EQ(ShownPolytropicExponent(0), 1.34f);
  EXPECT_FLOAT_EQ(ShownPolytropicExponent(1.3f), 1.3f);
}

TEST(DialogValues, CorrectedTexts) {
  // A missing value shows 50 and numbers are held to 0 to 100, while a stored text passes through
  // unchanged, comma included.
  const std::vector<std::pair<Variant, std::string>> burn = {
      {Variant(), "50"}, {Variant(-5.0f), "0"}, {Variant(250.0f), "100"}, {Variant(40.0f), "40"},
      {Variant("12,5"), "12,5"}};
  for (const auto& [stored, shown] : burn) EXPECT_EQ(BurnPointText(stored), shown) << shown;
  EXPECT_EQ(MisfireText(Variant()), "0");
  EXPECT_EQ(MisfireText(Variant(0.5f)), "0.5");
}

}  // namespace
}  // namespace ignova
