// The hardware's speed limits, the driver version and the pre-check's span warning.
#include "engine/hardware_limits.h"

#include "engine/run_test_support.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// With 2 revolutions and 720 pulses per cycle, a rate of r samples per second allows r * 60 * 2 /
// 720 = r / 6 rpm.
LimitInputs Inputs(const std::string& type, int32_t maxRate, int32_t channels, bool fixedSpeed = false) {
  LimitInputs in;
  in.hardware.adType = type;
  in.hardware.maxSampleRate = maxRate;
  in.channels = channels;
  in.revsPerCycle = 2;
  in.cdmPerCycle = 720;
  in.cdmDivisor = 1;
  in.fixedSpeedSensor = fixedSpeed;
  return in;
}

TEST(HardwareLimits, HighestSpeedByHardwareType) {
  struct Case {
    const char* type;
    bool fixedSpeed;
    bool fullRate;
    double expected;
  };
  // Without a fixed-speed sensor the board rate is divided by 5 for NI, by the 4 channels for NIMX
  // unless it runs at full rate, by 8 for SPECTRUM and not at all for KORVIN. With such a sensor
  // NI, NIMX and SPECTRUM use a figure of their own instead of the board rate, for NIMX even at
  // full rate, while DEMO still shares the board rate.
  const Case cases[] = {
      {"NI", false, false, 1250000.0 / 5 * 60 * 2 / 720},  // n + 1 channels share the board
      {"NI", true, false, 100000.0 * 60 * 2 / 720},
      {"NIMX", false, true, 1250000.0 * 60 * 2 / 720},
      {"NIMX", true, true, 10176.0 * 2 / 720},
      {"NIMX", false, false, 1250000.0 / 4 * 60 * 2 / 720},
      {"SPECTRUM", false, false, 1250000.0 / 8 * 60 * 2 / 720},
      {"SPECTRUM", true, false, 6000000.0 * 2 / 720},
      {"KORVIN", false, false, 1250000.0 * 60 * 2 / 720},
      {"DEMO", true, false, 1250000.0 / 4 * 60 * 2 / 720},
  };
  for (const Case& c : cases) {
    LimitInputs in = Inputs(c.type, 1250000, 4, c.fixedSpeed);
    in.hardware.nimxFullRate = c.fullRate;
    // The tolerance is relative because the expected speeds range from about 28 to more than
    // 200000 rpm.
    EXPECT_NEAR(MaxSpeedFor(in, 1), c.expected, c.expected * 1e-6) << c.type << c.fixedSpeed << c.fullRate;
  }
  // Written out as plain numbers, independent of the formulas above: 1250000 / 5 = 250000 samples
  // per second, and a sixth of that is 41666.67 rpm.
  EXPECT_NEAR(MaxSpeedFor(Inputs("NI", 1250000, 4), 1), 41666.67, 0.01);
  EXPECT_NEAR(MaxSpeedFor(Inputs("NI", 1250000, 4, true), 1), 16666.67, 0.01);
}

TEST(HardwareLimits, LowestSpeedByHardwareType) {
  EXPECT_FLOAT_EQ(MinSpeedFor(Inputs("KORVIN", 0, 4, true), 1), 9.6F);
  EXPECT_FLOAT_EQ(MinSpeedFor(Inputs("NI", 0, 4, true), 1), 96.0F);
  // The second argument is 3 while cdmDivisor is 1, so the result shows which of the two is used.
  EXPECT_NEAR(MinSpeedFor(Inputs("SPECTRUM", 0, 4), 3), 833.33, 0.01) << "the SPECTRUM row uses CdmDivisor";
  EXPECT_NEAR(MinSpeedFor(Inputs("DEMO", 0, 4), 2), 18360.0 * 2 * 2 / 720, 1e-3);
  EXPECT_NEAR(MinSpeedFor(Inputs("KORVIN", 0, 4), 1), 1836.0 * 2 / 720, 1e-3);
}

TEST(HardwareLimits, HighestRatePerChannel) {
  EXPECT_EQ(MaxFrequencyFor(Inputs("SPECTRUM", 1000000, 4)), 125000);
  EXPECT_EQ(MaxFrequencyFor(Inputs("NI", 1000000, 4)), 200000);
  EXPECT_EQ(MaxFrequencyFor(Inputs("NIMX", 1000000, 3)), 333333);
  EXPECT_EQ(MaxFrequencyFor(Inputs("KORVIN", 1000000, 3)), 1000000);
  // 1000004 / 8 = 125000.5. Rounding halves upwards would give 125001.
  EXPECT_EQ(MaxFrequencyFor(Inputs("DEMO", 1000004, 3)), 125000) << "125000.5 rounds to the even neighbour";
}

// Dividing by zero has to surface as an Error; plain floating-point division would quietly return
// infinity.
TEST(HardwareLimits, NoClockPulsesOrChannelsIsAnArithmeticError) {
  LimitInputs in = Inputs("DEMO", 1000000, 4);
  in.cdmPerCycle = 0;
  EXPECT_THROW(MinSpeedFor(in, 1), Error);
  EXPECT_THROW(MaxSpeedFor(Inputs("DEMO", 1000000, 0), 1), Error);
}

TEST(HardwareLimits, DriverVersionNumber) {
  // The digits after " V" are read as one number with the points left out: 1.02.003 becomes
  // 102003. A text with nothing after the marker gives 0.
  EXPECT_EQ(DriverVersionNumber("Norn demo source V1.02.003"), 102003);
  EXPECT_EQ(DriverVersionNumber("NornServer V2.10.120"), 210120);
  EXPECT_EQ(DriverVersionNumber("x1.02.002"), 102002) << "without \" V\" the first character is dropped";
  EXPECT_EQ(DriverVersionNumber(""), 0);
  EXPECT_EQ(DriverVersionNumber("Norn V"), 0);
}

class PreCheck : public RunFixture {};

TEST_F(PreCheck, TheWindowBeyondTheDisplaySpanIsAWarningOnly) {
  Configure(3);
  MessParameter().WindowStart = -30;
  MessParameter().WindowEnd = 90;
  EXPECT_FALSE(DisplayAngleSpan().has_value()) << "nothing defines a span";
  EXPECT_TRUE(CheckParameter());
  EXPECT_TRUE(messages_.lines.empty());

  // This layout alone sets the span to -20..60, which the window of -30..90 exceeds on both sides.
  // If the free layout counted, its -300..300 would hide the warning.
  DisplayLayout diagram;
  diagram.Name = "Pressure";
  diagram.WindowType = 1;
  diagram.XStart = -20;
  diagram.XEnd = 60;
  DisplayLayout free;
  free.Name = kFreeLayoutName;
  free.WindowType = 1;
  free.XStart = -300;
  free.XEnd = 300;
  Layouts() = {diagram, free};
  // Still true: the warning is a message line, and the user is asked nothing.
  EXPECT_TRUE(CheckParameter());
  ASSERT_EQ(messages_.lines.size(), 1U);
  EXPECT_EQ(messages_.lines[0], "The measurement window exceeds the allowed size (-20, 60).");
  EXPECT_TRUE(ui().messages.empty());

  // The heat release range widens the span to the lowest start and highest end, -40..100, and the
  // window now fits.
  MessParameter().HeatReleaseOn = true;
  MessParameter().HeatReleaseStart = -40;
  MessParameter().HeatReleaseEnd = 100;
  const auto span = DisplayAngleSpan();
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(span->start, -40);
  EXPECT_EQ(span->end, 100);
  EXPECT_EQ(WindowExceedsSpanText(), "");
}

}  // namespace
}  // namespace ignova::test
