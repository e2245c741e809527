// The settings a run sends the measurement driver.
#include "engine/driver_config.h"

#include "engine/run_test_support.h"
#include "engine/messen.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// Every test starts from the base fixture's state plus Configure(3). The base SetUp is overridden
// here, so it has to be called by name, and before Configure.
class DriverConfig : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    Configure(3);
  }
};

// One row: ScopeBuffer and PreCycles go in with the run mode, and the acquisition mode and cycle
// count that must reach the driver come out.
struct CycleCountCase {
  RunMode mode;
  int16_t buffer;
  int32_t preCycles;
  int32_t acquisitionMode;
  int32_t cycleCount;
};

TEST_F(DriverConfig, CycleCountAndModeOfACurrentDriver) {
  // Scope takes the buffer up to 1000, raises it to the pre-cycles when those are more (1500 and
  // 1001 give 1001), and stops at 32767, the int16_t maximum. Tdc asks for 1000 whatever the
  // buffer of 50 and the 2000 pre-cycles say. Stream asks for one more than the buffer, 250 giving
  // 251, except that 32767 stays as it is because one more would not fit.
  const CycleCountCase cases[] = {
      {RunMode::Scope, 999, 0, 0, 999},       {RunMode::Scope, 1000, 0, 0, 1000},
      {RunMode::Scope, 1001, 0, 0, 1000},     {RunMode::Scope, 1500, 1000, 0, 1000},
      {RunMode::Scope, 1500, 1001, 0, 1001},  {RunMode::Scope, 50, 40000, 0, 32767},
      {RunMode::Tdc, 50, 2000, 1, 1000},      {RunMode::Stream, 250, 5000, 2, 251},
      {RunMode::Stream, 32767, 0, 2, 32767}, {RunMode::ArmedOnly, 60, 0, 0, 60},
  };
  for (const CycleCountCase& c : cases) {
    MessParameter().ScopeBuffer = c.buffer;
    MotorGeometry().PreCycles = Variant(c.preCycles);
    // 99 and -5 occur in no row, so a value that is not sent, or is left over from the row before,
    // fails the comparison.
    demo().SetAcquisitionMode(99);
    demo().SetCycleCount(-5);
    ConfigureDriverSecondBlock(demo(), 102003, c.mode, false);
    EXPECT_EQ(demo().Sent().acquisitionMode, c.acquisitionMode) << c.buffer << " " << c.preCycles;
    EXPECT_EQ(demo().Sent().cycleCount, c.cycleCount) << c.buffer << " " << c.preCycles;
    EXPECT_EQ(demo().Sent().preCycles, c.preCycles);
  }
  // The last row left a buffer of 60 and no pre-cycles, so Stream alone would ask for 61 cycles.
  // The final argument overrides both the mode and the count.
  ConfigureDriverSecondBlock(demo(), 102003, RunMode::Stream, true);
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kReplay);
  EXPECT_EQ(demo().Sent().cycleCount, 0);
}

