// The per-cycle kernel on raw blocks built from known pressure laws.
#include "engine/cycle_kernel.h"

#include "calc/result_sentinel.h"
#include "engine/engine_test_setup.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "platform/norn/demo_engine_model.h"
#include "shell/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ignova {
namespace {

using test::EngineSetup;

// Builds raw blocks from pressure laws given over each cylinder's own angle, runs them through
// Phasenversatz and compares the program-wide cycle records and summaries with values worked out
// from the same laws. The fixture applies an engine setup first; a test then changes single
// records and calls Run, which reads those records at that moment. Workspace, run state and the
// data-confirmed flag live in the fixture, so successive calls in one test act as cycles of one
// run until they are reset.
double Fold(double theta) {
  // The result lies above minus half a cycle and up to plus half: with 720°, both 360 and -360
  // give 360, and 390 gives -330. The cycle length comes from the current setup.
  const double degrees = EngineCycle().DegreesPerCycle;
  while (theta > degrees / 2) theta -= degrees;
  while (theta <= -degrees / 2) theta += degrees;
  return theta;
}

// A distinct straight line per channel, so every sample tells which channel and angle it came from.
double Linear(int ch, double theta) { return ch * 1000.0 + theta; }

class CycleKernel : public ::testing::Test {
 protected:
  void SetUp() override { Configure(EngineSetup{}); }
  // The sink set in Configure captures this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { SetKernelMessageSink({}); }

  void Configure(const EngineSetup& setup) {
    test::ApplySetup(setup);
    // A second Configure within a test must start like a new run: positions kept in the workspace
    // and the note of messages already given would otherwise carry over from the setup before.
    workspace_ = KernelWorkspace{};
    run_ = KernelRunState{};
    measureDataOK_ = true;
    messages_.clear();
    SetKernelMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }

  // An empty `previous` stands for a cycle without a block before it. Results go to the records at
  // `index`, while Curve reads record 0 only. The kernel may change measureDataOK_, run_ and
  // workspace_, and the next call sees those changes.
  KernelResult Run(const Array2D& block, const Array2D& previous = Array2D(), float speed = 3000.0F,
                   const KernelSettings& settings = test::TestKernelSettings(), size_t index = 0) {
    KernelRecords records = KernelRecords::ProgramWide();
    const KernelCycle cycle{block, previous, MessParameter().ResolutionIndex, speed, Cycles()[index],
                            CycleSummaries()[index]};
    return Phasenversatz(cycle, records, settings, measureDataOK_, run_, workspace_);
  }

  static double Curve(int ch, int i) { return Cycles()[0].Curves(ch, i); }
  static float Resolution() { return test::SetupResolution(); }
  static int WindowPoints() { return VolumeTables().WindowPoints; }
  // With a start of -30° and 0.5° per sample, point 60 is 0° and point 239 is 89.5°; the end of
  // the window at 90° is not a point of its own.
  static double WindowAngle(int i) { return MessParameter().WindowStart + i * static_cast<double>(Resolution()); }

