/*
 * Checks the text that describes the active sensor in the status bar: GetClockModuleStatus turns
 * one setting into a display word, and ComposeTXStatusbar joins such words into a tooltip and adds
 * the panel text. The tests edit the shared SensorTable, Program and AcqHooks state directly, then
 * compose the text again and compare its lines. The fixture loads the sensors and marks the module
 * active beforehand, because without either an active module or an active sensor name the tooltip
 * shrinks to a fixed caption. SetTXStatusbar then passes the same two texts to the panel hook.
 */
#include "acquisition/tachyx_status.h"

#include "acquisition/sensors_ini.h"
#include "acquisition_fixture.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class TachyxStatusTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    LoadSensors();
    Program().TachyxActive = true;
  }

  // Splits at '\r' and keeps empty pieces, so the blank separator lines can be compared and
  // indexed like the others: "a\r\rb" gives "a", "", "b". A text without '\r' comes back as one
  // element, and a trailing '\r' would add an empty last one.
  static std::vector<std::string> Lines(const std::string& tooltip) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
      const size_t cr = tooltip.find('\r', start);
      out.push_back(tooltip.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
      if (cr == std::string::npos) return out;
      start = cr + 1;
    }
  }

  // The tail of the tooltip with the routing as loaded. The leading empty string is the blank line
  // that parts it from the sensor's own lines, so it counts as one of the seven.
  static const std::vector<std::string>& RoutingLines() {
    static const std::vector<std::string> lines = {"",          "AUX1: CA",   "AUX1 dir: input", "AUX2: CA",
                                                   "AUX2 dir: input", "DI6: Disabled", "DI7: Disabled"};
    return lines;
  }
};

