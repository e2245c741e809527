// The demo source's engine checked for physical sense, through the blocks the engine receives.
#include "platform/norn/demo_engine_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/filters.h"
#include "demo_rig.h"

namespace ignova {
namespace {

using testing::DemoRig;
using testing::QuietSettings;
using testing::RunConfig;

// Maps an angle into the range from -cycle/2 up to but not including cycle/2. std::fmod keeps the
// sign of its first argument, hence the correction for negative results. For 700 in a 720 cycle:
// 1060 leaves 340, minus 360 gives -20.
double Fold(double angle, double cycle) {
  double a = std::fmod(angle + cycle / 2.0, cycle);
  if (a < 0) a += cycle;
  return a - cycle / 2.0;
}

// Previous and current block of one row, end to end: sample t lies (t + 1) samples after the trigger of
// the previous block.
std::vector<double> Joined(const NornRead& read, size_t row) {
  std::vector<double> joined(read.previous.Row(row).begin(), read.previous.Row(row).end());
  joined.insert(joined.end(), read.block.Row(row).begin(), read.block.Row(row).end());
  return joined;
}

// Crank angle, from the cylinder's own firing TDC, of the highest sample of the row over both blocks.
double PeakAngle(const NornRead& read, size_t row, double offsetDeg, double cycleDeg) {
  // Searching two joined cycles keeps a peak near the trigger in one piece. Index 0 lies one
  // sample after the trigger, hence the + 1: with 0.5 degrees per sample and an offset of 540, a
  // top at index 1099 is 1100 * 0.5 - 540 = 10 degrees.
  const std::vector<double> joined = Joined(read, row);
  const auto top = static_cast<double>(std::max_element(joined.begin(), joined.end()) - joined.begin());
  const double resolution = cycleDeg / static_cast<double>(read.block.Columns());
  return Fold((top + 1.0) * resolution - offsetDeg, cycleDeg);
}

double PeakValue(const NornRead& read, size_t row) {
  const std::vector<double> joined = Joined(read, row);
  return *std::max_element(joined.begin(), joined.end());
}

// The sample of the current block at crank angle `angle` after the trigger, as the engine converts it.
size_t SampleAt(double angle, double resolution, double cycleDeg) {
  // Brings the angle into the range above 0 up to a full cycle, because the first sample lies one
  // step after the trigger. Angle 0 thus becomes 720 and, at 0.5 degrees, index 1439, the last
  // one; left at 0 it would give -1, a huge index once converted to size_t.
  double a = std::fmod(angle, cycleDeg);
  if (a <= 0) a += cycleDeg;
  return static_cast<size_t>(std::lround(a / resolution - 1.0));
}

TEST(DemoEngineModelTest, EveryCylinderPeaksJustAfterItsFiringTdcAtItsOffset) {
  DemoSourceSettings s;
  // Offsets are listed by cylinder, not by firing order: these make the cylinders fire in the
  // order 0, 2, 3, 1.
  s.firingOffsetsDeg = {0, 540, 180, 360};
  DemoRig rig(s);
  ASSERT_EQ(rig.Start({.cylinders = 4, .additional = 1, .pulsesPerCycle = 1440}), "");
  rig.RunCycles(3);
  const NornRead read = rig.source->ReadCycle();
  ASSERT_GT(read.status, 0);
  for (size_t c = 0; c < 4; ++c) {
    const double offset = s.firingOffsetsDeg[c];
    const double peak = PeakAngle(read, c, offset, 720.0);
    EXPECT_GE(peak, 3.0) << "cylinder " << c;
    EXPECT_LE(peak, 25.0) << "cylinder " << c;
    EXPECT_GT(PeakValue(read, c), 35.0) << "cylinder " << c;
    EXPECT_LT(PeakValue(read, c), 90.0) << "cylinder " << c;
    // Compressed at its firing TDC, open at its gas-exchange TDC.
    EXPECT_GT(read.block(c, SampleAt(offset, 0.5, 720.0)), 15.0) << "cylinder " << c;
    EXPECT_LT(read.block(c, SampleAt(offset + 360.0, 0.5, 720.0)), 2.0) << "cylinder " << c;
  }
}

TEST(DemoEngineModelTest, CylindersWithoutOffsetsFireEvenlySpaced) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 3, .additional = 0, .pulsesPerCycle = 720}), "");
  ASSERT_NE(rig.source->Model(), nullptr);
  // Without offsets the cycle is divided evenly: 720 / 3 = 240 degrees apart.
  for (int32_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(rig.source->Model()->FiringOffsetDeg(c), 240.0 * c);
  rig.RunCycles(2);
  const NornRead read = rig.source->ReadCycle();
  for (size_t c = 0; c < 3; ++c) {
    const double peak = PeakAngle(read, c, 240.0 * static_cast<double>(c), 720.0);
    EXPECT_GE(peak, 3.0);
    EXPECT_LE(peak, 25.0);
  }
}