  KernelWorkspace workspace_;
  KernelRunState run_;
  bool measureDataOK_ = true;
  std::vector<std::string> messages_;
};

TEST_F(CycleKernel, EachChannelsWindowStartsAtWindowStartOfItsOwnCylinder) {
  MotorData().ScaleFactor[4] = 2.0F;  // the additional channel: scaled, no zero point
  MotorData().ScaleOffset[4] = 1.0F;
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  const KernelResult r = Run(block);
  EXPECT_TRUE(r.good);
  EXPECT_EQ(r.channelsStored, 5);
  ASSERT_EQ(WindowPoints(), 240);
  // Points 60 and 61 are the two sides of the seam for channel 0: its 0° sample is the last of the
  // block and its 0.5° sample the first. With no block before, the head comes from the end of the
  // same block.
  for (int ch = 0; ch < 4; ++ch) {
    for (int i : {0, 1, 60, 61, 239}) EXPECT_DOUBLE_EQ(Curve(ch, i), Linear(ch, WindowAngle(i))) << ch << " " << i;
  }
  // Factor first, then offset: at -30° the raw 3970 becomes 2 × 3970 + 1 = 7941.
  for (int i : {0, 61, 239}) EXPECT_DOUBLE_EQ(Curve(4, i), 2.0 * Linear(4, WindowAngle(i)) + 1.0) << i;
}

TEST_F(CycleKernel, AWindowPastTheBlockEndStartsInTheBlockBefore) {
  // Channel 0 fires at the trigger: its window from -30° begins 61 samples before the block's end.
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  // The law gives multiples of 0.5 on this grid, so an added 0.25 marks every sample that came
  // from the block before.
  const Array2D previous = test::MakeBlock(test::ChannelOffsets(), [](int ch, double t) { return Linear(ch, t) + 0.25; });
  ASSERT_TRUE(Run(block, previous).good);
  EXPECT_DOUBLE_EQ(Curve(0, 0), Linear(0, -30) + 0.25);
  EXPECT_DOUBLE_EQ(Curve(0, 60), Linear(0, 0) + 0.25);
  EXPECT_DOUBLE_EQ(Curve(0, 61), Linear(0, 0.5));
  // Cylinder 1 fires 540° after the trigger: its whole window lies inside the current block.
  EXPECT_DOUBLE_EQ(Curve(1, 0), Linear(1, -30));
}

TEST_F(CycleKernel, APhaseShiftMovesEveryWindowByThatAngle) {
  MessParameter().PhaseShift = Variant(int16_t{360});
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 5; ++ch) {
    // A shifted angle can leave the cycle and has to come back in at the other end: point 0 reads
    // 330°, point 120 reads 30 + 360 = 390°, which is -330°.
    for (int i : {0, 120, 239}) EXPECT_DOUBLE_EQ(Curve(ch, i), Linear(ch, Fold(WindowAngle(i) + 360))) << ch << " " << i;
  }
}

// Motored polytropic cylinder pressure [bar] over the cylinder's own angle: 1 bar from BDC, p V^n const.
double Polytropic(double theta) {
  // Outside compression and expansion the pressure stays at 1 bar. At -180° the volume ratio below
  // is 1 as well, so the curve joins the flat part without a step.
  if (theta < -180 || theta > 180) return 1.0;
  const double v0 = Volumen(-180.0, 0);
  return std::pow(v0 / Volumen(theta, 0), 1.32);
}