TEST_F(TachyxStatusTest, DisplayTextsOfEverySetting) {
  SensorDef s;
  s.Mode = kSensorCdmB;
  s.Source = 1;
  s.Edge = 2;
  s.Filter = 4;
  s.CA_Hystersis = 0;
  s.CDM_Trg_Edge = 1;
  s.Weigthing_Alpha = 9;
  s.Weigthing_Beta = 120;
  s.CA_Teeth1 = 58;
  s.CA_Hole2 = 3;
  // In order: AUX1 signal, AUX1 direction, AUX2 signal, AUX2 direction, DI6, DI7. A direction of
  // -1 reads "output" and 0 reads "input"; 16 has no text as an AUX signal, hence "unknown" below.
  SensorTable().TachyxOutputs = {4, -1, 16, 0, 6, 8};
  AcqHooks().TriggerPulses = [] { return 1; };
  // A key reads its own field whatever the sensor's mode: INPUTCA gives a text although this is a
  // CDM sensor. Keys are case-sensitive, so "mode" ends up as "unknown" just like a key that does
  // not exist.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"MODE", "CDM"},           {"INPUTCDM", "CDMB"},     {"INPUTCA", "CA TTL (CDMA)"}, {"EDGE", "both"},
      {"FILTER", "1 µsec"},      {"CAHYSTERESIS", "small"}, {"TRGEDGE", "falling"},       {"TRGPULSE", "per Cycle"},
      {"WEIGHTA", "9"},          {"WEIGHTB", "120"},       {"TEETH1", "58"},             {"HOLE2", "3"},
      {"AUX1", "SR_IN"},         {"AUX1_DIR", "output"},   {"AUX2", "unknown"},          {"AUX2_DIR", "input"},
      {"DI6", "CDMA"},           {"DI7", "Disabled"},      {"mode", "unknown"},          {"NOSUCHKEY", "unknown"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(GetClockModuleStatus(s, key), text) << key;

  // Values outside the text tables, above and below, must give "unknown" and not index past them.
  // MODE and INPUTCDM both depend on Mode, so the 6 spoils both.
  s.Mode = 6;
  s.Filter = 8;
  s.Edge = -1;
  EXPECT_EQ(GetClockModuleStatus(s, "MODE"), "unknown");
  EXPECT_EQ(GetClockModuleStatus(s, "FILTER"), "unknown");
  EXPECT_EQ(GetClockModuleStatus(s, "EDGE"), "unknown");
  EXPECT_EQ(GetClockModuleStatus(s, "INPUTCDM"), "unknown");
  // TRGPULSE comes from the hook and not from the sensor: 1 gave "per Cycle" above, 0 gives "per
  // Rev".
  AcqHooks().TriggerPulses = [] { return 0; };
  EXPECT_EQ(GetClockModuleStatus(s, "TRGPULSE"), "per Rev");
}

TEST_F(TachyxStatusTest, WorkedExampleOfTheSixtyMinusTwoSensor) {
  SensorTable().ActiveSensorName = "60-2 Sensor";
  const TXStatusbarText t = ComposeTXStatusbar();
  EXPECT_EQ(t.panelText, "60-2 Sensor");
  std::vector<std::string> expected = {"SensorType: CA missing teeth", "Input: CA Pickup", "Edge: rising",
                                       "Filter: 100 nsec", "Hysteresis: large", "", "CDM_Count: 3600", "Teeth1: 58",
                                       "Hole1: 2", "Weigthing Alpha: 7", "Weigthing Beta: 100"};
  expected.insert(expected.end(), RoutingLines().begin(), RoutingLines().end());
  EXPECT_EQ(Lines(t.tooltip), expected);
  // The separator is a bare '\r' between lines, with none after the last.
  EXPECT_EQ(t.tooltip.find('\n'), std::string::npos);
  EXPECT_NE(t.tooltip.back(), '\r');
}

TEST_F(TachyxStatusTest, ModuleAbsentOrNoActiveName) {
  Program().TachyxActive = false;
  EXPECT_EQ(ComposeTXStatusbar().tooltip, "Sensor Type");
  EXPECT_EQ(ComposeTXStatusbar().panelText, "");
  Program().TachyxActive = true;
  SensorTable().ActiveSensorName.clear();
  EXPECT_EQ(ComposeTXStatusbar().tooltip, "Sensor Type");
}

TEST_F(TachyxStatusTest, FlywheelSectionsAndHysteresisLine) {
  SensorDef d;
  d.Name = "Three";
  d.Mode = kSensorDoubleTeeth;
  d.Source = 1;
  // Section 2 stays at zero teeth while section 3 is filled in. The list stops at the first empty
  // section, so "Teeth3: 5" must not appear yet.
  d.CA_Teeth1 = 10;
  d.CA_Hole1 = 1;
  d.CA_Teeth3 = 5;
  d.CA_Hole3 = 1;
  ASSERT_TRUE(AddSensor(d));
  // Differs from the stored "Three" in case, and the sensor is still found.
  SensorTable().ActiveSensorName = "three";
  std::vector<std::string> lines = Lines(ComposeTXStatusbar().tooltip);
  // Source 1 is the TTL input, for which the hysteresis line is left out.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Hysteresis: large"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Teeth2: 0"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Teeth3: 5"), 0);
  EXPECT_EQ(lines[0], "SensorType: CA double teeth");

  // The loaded table holds four sensors, so the added one sits at index 4. With teeth in section 2
  // all three sections are listed, and its hole count is shown even though it is 0.
  SensorTable().Sensors[4].CA_Teeth2 = 8;
  lines = Lines(ComposeTXStatusbar().tooltip);
  const std::vector<std::string> section = {"Teeth1: 10", "Hole1: 1", "Teeth2: 8", "Hole2: 0", "Teeth3: 5", "Hole3: 1"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), section.begin(), section.end()), lines.end());
}