TEST(DemoEngineModelTest, AMisfiringCylinderRunsMotoredSymmetricAboutTdc) {
  DemoSourceSettings s;  // noise and drift on: symmetric within the noise
  s.driftBar = 0.0;
  s.misfireCylinders = {1};
  s.firingOffsetsDeg = {0, 180};
  DemoRig rig(s);
  ASSERT_EQ(rig.Start({.cylinders = 2, .additional = 0, .pulsesPerCycle = 1440}), "");
  DemoEngineModel& model = *rig.source->Model();
  // Asks the model directly for row 1, cycle 7 at 2000 rpm, so no clock is involved. The samples
  // follow the cylinder's own cycle, and CycleAngle gives the angle of each.
  const std::vector<double>& motored = model.ChannelCycle(1, 7, 2000.0);
  int32_t tdc = 0;
  while (std::fabs(model.CycleAngle(1, tdc)) > 1e-9) ++tdc;
  for (int32_t i = 1; i <= 200; ++i) {  // 100 degrees each side
    EXPECT_NEAR(motored[tdc + i], motored[tdc - i], 0.15) << model.CycleAngle(1, tdc + i);
  }
  const auto top = std::max_element(motored.begin(), motored.end()) - motored.begin();
  // The curve is flat at the top, so noise may move the highest sample a few steps away from TDC.
  EXPECT_LE(std::fabs(model.CycleAngle(1, static_cast<int32_t>(top))), 2.5);
  EXPECT_GT(motored[tdc], 14.0);
  EXPECT_LT(motored[tdc], 25.0);

  // The firing cylinder beside it is far from symmetric.
  const std::vector<double> firing = model.ChannelCycle(0, 7, 2000.0);
  // The TDC index found on cylinder 1 is used for cylinder 0 as well. 40 samples are 20 degrees on
  // either side.
  EXPECT_GT(firing[tdc + 40] - firing[tdc - 40], 10.0);
}

TEST(DemoEngineModelTest, TdcDetectionCranksEveryCylinderUnfired) {
  DemoSourceSettings s = QuietSettings();
  s.firingOffsetsDeg = {0, 180, 540, 360};
  DemoRig rig(s);
  // The default 720 pulses give one degree per sample, so the tolerance of 1.01 below allows the
  // peak to be one sample off.
  ASSERT_EQ(rig.Start({.cylinders = 4, .additional = 1, .mode = norn_mode::kTdc}), "");
  rig.RunCycles(2);
  const NornRead read = rig.source->ReadCycle();
  ASSERT_GT(read.status, 0);
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(PeakAngle(read, c, s.firingOffsetsDeg[c], 720.0), 0.0, 1.01) << c;
    EXPECT_LT(PeakValue(read, c), 25.0) << c;
  }
  // No injection while cranking.
  EXPECT_LT(*std::max_element(read.block.Row(4).begin(), read.block.Row(4).end()), 0.1);
}

// Largest magnitude of the high-frequency residue in [from, to) degrees of the cylinder's own cycle.
double RingingBetween(DemoEngineModel& model, int32_t row, double from, double to) {
  // Returns the largest deviation of cycle 5 from its smoothed copy inside the window, or 0 if no
  // sample falls into it. The angles are the cylinder's own, so one window suits cylinders with
  // different firing offsets.
  const std::vector<double> trace = model.ChannelCycle(row, 5, 2000.0);
  const std::vector<double> residue = HighFrequencyResidue(trace, SmoothingLowPass(trace, 3));
  double largest = 0.0;
  for (size_t j = 0; j < trace.size(); ++j) {
    const double a = model.CycleAngle(row, static_cast<int32_t>(j));
    if (a >= from && a < to) largest = std::max(largest, std::fabs(residue[j]));
  }
  return largest;
}