TEST_F(CycleKernel, ThermodynamicZeroFindsEachCylindersSensorOffset) {
  MessParameter().ZeroPointCorrection = Variant::Bool(true);
  BerechnungsParameter().ZeroCorrType = 0;
  // One offset per cylinder, with zero and a negative value among them. The kernel has to recover
  // each from the shape of the curve alone and subtract it, which leaves the pure polytropic
  // curve.
  const std::vector<double> drift = {0.0, 0.35, -0.6, 1.2};
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [&](int ch, double theta) {
    return ch < 4 ? Polytropic(theta) + drift[static_cast<size_t>(ch)] : 0.0;
  });
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_NEAR(Cycles()[0].ZeroOffset(ch), drift[static_cast<size_t>(ch)], 2e-3) << ch;
    for (int i : {0, 60, 120}) EXPECT_NEAR(Curve(ch, i), Polytropic(WindowAngle(i)), 2e-3) << ch << " " << i;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CycleKernel, KnownAndMeasuredZeroPoint) {
  MessParameter().ZeroPointCorrection = Variant::Bool(true);
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  bp.ManualDriftPos = Variant(-100.0);
  bp.ZeroCorrValue[0] = 1.013F;
  // Each channel is constant over the cycle, so the reading at the drift position of -100° equals
  // every other sample and the expected offset is a plain difference.
  const Array2D block =
      test::MakeBlock(test::ChannelOffsets(), [](int ch, double) { return ch < 4 ? 0.5 + 0.1 * ch : 0.8; });

  bp.ZeroCorrType = 1;
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) {
    // The offset is measured minus true pressure: channel 2 reads 0.7, so 0.7 - 1.013 = -0.313,
    // and subtracting that lifts its curve to 1.013.
    EXPECT_NEAR(Cycles()[0].ZeroOffset(ch), 0.5 + 0.1 * ch - 1.013, 1e-6) << ch;
    EXPECT_NEAR(Curve(ch, 0), 1.013, 1e-6) << ch;
  }

  bp.ZeroCorrType = 2;
  bp.ZeroCorrChannel = 0;  // the additional channel reads the reference pressure
  bp.ZeroCorrFilter = 5;
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_NEAR(Cycles()[0].ZeroOffset(ch), 0.5 + 0.1 * ch - 0.8, 1e-6) << ch;
    EXPECT_NEAR(Curve(ch, 10), 0.8, 1e-6) << ch;
  }
  EXPECT_DOUBLE_EQ(Curve(4, 10), 0.8);  // the reference channel itself is not corrected

  // Switched off, the correction writes zero over the offsets left by the run before (-0.1 for
  // channel 2) instead of keeping them.
  MessParameter().ZeroPointCorrection = Variant::Bool(false);
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Cycles()[0].ZeroOffset(ch), 0.0F) << ch;
}

TEST_F(CycleKernel, EqualReferenceVolumesKeepTheOffsetAndSayItOncePerRun) {
  EngineSetup setup;
  setup.refPoint1 = -60.0F;
  setup.refPoint2 = 60.0F;  // the same volume on either side of TDC
  Configure(setup);
  MessParameter().ZeroPointCorrection = Variant::Bool(true);
  // A value the kernel would not produce by itself shows that the old offset is left alone; 0.25
  // is exact in a float, so it can be compared for equality.
  for (int ch = 0; ch < 4; ++ch) Cycles()[0].ZeroOffset(ch) = 0.25F;
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [](int, double t) { return Polytropic(t); });

  test::ScriptedPrompts prompts;
  EXPECT_TRUE(Run(block).good);
  // Both calls share run_, which remembers that the message was given. The cycle still counts as
  // good, since equal volumes only leave the zero point undetermined.
  EXPECT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Cycles()[0].ZeroOffset(ch), 0.25F) << ch;
  ASSERT_EQ(messages_.size(), 1U);
  EXPECT_NE(messages_[0].find("-60.0° and 60.0°"), std::string::npos) << messages_[0];
  EXPECT_TRUE(prompts.ui().messages.empty());  // no error box

  run_ = KernelRunState{};  // the next run
  Run(block);
  EXPECT_EQ(messages_.size(), 2U);
}

// Constant pressure in each stroke of the cylinder's own cycle.
struct StrokePressures {
  double intake = 0.9;
  double compression = 3.0;
  double expansion = 12.0;
  double exhaust = 1.4;
  // Each boundary belongs to the stroke that begins there: -180° is compression, 0° expansion and
  // 180° exhaust.
  double operator()(double theta) const {
    if (theta < -180) return intake;
    if (theta < 0) return compression;
    if (theta < 180) return expansion;
    return exhaust;
  }
};

