/*
 * Checks the rules that derive one part of the dialog from another: which controls are offered,
 * what the correction channel list holds, what goes into the memory estimate, and how an
 * engine-type switch rescales the entries. Each rule takes the field values and returns a new
 * state, so the tests need no dialog. Messages are compared through the same text table the rules
 * use.
 */
#include "paramdialog/option_rules.h"

#include <gtest/gtest.h>

#include "shell/texts.h"

namespace ignova {
namespace {

class OptionRules : public ::testing::Test {
 protected:
  // The expected messages are built with GetText, so the table has to be filled before any rule or
  // check asks for a text.
  void SetUp() override { InitDefaultTexts(); }

  // Only the channel number is set; the other fields of a row keep their defaults.
  static std::vector<ChannelTableRow> Channels(std::vector<int16_t> numbers) {
    std::vector<ChannelTableRow> rows(numbers.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i].channel = numbers[i];
    return rows;
  }
};

// For each type all five flags are checked, the hidden ones too, so a control left over from
// another type is noticed.
TEST_F(OptionRules, ZeroCorrectionControlsPerType) {
  const ZeroCorrVisibility t = ZeroCorrVisibilityFor(ZeroCorrType::ThermodynamicZero);
  EXPECT_TRUE(t.referencePoints);
  EXPECT_FALSE(t.knownFrame || t.measuredFrame || t.channelList || t.correctionPos);
  const ZeroCorrVisibility k = ZeroCorrVisibilityFor(ZeroCorrType::Known);
  EXPECT_TRUE(k.knownFrame && k.correctionPos);
  EXPECT_FALSE(k.measuredFrame || k.channelList || k.referencePoints);
  const ZeroCorrVisibility m = ZeroCorrVisibilityFor(ZeroCorrType::Measured);
  EXPECT_TRUE(m.measuredFrame && m.channelList && m.correctionPos);
  EXPECT_FALSE(m.knownFrame || m.referencePoints);
}

TEST_F(OptionRules, CorrectionChannelList) {
  const std::vector<ChannelTableRow> rows = Channels({0, 1, 3, 12});
  // The list starts after the first two rows, so channels 0 and 1 are left out and 3 and 12 appear
  // with two digits. Skipping all four rows leaves the single entry "Empty".
  const std::vector<std::string> entries = ZeroCorrChannelEntries(rows, {2, 2});
  EXPECT_EQ(entries, (std::vector<std::string>{"03", "12"}));
  EXPECT_EQ(ZeroCorrChannelSelection(entries, "12"), 1);
  // A channel that is no longer in the list falls back to the first entry instead of to no
  // selection.
  EXPECT_EQ(ZeroCorrChannelSelection(entries, "07"), 0);
  EXPECT_EQ(ZeroCorrChannelEntries(rows, {4, 0}), (std::vector<std::string>{"Empty"}));
  // The stored position counts from 1 and the list from 0, so 2 selects index 1.
  EXPECT_EQ(StoredZeroCorrSelection(2, 5), 1);
  EXPECT_EQ(StoredZeroCorrSelection(2, 0), 0);
  EXPECT_EQ(NoAdditionalChannelMessage(), GetText(61086) + "\r\n" + GetText(61087));
}

TEST_F(OptionRules, StorableCyclesArguments) {
  const std::vector<ChannelTableRow> rows = Channels({0, 1, 2, 3, 7, 5});
  // The fields are filled by position and arrive as the texts typed, which the rule has to read as
  // numbers. The rows include channels out of order, to show that the list keeps the order of the
  // table.
  MaxCyclesFields f{"4", "2", "0.5", "-30", "90.5", 1, 0, true, false, true, false};
  MemoryEstimateInput in = MaxCyclesInput(f, rows);
  EXPECT_EQ(in.cylinders, 4);
  EXPECT_EQ(in.addChannels, 2);
  EXPECT_EQ(in.resolution, 0.5F);
  EXPECT_EQ(in.windowStart, -30.0F);
  EXPECT_EQ(in.windowEnd, 90.5F);
  EXPECT_EQ(in.sensorType, 1);
  EXPECT_EQ(in.revsPerCycle, 2);
  // 4 cylinders and 2 additional channels take the first six rows, each number followed by a
  // semicolon, the last one too.
  EXPECT_EQ(in.channelList, "0;1;2;3;7;5;");
  EXPECT_TRUE(in.knock);
  EXPECT_TRUE(in.derivative);  // maximum pressure rise needs the derivative too
  EXPECT_FALSE(in.heatRelease);
  // Engine type 0 needs two revolutions per cycle, types 1 and 2 need one.
  f.engineType = 1;
  EXPECT_EQ(MaxCyclesInput(f, rows).revsPerCycle, 1);
  f.engineType = 2;
  EXPECT_EQ(MaxCyclesInput(f, rows).revsPerCycle, 1);
  f.additional = "abc";
  // A count that can't be read counts as 0, so only the four cylinder rows remain.
  EXPECT_EQ(MaxCyclesInput(f, rows).channelList, "0;1;2;3;");
}

TEST_F(OptionRules, DependentControls) {
  // One row per rule: the inputs changed from the plain state and the state that follows.
  const struct {
    const char* rule;
    void (*set)(ControlInputs&);
    bool (*check)(const ControlStates&);
  } cases[] = {
      {"simulation", [](ControlInputs& i) { i.simulation = true; }, [](const ControlStates& s) { return s.simulationControls; }},
      {"heat release", [](ControlInputs& i) { i.heatRelease = true; }, [](const ControlStates& s) { return s.heatReleaseControls; }},
      {"mean pressures", [](ControlInputs& i) { i.meanPressures = true; }, [](const ControlStates& s) { return s.misfireControls; }},
      {"pump", [](ControlInputs& i) { i.engineType = 2; }, [](const ControlStates& s) { return s.rodDiameterColumn; }},
      {"two-stroke", [](ControlInputs& i) { i.engineType = 1; }, [](const ControlStates& s) { return !s.rodDiameterColumn && !s.triggerPulseOptions; }},
      {"knock", [](ControlInputs& i) { i.knock = true; }, [](const ControlStates& s) { return s.knockControls; }},
      {"zero correction", [](ControlInputs& i) { i.zeroCorrection = true; }, [](const ControlStates& s) { return s.zeroCorrectionControls; }},
      {"plain", [](ControlInputs&) {}, [](const ControlStates& s) { return s.triggerPulseOptions && s.tdcButton && !s.bothEdgesOption && !s.simulationControls && !s.knockControls && !s.suggestion; }},
      {"second sensor", [](ControlInputs& i) { i.sensorType = 1; }, [](const ControlStates& s) { return !s.triggerPulseOptions; }},
      {"analyze", [](ControlInputs& i) { i.analyzeMode = true; }, [](const ControlStates& s) { return !s.tdcButton; }},
      {"gasoline", [](ControlInputs& i) { i.mediumType = 0; }, [](const ControlStates& s) { return s.suggestion == GetText(61079) + "\r\n" + GetText(61080) + "\r\n" + GetText(61081); }},
      {"diesel", [](ControlInputs& i) { i.mediumType = 1; }, [](const ControlStates& s) { return s.suggestion == GetText(61079) + "\r\n" + GetText(61082); }},
      {"korvin", [](ControlInputs& i) { i.adType = "KORVIN"; }, [](const ControlStates& s) { return s.bothEdgesOption; }},
      {"korvin second sensor", [](ControlInputs& i) { i.adType = "KORVIN"; i.sensorType = 1; }, [](const ControlStates& s) { return !s.bothEdgesOption; }},
      {"clock module", [](ControlInputs& i) { i.adType = "KORVIN"; i.clockModuleActive = true; i.clockModuleSensor = 2; },
       [](const ControlStates& s) { return s.clockModuleSensors && !s.bothEdgesOption && !s.triggerPulseOptions && !s.removeSensorEnabled; }},
      {"own clock sensor", [](ControlInputs& i) { i.clockModuleActive = true; i.clockModuleSensor = 4; }, [](const ControlStates& s) { return s.removeSensorEnabled; }},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh inputs, so no rule is met through a setting left by an earlier
    // row.
    ControlInputs in;
    c.set(in);
    EXPECT_TRUE(c.check(DeriveControlStates(in))) << c.rule;
  }
}

// Moving from 720 to 360 degrees halves the pulses and the position, and moving back doubles them.
// The position is then held to half a cycle either way: -400 becomes -200 and is limited to -180,
// and -190 becomes -380 and is limited to -360. An odd count keeps its fraction, 725 giving 362.5.
// If the cycle length stays the same or the type is -1, nothing is converted.
TEST_F(OptionRules, EngineTypeSwitchConvertsTheCycleLength) {
  const struct {
    const char* pulses;
    const char* pos;
    int degrees;
    int type;
    const char* pulsesOut;
    const char* posOut;
    int degreesOut;
  } cases[] = {
      {"720", "300", 720, 1, "360", "150", 360},   {"360", "150", 360, 0, "720", "300", 720},
      {"720", "-400", 720, 1, "360", "-180", 360}, {"360", "170", 360, 0, "720", "340", 720},
      {"360", "-190", 360, 0, "720", "-360", 720}, {"725", "0", 720, 2, "362.5", "0", 360},
      {"360", "150", 360, 2, "360", "150", 360},   {"360", "150", 360, 1, "360", "150", 360},
      {"abc", "x", 720, 1, "0", "0", 360},         {"720", "300", 720, -1, "720", "300", 720},
  };
  for (const auto& c : cases) {
    const EngineTypeFields r = SwitchEngineType({c.pulses, c.pos, c.degrees}, c.type);
    EXPECT_EQ(r.clockPulses, c.pulsesOut) << c.pulses << " " << c.type;
    EXPECT_EQ(r.correctionPos, c.posOut) << c.pos << " " << c.type;
    EXPECT_EQ(r.degreesPerCycle, c.degreesOut);
  }
}

}  // namespace
}  // namespace ignova