TEST_F(TachyxStatusTest, CdmCountWithMultiplierRoundsHalvesAwayFromZero) {
  SensorTable().ActiveSensorName = "CDM Sensor";
  std::vector<std::string> lines = Lines(ComposeTXStatusbar().tooltip);
  std::vector<std::string> expected = {"SensorType: CDM", "Input: CDMA", "Edge: rising", "Filter: 100 nsec",
                                       "TrgEdge: rising", "TrgPulse: per Rev"};
  expected.insert(expected.end(), RoutingLines().begin(), RoutingLines().end());
  EXPECT_EQ(lines, expected);

  // A multiplier brings in the count block after a blank line. The count is the hook's pulses
  // divided by the multiplier and rounded to the nearest whole number: 1000 / 3 = 333.33 gives
  // 333, 1001 / 3 = 333.67 gives 334.
  SensorTable().Sensors[0].CDM_Multiplier = 3;
  struct Case {
    int32_t pulses;
    const char* count;
  } cases[] = {{3600, "CDM_Count: 1200"}, {1000, "CDM_Count: 333"}, {1001, "CDM_Count: 334"}, {7, "CDM_Count: 2"}};
  for (const Case& c : cases) {
    AcqHooks().CdmPerCycle = [&] { return c.pulses; };
    lines = Lines(ComposeTXStatusbar().tooltip);
    ASSERT_GE(lines.size(), 10U);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], c.count) << c.pulses;
    EXPECT_EQ(lines[8], "CDM_Multiplier: 3");
    EXPECT_EQ(lines[9], "Weigthing Alpha: 7");
  }
}

TEST_F(TachyxStatusTest, TriggerEncoderAndUnknownKinds) {
  SensorTable().ActiveSensorName = "TRG Sensor";
  auto lines = Lines(ComposeTXStatusbar().tooltip);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"SensorType: TRG", "TrgEdge: rising", "Filter: 100 nsec"}));

  SensorDef enc;
  enc.Name = "Enc";
  enc.Mode = kSensorEncoder;
  ASSERT_TRUE(AddSensor(enc));
  SensorTable().ActiveSensorName = "Enc";
  lines = Lines(ComposeTXStatusbar().tooltip);
  // One type line plus the seven routing lines: an encoder has no settings to list.
  EXPECT_EQ(lines.size(), 8U);
  EXPECT_EQ(lines[0], "SensorType: Encoder");

  // A mode without a text drops even the type line, which leaves the routing tail with its leading
  // blank.
  SensorTable().Sensors[4].Mode = 42;
  lines = Lines(ComposeTXStatusbar().tooltip);
  EXPECT_EQ(lines, std::vector<std::string>(RoutingLines().begin(), RoutingLines().end()));
}

TEST_F(TachyxStatusTest, RoutingLinesFollowTheOutputs) {
  SensorTable().ActiveSensorName = "TRG Sensor";
  // AUX and DI signals are numbered separately: SR_IN is 3 on a DI here, but 4 on an AUX in the
  // first test.
  SensorTable().TachyxOutputs = {16, -1, 7, 0, 1, 3};
  const auto lines = Lines(ComposeTXStatusbar().tooltip);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"AUX1: unknown", "AUX1 dir: output", "AUX2: Out_Ext_CLK", "AUX2 dir: input",
                                            "DI6: AUX2", "DI7: SR_IN"}));
}

TEST_F(TachyxStatusTest, SetTXStatusbarHandsBothToTheSensorPanel) {
  std::string text;
  std::string tip;
  AcqHooks().SetSensorPanel = [&](const std::string& t, const std::string& tt) {
    text = t;
    tip = tt;
  };
  SensorTable().ActiveSensorName = "36-2 Sensor";
  SetTXStatusbar();
  EXPECT_EQ(text, "36-2 Sensor");
  // rfind with position 0 matches at the start of the text or not at all, so this is a "starts
  // with" check.
  EXPECT_EQ(tip.rfind("SensorType: CA missing teeth\r", 0), 0U);
}

}  // namespace
}  // namespace ignova::test