TEST_F(CycleKernel, FullCycleMeanPressuresOfAFourStrokeCycle) {
  const StrokePressures p;
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [&](int, double t) { return p(t); });
  ASSERT_TRUE(VolumeTables().FullCycleMode);
  // The block repeated as its own predecessor must give the same figures as no predecessor at all,
  // since every cycle of this law is alike.
  for (const Array2D& previous : {Array2D(), block}) {
    ASSERT_TRUE(Run(block, previous, 3000.0F).good);
    const CycleRecord& rec = Cycles()[0];
    const CycleSummary& sum = CycleSummaries()[0];
    for (int ch = 0; ch < 4; ++ch) {
      // At constant pressure a stroke contributes its pressure once, positive while the volume
      // grows and negative while it shrinks: 12 - 3 = 9 bar for the high-pressure loop, 0.9 - 1.4
      // = -0.5 bar for the gas exchange, 8.5 bar net.
      EXPECT_NEAR(rec.IMEP(ch), p.expansion - p.compression, 0.01) << ch;
      EXPECT_NEAR(rec.PMEP(ch), p.intake - p.exhaust, 0.01) << ch;
      EXPECT_NEAR(rec.NMEP(ch), rec.IMEP(ch) + rec.PMEP(ch), 1e-4) << ch;
      EXPECT_EQ(rec.Misfire.ArrayIf<Variant>()->operator()(ch).ToDouble(), 0) << ch;
      const double work = rec.IMEP(ch) * VolumeTables().DisplacementVolume(ch) * 100.0;
      EXPECT_NEAR(sum.IndicatedWork(ch), work, 1e-3) << ch;
      // 3000 / 60 is 50 revolutions per second; the final 2 is there because a four-stroke engine
      // does its work once in two revolutions.
      EXPECT_NEAR(sum.IndicatedPower(ch), work * 3000 / 60 / 1000 / 2, 1e-4) << ch;
      // Torque is work over the angle of two revolutions, 4π, with 3.14 for π as the kernel's
      // results expect. A more exact π would move the expected value by about 0.05 %.
      EXPECT_NEAR(sum.IndicatedTorque(ch), work / 4 / 3.14, 1e-3) << ch;
    }
  }
}

TEST_F(CycleKernel, FullCycleMeanPressuresOfATwoStrokeCycle) {
  EngineSetup setup;
  setup.engineType = 1;
  setup.cdmPerCycle = 720;  // 0.5° per sample over 360°
  setup.ignitionOffsets = {0, 90, 180, 270};
  Configure(setup);
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [](int, double t) { return t < 0 ? 2.0 : 9.0; });
  ASSERT_TRUE(Run(block, Array2D(), 3000.0F).good);
  for (int ch = 0; ch < 4; ++ch) {
    // Only two strokes exist here: 9 - 2 = 7 bar. With no gas exchange loop to split off, the net
    // value equals the indicated one and the pumping part is exactly zero.
    EXPECT_NEAR(Cycles()[0].IMEP(ch), 7.0, 0.01) << ch;
    EXPECT_EQ(Cycles()[0].NMEP(ch), Cycles()[0].IMEP(ch)) << ch;
    EXPECT_EQ(Cycles()[0].PMEP(ch), 0.0F) << ch;
    const double work = CycleSummaries()[0].IndicatedWork(ch);
    // One working cycle per revolution: no halving of the power, and the torque below divides by
    // 2π rather than 4π.
    EXPECT_NEAR(CycleSummaries()[0].IndicatedPower(ch), work * 3000 / 60 / 1000, 1e-4) << ch;
    EXPECT_NEAR(CycleSummaries()[0].IndicatedTorque(ch), work / 2 / 3.14, 1e-3) << ch;
  }
}