TEST(DemoEngineModelTest, KnockRingsOnlyOnTheChosenCylindersAndOnlyAfterThePeak) {
  DemoSourceSettings s;
  s.knockCylinders = {2};
  s.knock.amplitudeBar = 4.0;
  DemoRig rig(s);
  ASSERT_EQ(rig.Start({.cylinders = 4, .additional = 0, .pulsesPerCycle = 3600}), "");  // 0.2 degrees
  DemoEngineModel& model = *rig.source->Model();
  for (int32_t c = 0; c < 4; ++c) {
    const double after = RingingBetween(model, c, 10.0, 40.0);
    // The window before TDC must be quiet on the knocking cylinder too; this shows that the filter
    // does not take normal compression for ringing.
    const double before = RingingBetween(model, c, -60.0, 0.0);
    EXPECT_LT(before, 0.1) << "cylinder " << c;
    if (c == 2) {
      EXPECT_GT(after, 0.5) << "cylinder " << c;
    } else {
      EXPECT_LT(after, 0.1) << "cylinder " << c;
    }
  }
}

// Cylinder volume [m³] of the settings' geometry.
double Volume(const DemoGeometry& g, double angleDeg) {
  // Slider-crank geometry: clearance volume plus the piston's travel from TDC. At 0 degrees the
  // travel is 0, at 180 it is two crank radii, the full stroke. Lengths are in mm, so 1e-9 turns
  // mm³ into m³. The compression ratio must be above 1, or the clearance term divides by zero.
  const double pi = std::acos(-1.0);
  const double area = pi / 4.0 * g.boreMm * g.boreMm;
  const double crank = g.strokeMm / 2.0;
  const double theta = angleDeg * pi / 180.0;
  const double s = crank / g.conRodMm * std::sin(theta);
  const double travel = crank * (1.0 - std::cos(theta)) + g.conRodMm * (1.0 - std::sqrt(1.0 - s * s));
  return (area * g.strokeMm / (g.compressionRatio - 1.0) + area * travel) * 1e-9;
}

// Rebuilds the heat release from the pressure trace alone and compares it with the setting. It
// needs the quiet settings, since scatter would change the heat and noise would add up in the
// pressure steps.
TEST(DemoEngineModelTest, TheFirstLawGivesBackTheHeatReleased) {
  for (bool misfire : {false, true}) {
    DemoSourceSettings s = QuietSettings();
    if (misfire) s.misfireCylinders = {0};
    DemoRig rig(s);
    ASSERT_EQ(rig.Start({.cylinders = 1, .additional = 0, .pulsesPerCycle = 3600}), "");
    DemoEngineModel& model = *rig.source->Model();
    const std::vector<double>& p = model.ChannelCycle(0, 2, 2000.0);
    const double kappa = s.combustion.polytropicExponent;
    double heat = 0.0;
    for (int32_t j = 0; j + 1 < static_cast<int32_t>(p.size()); ++j) {
      const double a0 = model.CycleAngle(0, j), a1 = model.CycleAngle(0, j + 1);
      // The balance holds for a closed cylinder, so intervals that reach outside inlet closing and
      // exhaust opening are skipped.
      if (a0 < s.combustion.inletClosingDeg || a1 > s.combustion.exhaustOpeningDeg) continue;
      const double v0 = Volume(s.geometry, a0), v1 = Volume(s.geometry, a1);
      // Bar becomes pascal with 1e5; the mean pressure takes 0.5e5 because it halves the sum in
      // the same step.
      const double dp = (p[j + 1] - p[j]) * 1e5, pm = (p[j + 1] + p[j]) * 0.5e5;
      // Heat of one step: (V dp + kappa p dV) / (kappa - 1), with mean volume and mean pressure.
      // In polytropic compression or expansion the two terms cancel, which is why the misfiring
      // case must add up to about 0.
      heat += ((v0 + v1) / 2.0 * dp + kappa * pm * (v1 - v0)) / (kappa - 1.0);
    }
    EXPECT_NEAR(heat, misfire ? 0.0 : s.combustion.heatReleaseJ, 4.0) << misfire;
  }
}

TEST(DemoEngineModelTest, TheInjectorNeedleOpensAndClosesAtItsAngles) {
  DemoSourceSettings s = QuietSettings();
  s.firingOffsetsDeg = {0, 360};
  DemoRig rig(s);
  ASSERT_EQ(rig.Start({.cylinders = 2, .additional = 2, .pulsesPerCycle = 1440}), "");
  DemoEngineModel& model = *rig.source->Model();
  for (int32_t row : {2, 3}) {  // additional channel n follows cylinder n
    const std::vector<double>& needle = model.ChannelCycle(row, 3, 2000.0);
    // 999 marks an edge not found yet; left standing, it fails the comparisons below.
    double opens = 999, closes = 999;
    for (size_t j = 1; j < needle.size(); ++j) {
      // Keeps the first rise through 0.5, while the closing edge below keeps the last fall.
      if (needle[j - 1] <= 0.5 && needle[j] > 0.5 && opens == 999)
        opens = model.CycleAngle(row, static_cast<int32_t>(j));
      if (needle[j - 1] >= 0.5 && needle[j] < 0.5) closes = model.CycleAngle(row, static_cast<int32_t>(j));
    }
    // The needle passes 0.5 halfway up its ramp, so half a ramp is added to the start and, below,
    // taken off the end. The tolerance is one half-degree sample and a little more.
    EXPECT_NEAR(opens, s.injector.startDeg + s.injector.rampDeg / 2.0, 0.51) << row;
    EXPECT_NEAR(closes, s.injector.startDeg + s.injector.durationDeg - s.injector.rampDeg / 2.0, 0.51) << row;
  }
}