TEST_F(DriverConfig, SixtyMinusTwoCorrectionAndInversion) {
  struct Case {
    std::string adType;
    bool digital, analog, invert;
    int16_t boardLimit;
    bool clockModule;
    int32_t correction;
    bool inversion;
  };
  // The digital correction gives 1 with a board limit of -1. With limit 0 the analog one gives 2,
  // and the inversion is dropped. The inversion does not depend on a correction being on (third
  // row), while the clock module or a board other than SPECTRUM switches off both.
  const Case cases[] = {
      {"SPECTRUM", true, true, true, -1, false, 1, true},
      {"SPECTRUM", true, true, true, 0, false, 2, false},
      {"SPECTRUM", false, false, true, -1, false, 0, true},
      {"SPECTRUM", true, true, true, -1, true, 0, false},
      {"NI", true, true, true, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    Settings().Digital60_2Corr = c.digital;
    Settings().Analog60_2Corr = c.analog;
    Settings().Invert60_2 = c.invert;
    Program().TachyxActive = c.clockModule;
    // The hook outlives this pass of the loop, so the lambda holds its own copy of the row.
    // Capturing by reference would leave it pointing into the local array after the test.
    RunHook().hardware = [c] {
      HardwareDescription h;
      h.adType = c.adType;
      h.boardChannelLimit = c.boardLimit;
      return h;
    };
    ConfigureDriverFirstBlock(demo());
    EXPECT_EQ(demo().Sent().correction60_2, c.correction) << c.adType << " " << c.boardLimit << c.clockModule;
    EXPECT_EQ(demo().Sent().inversion60_2, c.inversion) << c.adType << " " << c.boardLimit << c.clockModule;
  }
}

TEST_F(DriverConfig, RevolutionsPerCycleAndClockEdges) {
  MessParameter().TriggerPulses = Variant(int16_t{1});
  ConfigureDriverFirstBlock(demo());
  EXPECT_EQ(demo().Sent().revolutionsPerCycle, 1) << "one trigger pulse per cycle on a four-stroke engine";

  RunHook().hardware = [] {
    HardwareDescription h;
    h.adType = "KORVIN";
    return h;
  };
  // This setting stays on for both calls below, so the sensor type alone decides: type 0 clocks on
  // both edges, type 1 does not, although the option asks for it.
  BerechnungsParameter().CdmBothEdges = Variant::Bool(true);
  MessParameter().SensorType = Variant(int16_t{0});
  ConfigureDriverFirstBlock(demo());
  EXPECT_TRUE(demo().Sent().clockOnBothEdges);
  MessParameter().SensorType = Variant(int16_t{1});
  ConfigureDriverFirstBlock(demo());
  EXPECT_FALSE(demo().Sent().clockOnBothEdges);
}

TEST_F(DriverConfig, BoardOutputsComeFromTheSettingsFile) {
  WriteIni(Program().ProgIni, "Options", "SpectrumOutAOpt", "3");
  WriteIni(Program().ProgIni, "Options", "SpectrumOutBInvert", "1");
  ConfigureDriverFirstBlock(demo());
  // The first four bytes are A option, A invert, B option and B invert. Keys that were not written
  // read as 0.
  EXPECT_EQ(demo().Sent().boardOutputs, (std::array<uint8_t, 5>{3, 0, 0, 1, 0}));
}

// A value that is no byte would stop every run: it is refused with a message naming the key and the
// file, and the board gets the default 0 in its place.
TEST_F(DriverConfig, BoardOutputsThatAreNoByteAreRefusedByName) {
  // The order matters: key k fills byte k of the board outputs, and the expectation below is built
  // by that index.
  const std::vector<std::string> keys = {"SpectrumOutAOpt", "SpectrumOutAInvert", "SpectrumOutBOpt", "SpectrumOutBInvert"};
  // One value below the byte range, one above its maximum of 255, and one that is no number.
  for (const char* bad : {"-1", "300", "high"}) {
    for (size_t k = 0; k < keys.size(); ++k) {
      SCOPED_TRACE(keys[k] + " = " + bad);
      // Writing 1 to all four keys removes the bad value of the previous round and makes the
      // refused byte stand out as the single 0 among the first four.
      for (const std::string& key : keys) WriteIni(Program().ProgIni, "Options", key, "1");
      WriteIni(Program().ProgIni, "Options", keys[k], bad);
      // Cleared before each call so that the count below covers this refusal alone.
      messages_.lines.clear();
      ConfigureDriverFirstBlock(demo());
      std::array<uint8_t, 5> expected{1, 1, 1, 1, 0};
      expected[k] = 0;
      EXPECT_EQ(demo().Sent().boardOutputs, expected);
      // ASSERT rather than EXPECT, because the next line reads element 0.
      ASSERT_EQ(messages_.lines.size(), 1u);
      const std::string& line = messages_.lines[0];
      EXPECT_NE(line.find(keys[k]), std::string::npos) << line;
      EXPECT_NE(line.find("\"" + std::string(bad) + "\""), std::string::npos) << line;
      EXPECT_NE(line.find(Program().ProgIni.string()), std::string::npos) << line;
    }
  }
}

// Even on the demo source a refused option used to make every scope start fail with an overflow.
TEST_F(DriverConfig, AScopeStartsWithABoardOptionOfMinusOne) {
  Configure(4);
  WriteIni(Program().ProgIni, "Options", "SpectrumOutBInvert", "-1");
  EXPECT_TRUE(StartRun());
  // The refused -1 arrives as 0, which is also what the three unset options give.
  EXPECT_EQ(demo().Sent().boardOutputs, (std::array<uint8_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(DriverConfig, ChannelListText) {
  MotorData().CylinderCount = 2;
  MotorData().AdditionalChannels = 0;
  // Entries are joined by '#'. Each starts with the input channel, here the channel's own index,
  // followed by three numbers of which the second is the module gain and the third the card
  // offset.
  EXPECT_EQ(ChannelListText(), "0( 1; 1; 0)#1( 1; 1; 0)");
  MotorData().ModuleGain[0] = 0.5F;
  MotorData().CardOffset[1] = -2.0F;
  MotorData().ModuleGain[1] = 0.1F;
  MotorData().InputChannel[1] = Variant(std::string("AI7"));
  // A number below one loses its leading zero, and a minus sign takes the place of the blank that
  // stands before positive numbers. The float 0.1F must come out as .1, without the digits that
  // its inexact binary value would add.
  EXPECT_EQ(ChannelListText(), "0( 1; .5; 0)#AI7( 1; .1;-2)");
  EXPECT_EQ(ChannelListNumber(-0.25, 7), "-.25");
  // Seven digits still fit the limit of 7 and are written out in full; the tiny value below
  // switches to an exponent of two digits.
  EXPECT_EQ(ChannelListNumber(1234567.0, 7), " 1234567");
  EXPECT_EQ(ChannelListNumber(2.5e-9, 7), " 2.5E-09");
}

TEST_F(DriverConfig, SampleStepAndSensorKind) {
  MessParameter().ResolutionIndex = 4;
  std::string fault;
  // Sensor type 2 samples on every clock pulse even though the resolution index is 4. Type 0
  // further down uses the index as its step.
  MessParameter().SensorType = Variant(int16_t{2});
  ConfigureDriverThirdBlock(demo(), RunMode::Scope, false, fault);
  EXPECT_EQ(demo().Sent().clockPulsesPerSample, 1);
  EXPECT_EQ(demo().Sent().sensorKind, 2);

  MessParameter().SensorType = Variant(int16_t{0});
  ConfigureDriverThirdBlock(demo(), RunMode::Scope, false, fault);
  EXPECT_EQ(demo().Sent().clockPulsesPerSample, 4);
  EXPECT_EQ(demo().Sent().sensorKind, 0);
  EXPECT_TRUE(fault.empty()) << fault;

  // SensorType is still 0 here, so the kind 2 expected next can only come from the active sensor
  // mode: mode 5 gives kind 2 and mode 1 gives kind 0.
  Program().TachyxActive = true;
  RunHook().activeSensorMode = [] { return 5; };
  ConfigureDriverThirdBlock(demo(), RunMode::Scope, false, fault);
  EXPECT_EQ(demo().Sent().sensorKind, 2);
  RunHook().activeSensorMode = [] { return 1; };
  ConfigureDriverThirdBlock(demo(), RunMode::Scope, false, fault);
  EXPECT_EQ(demo().Sent().sensorKind, 0);
}

TEST_F(DriverConfig, TheStrobeLightDetectionReadsNoCycles) {
  std::string fault;
  // The mode is Tdc in both calls, so the flag after it is what turns the cycle data off.
  ConfigureDriverThirdBlock(demo(), RunMode::Tdc, true, fault);
  EXPECT_FALSE(demo().Sent().cycleData);
  ConfigureDriverThirdBlock(demo(), RunMode::Tdc, false, fault);
  EXPECT_TRUE(demo().Sent().cycleData);
}

}  // namespace
}  // namespace ignova::test