// Engine type 3 has a 720° cycle like a four-stroke engine, yet only type 0 splits a pumping loop off
// it: the full-cycle step gives what the window stage gives for the same type.
TEST_F(CycleKernel, FullCycleMeanPressuresSplitAPumpingLoopForEngineTypeZeroOnly) {
  const StrokePressures p;
  for (const int16_t type : {0, 3}) {
    SCOPED_TRACE(testing::Message() << "engine type " << type);
    EngineSetup setup;
    setup.engineType = type;
    Configure(setup);
    ASSERT_TRUE(VolumeTables().FullCycleMode);
    const Array2D block = test::MakeBlock(test::ChannelOffsets(), [&](int, double t) { return p(t); });
    ASSERT_TRUE(Run(block, Array2D(), 3000.0F).good);
    const CycleRecord& rec = Cycles()[0];
    const CycleSummary& sum = CycleSummaries()[0];
    for (int ch = 0; ch < 4; ++ch) {
      const double work = rec.IMEP(ch) * VolumeTables().DisplacementVolume(ch) * 100.0;
      EXPECT_NEAR(sum.IndicatedWork(ch), work, 1e-3) << ch;
      if (type == 0) {
        EXPECT_NEAR(rec.PMEP(ch), p.intake - p.exhaust, 0.01) << ch;
        EXPECT_NEAR(sum.IndicatedTorque(ch), work / 4 / 3.14, 1e-3) << ch;
      } else {
        // The whole 720° goes into one mean pressure, 9 - 0.5 = 8.5 bar. The tolerance is twice
        // that of the split loops because both contribute their error.
        EXPECT_NEAR(rec.IMEP(ch), (p.expansion - p.compression) + (p.intake - p.exhaust), 0.02) << ch;
        EXPECT_EQ(rec.NMEP(ch), rec.IMEP(ch)) << ch;
        EXPECT_EQ(rec.PMEP(ch), 0.0F) << ch;
        // Despite the 720° cycle, power and torque follow the rule of one working cycle per
        // revolution, because only type 0 takes the four-stroke branch.
        EXPECT_NEAR(sum.IndicatedPower(ch), work * 3000 / 60 / 1000, 1e-4) << ch;
        EXPECT_NEAR(sum.IndicatedTorque(ch), work / 2 / 3.14, 1e-3) << ch;
      }
    }
  }
}

TEST_F(CycleKernel, MisfireFromTheFullCycle) {
  StrokePressures p;
  p.expansion = p.compression + 0.2;  // IMEP 0.2 bar, below the threshold of 0.5
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [&](int, double t) { return p(t); });
  ASSERT_TRUE(Run(block).good);
  EXPECT_EQ(Cycles()[0].Misfire.ArrayIf<Variant>()->operator()(2).ToDouble(), 1);
}

TEST_F(CycleKernel, WithoutMeanPressuresTheFullCycleGivesInvalidPressuresOnly) {
  MessParameter().XmepOn = false;
  // A preset value tells "not written" from "written as invalid": the mean pressures are
  // overwritten with the invalid mark, while the summary keeps what it had.
  CycleSummaries()[0].IndicatedWork(1) = 123.0F;
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  ASSERT_TRUE(Run(block).good);
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(Cycles()[0].IMEP(ch), kInvalidResult);
    EXPECT_EQ(Cycles()[0].PMEP(ch), kInvalidResult);
    EXPECT_EQ(Cycles()[0].NMEP(ch), kInvalidResult);
  }
  EXPECT_EQ(CycleSummaries()[0].IndicatedWork(1), 123.0F);
}

TEST_F(CycleKernel, AnInvalidHighPressureRangeMakesEverythingDerivedInvalid) {
  // Set after the setup has filled the volume tables, which would replace it. The net mean
  // pressure spans the whole cycle and does not need this index, so it alone stays valid.
  VolumeTables().IndexHalfStart = -1;  // -180° not on the sample grid
  const StrokePressures p;
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [&](int, double t) { return p(t); });
  ASSERT_TRUE(Run(block).good);
  const CycleRecord& rec = Cycles()[0];
  EXPECT_NEAR(rec.NMEP(0), (p.expansion - p.compression) + (p.intake - p.exhaust), 0.02);
  EXPECT_EQ(rec.IMEP(0), kInvalidResult);
  EXPECT_EQ(rec.PMEP(0), kInvalidResult);
  // An invalid mean pressure is not compared with the misfire threshold, so the cylinder is not
  // reported as misfiring.
  EXPECT_EQ(rec.Misfire.ArrayIf<Variant>()->operator()(0).ToDouble(), 0);
  EXPECT_EQ(CycleSummaries()[0].IndicatedWork(0), kInvalidResult);
  EXPECT_EQ(CycleSummaries()[0].IndicatedPower(0), kInvalidResult);
  EXPECT_EQ(CycleSummaries()[0].IndicatedTorque(0), kInvalidResult);
}