TEST(DemoEngineModelTest, OwnCyclesJoinWithoutAStepAcrossTheGasExchangeTdc) {
  for (int16_t revolutions : {2, 1}) {
    DemoRig rig(QuietSettings());
    ASSERT_EQ(rig.Start({.cylinders = 1, .additional = 0, .revolutions = revolutions}), "");
    DemoEngineModel& model = *rig.source->Model();
    // Both cycles are held as copies, so the comparison does not depend on how long the returned
    // reference stays valid.
    const std::vector<double> first = model.ChannelCycle(0, 4, 2000.0);
    const std::vector<double> next = model.ChannelCycle(0, 5, 2000.0);
    // The last sample of one cycle and the first of the next are neighbours in time, so they may
    // differ by no more than one ordinary step.
    EXPECT_NEAR(first.back(), next.front(), 0.02) << revolutions;
  }
}

TEST(DemoEngineModelTest, ATwoStrokeEngineFiresOncePerRevolution) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 1, .additional = 0, .pulsesPerCycle = 360, .revolutions = 1}), "");
  // One revolution at 2000 rpm takes 60000 / 2000 = 30 ms, half the four-stroke cycle.
  EXPECT_DOUBLE_EQ(rig.CycleMs(), 30.0);
  rig.RunCycles(3);
  const NornRead read = rig.source->ReadCycle();
  ASSERT_EQ(read.block.Columns(), 360u);
  const double peak = PeakAngle(read, 0, 0.0, 360.0);
  EXPECT_GE(peak, 3.0);
  EXPECT_LE(peak, 25.0);
  EXPECT_LT(read.block(0, SampleAt(180.0, 1.0, 360.0)), 2.0);  // scavenging at BDC
}

TEST(DemoEngineModelTest, BurnsScatterFromCycleToCycleAndTheZeroDriftsSlowly) {
  DemoSourceSettings s;
  // With the noise off, the drift is what moves the intake level, and the peaks vary by burn
  // scatter and drift.
  s.noiseBar = 0.0;
  DemoRig rig(s);
  ASSERT_EQ(rig.Start({.cylinders = 1, .additional = 0}), "");
  DemoEngineModel& model = *rig.source->Model();
  std::vector<double> peaks;
  std::vector<double> intake;  // pressure at -300 degrees: the intake level plus the drift
  for (int64_t n = 0; n < 600; ++n) {
    const std::vector<double>& p = model.ChannelCycle(0, n, 2000.0);
    peaks.push_back(*std::max_element(p.begin(), p.end()));
    intake.push_back(p[60]);  // grid point 0 is -360 at one degree per sample
  }
  // Confirms that index 60 really is -300 degrees; another sample grid would make the intake
  // values meaningless.
  ASSERT_DOUBLE_EQ(model.CycleAngle(0, 60), -300.0);
  double mean = 0, squares = 0;
  for (double v : peaks) mean += v / static_cast<double>(peaks.size());
  for (double v : peaks) squares += (v - mean) * (v - mean) / static_cast<double>(peaks.size());
  // The lower limit proves that the burns vary at all, the upper one that the engine still runs
  // plausibly.
  EXPECT_GT(std::sqrt(squares), 0.3);
  EXPECT_LT(std::sqrt(squares), 8.0);

  const auto [low, high] = std::minmax_element(intake.begin(), intake.end());
  EXPECT_GT(*high - *low, 0.4);  // the drift's swing of about twice 0.3 bar
  // A large swing overall with tiny steps between neighbouring cycles is what tells drift from
  // noise.
  for (size_t n = 1; n < intake.size(); ++n) EXPECT_LT(std::fabs(intake[n] - intake[n - 1]), 0.01);
}

}  // namespace
}  // namespace ignova