TEST_F(CycleKernel, ABlockWithTooFewRowsEndsTheCallQuietlyAndTheCycleIsNotGood) {
  // Marks one point in every channel, so the curves the kernel never reached can be told from
  // those it wrote before the missing third row ended the call.
  for (int ch = 0; ch < 5; ++ch) Cycles()[0].Curves(ch, 5) = -7.0;
  const Array2D full = test::MakeBlock(test::ChannelOffsets(), Linear);
  Array2D twoRows(2, full.Columns());
  for (size_t ch = 0; ch < 2; ++ch) {
    for (size_t k = 0; k < full.Columns(); ++k) twoRows(ch, k) = full(ch, k);
  }
  test::ScriptedPrompts prompts;
  const KernelResult r = Run(twoRows);
  EXPECT_FALSE(r.good);
  EXPECT_EQ(r.channelsStored, 2);
  EXPECT_DOUBLE_EQ(Curve(1, 5), Linear(1, WindowAngle(5)));
  EXPECT_EQ(Curve(2, 5), -7.0);
  EXPECT_EQ(Curve(4, 5), -7.0);
  EXPECT_TRUE(prompts.ui().messages.empty());
}

TEST_F(CycleKernel, OtherFailuresGoToTheErrorHandler) {
  MotorData().EngineType = Variant("two-stroke");  // not a number: type mismatch in the full-cycle stage
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  {
    // One answer for each of the four cylinders, whose full-cycle stage fails in turn. The
    // additional channel has no such stage and raises no question.
    test::ScriptedPrompts prompts({MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore});
    const KernelResult r = Run(block);
    EXPECT_FALSE(r.good);
    EXPECT_EQ(r.channelsStored, 5);  // Ignore goes on with the next step
    ASSERT_EQ(prompts.ui().messages.size(), 4U);
    EXPECT_NE(prompts.ui().messages[0].text.find("ModCommon Phasenversatz"), std::string::npos);
  }
  {
    test::ScriptedPrompts prompts({MsgAbort});
    const KernelResult r = Run(block);
    EXPECT_FALSE(r.good);
    // The first cylinder fails before it is counted as stored, so the count stays at 0 and no
    // second question follows.
    EXPECT_EQ(r.channelsStored, 0);  // anything else ends the call
    EXPECT_EQ(prompts.ui().messages.size(), 1U);
  }
}

TEST_F(CycleKernel, WithoutErrorTrappingFailuresPassToTheCaller) {
  const Array2D full = test::MakeBlock(test::ChannelOffsets(), Linear);
  const Array2D oneRow(1, full.Columns());
  KernelSettings settings = test::TestKernelSettings();
  // Without trapping, even the missing row that otherwise ends a call quietly leaves the kernel as
  // an exception, so a caller with this setting has to catch it.
  settings.errorTrapping = false;
  try {
    Run(oneRow, Array2D(), 3000.0F, settings);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
}

TEST_F(CycleKernel, TheSyncCheckOfTheFirstCycleFindsTheFiringTopDeadCentre) {
  // The block delivers every cylinder half a cycle later than the parameter set expects.
  std::vector<double> shifted = test::ChannelOffsets();
  for (double& o : shifted) o += 360;
  const Array2D block = test::MakeBlock(shifted, [](int, double t) { return Polytropic(t); });
  KernelSettings settings = test::TestKernelSettings();
  settings.syncCheck = SyncCheckSettings{false, false, false};

  // Unconfirmed data is what makes the kernel check the cycle; Configure leaves the flag set. A
  // successful check sets it again and stores the shift it found.
  measureDataOK_ = false;
  const KernelResult r = Run(block, Array2D(), 3000.0F, settings);
  EXPECT_TRUE(r.syncChecked);
  EXPECT_TRUE(measureDataOK_);
  EXPECT_DOUBLE_EQ(MessParameter().PhaseShift.ToDouble(), 360);
  // The found shift already applies to the cycle that was checked: point 60 holds the compression
  // peak, where an unshifted window would read the flat 1 bar of the gas exchange.
  for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(Curve(ch, 60), Polytropic(0), 1e-9) << ch;

  // Confirmed data: the next cycle is not checked, a manual shift stays in force.
  MessParameter().PhaseShift = Variant(int16_t{0});
  EXPECT_FALSE(Run(block, Array2D(), 3000.0F, settings).syncChecked);
  EXPECT_DOUBLE_EQ(MessParameter().PhaseShift.ToDouble(), 0);
}

TEST_F(CycleKernel, PositionsAreWorkedOutOncePerConfiguration) {
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), Linear);
  Run(block);
  Run(block);
  Run(block);
  // The plans notice a changed parameter by themselves: three equal calls share one build, and the
  // new phase shift below causes a second without any reset by the caller.
  EXPECT_EQ(workspace_.plans.Builds(), 1);
  MessParameter().PhaseShift = Variant(int16_t{360});
  Run(block);
  EXPECT_EQ(workspace_.plans.Builds(), 2);
}

// The demo source's engine: each cylinder's curve peaks shortly after its own firing TDC, a misfiring
// cylinder runs a motored cycle with a low IMEP.
TEST_F(CycleKernel, DemoSourceCyclesGivePhysicalCurves) {
  DemoSourceSettings demo;
  demo.misfireCylinders = {2};
  DemoConfiguration config;
  config.cycleDegrees = 720;
  // 1440 samples over 720° match the 0.5° of the setup; the two are configured separately and have
  // to agree.
  config.samplesPerCycle = 1440;
  config.cylinders = 4;
  config.channels = 5;
  DemoEngineModel model(demo, config);
  for (int ch = 0; ch < 4; ++ch) ASSERT_DOUBLE_EQ(model.FiringOffsetDeg(ch), ch * 180.0);
  EngineSetup setup;
  // The model fires its cylinders in index order, 180° apart, so the setup needs the same offsets
  // or each window would lie on the wrong part of the curve.
  setup.ignitionOffsets = {0, 180, 360, 540};
  Configure(setup);
  MessParameter().ZeroPointCorrection = Variant::Bool(true);

  // Two consecutive cycles of the model, because the window of cylinder 0 begins at the end of the
  // block before.
  const Array2D previous = model.Block(4, 2000.0);
  const Array2D block = model.Block(5, 2000.0);
  ASSERT_TRUE(Run(block, previous, 2000.0F).good);
  for (int ch = 0; ch < 4; ++ch) {
    int peak = 0;
    for (int i = 1; i < WindowPoints(); ++i) {
      // The strict comparison keeps the earliest of equal samples.
      if (Curve(ch, i) > Curve(ch, peak)) peak = i;
    }
    const double peakAngle = WindowAngle(peak);
    if (ch == 2) {
      EXPECT_NEAR(peakAngle, 0.0, 2.0) << "motored cylinder peaks at TDC";
      EXPECT_EQ(Cycles()[0].Misfire.ArrayIf<Variant>()->operator()(ch).ToDouble(), 1);
      EXPECT_LT(std::fabs(Cycles()[0].IMEP(ch)), 0.5);
    } else {
      EXPECT_GT(peakAngle, 0.0) << ch;
      EXPECT_LT(peakAngle, 30.0) << ch;
      EXPECT_GT(Cycles()[0].IMEP(ch), 3.0) << ch;
    }
  }
}

}  // namespace
}  // namespace ignova
