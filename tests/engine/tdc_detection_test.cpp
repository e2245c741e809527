// TDC determination: the position of one cycle, the unwrapping and statistics of a cranking run, and
// whole cranking and strobe-light runs on the demo source with a test clock and a stand-in dialog.
#include "engine/tdc_detection.h"

#include "engine/engine_state.h"
#include "engine/messen.h"
#include "engine/run_test_support.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "shell/program.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

// The dialog as the run sees it, recording what the run did to it.
class FakeTdcView : public TdcView {
 public:
  void SetProgressMaximum(int32_t maximum) override { progressMaximum = maximum; }
  void SetProgressValue(int32_t value) override { progressValue = value; }
  void SetProgressVisible(bool visible) override { progressVisible = visible; }
  // Every plotted curve is kept, so the number of curves tells how many cycles a cranking run
  // really used.
  void PlotCurve(const std::vector<double>& curve) override { curves.push_back(curve); }
  void SetResultLabels(const std::string& minimum, const std::string& average, const std::string& maximum,
                       const std::string& deviation) override {
    labels = {minimum, average, maximum, deviation};
  }
  void SetTdcValueText(const std::string& text) override { tdcValue = text; }
  double SliderAngle() override { return sliderAngle; }
  double SliderIncrement() override { return 0.5; }
  void SetStepControlsEnabled(bool enabled) override { stepControlsEnabled = enabled; }
  void SetTriggerDelayText(const std::string& text) override { delayTexts.push_back(text); }
  void SetTriggerDelayVisible(bool visible) override { delayVisible = visible; }
  // Runs poll this flag between their waits. A test sets it from a wait callback, because the run
  // does not return to the test before it has ended.
  bool StopRequested() override { return stop; }

  int32_t progressMaximum = 0;
  int32_t progressValue = 0;
  bool progressVisible = false;
  std::vector<std::vector<double>> curves;
  // Minimum, average, maximum and deviation, in this order. They start as the placeholders, so a
  // run that ends without a result can be told from one that showed numbers.
  std::vector<std::string> labels = {kNoTdcStatistic, kNoTdcStatistic, kNoTdcStatistic, kNoTdcStatistic};
  std::string tdcValue = kNoTdcValue;
  double sliderAngle = 0.0;
  bool stepControlsEnabled = false;
  std::vector<std::string> delayTexts;
  bool delayVisible = false;
  bool stop = false;
};

class TdcRun : public RunFixture {
 protected:
  // No test here spends real time: the pauses of a run are recorded and move the test clock, which
  // is what lets the demo source produce its next cycles. The base fixture is set up first because
  // the hooks use its clock.
  void SetUp() override {
    RunFixture::SetUp();
    RunHook().otBestimmung = [](int16_t channel, float lossAngle, int32_t& cycles) {
      OTBestimmung(channel, lossAngle, cycles);
    };
    InstallTdcView(&view_);
    // This is the pause before the first read. A test can shorten its effect on the clock through
    // startAdvanceMs_, so that the engine has turned only about one cycle when the run begins
    // reading.
    TdcWaits().sleep = [this](int32_t ms) {
      sleeps_.push_back(ms);
      clock().Advance(startAdvanceMs_ < 0 ? ms : startAdvanceMs_);
    };
    // The clock moves before the callback runs, so a callback acts on the state that the next pass
    // will read. Empty entries are skipped, and waits beyond the end of the list just advance the
    // clock.
    TdcWaits().wait = [this](int32_t ms) {
      waits_.push_back(ms);
      clock().Advance(ms);
      const size_t n = waits_.size();
      if (n <= onWait_.size() && onWait_[n - 1]) onWait_[n - 1]();
    };
    TdcWaits().letMessagesRun = [] {};
    Configure(3);
  }
  // The view and the wait hooks point into this fixture, so they are taken out before it goes
  // away. The default locale belongs to the whole process and would otherwise carry over into
  // later tests.
  void TearDown() override {
    InstallTdcView(nullptr);
    TdcWaits() = TdcWaitHooks{};
    QLocale::setDefault(QLocale::system());
    RunFixture::TearDown();
  }

  // Cylinders count from 1 here, but the start call takes a channel from 0. The call returns only
  // when the whole run is over, so anything that must happen during it goes through onWait_.
  void Crank(int16_t cylinder, float lossAngle, int32_t cycles) {
    demo().ClearCallLog();
    Messen().StartScope(Variant(int16_t{1}), Variant(static_cast<int16_t>(cylinder - 1)), Variant(lossAngle),
                        cycles);
  }
  // The value -99 in place of both channel and loss angle selects the strobe-light run instead of
  // cranking.
  void Strobe() {
    demo().ClearCallLog();
    int32_t none = 0;
    Messen().StartScope(Variant(int16_t{1}), Variant(int16_t{-99}), Variant(int16_t{-99}), none);
  }
  std::vector<std::string> TriggerDelays() const {
    std::vector<std::string> delays;
    for (const std::string& call : demo_->CallLog()) {
      if (call.rfind("SetTriggerDelay(", 0) == 0) delays.push_back(call);
    }
    return delays;
  }
  int Messages(const std::string& text) const {
    return static_cast<int>(std::count_if(prompts_->ui().messages.begin(), prompts_->ui().messages.end(),
                                          [&](const MsgRequest& m) { return m.text.find(text) != std::string::npos; }));
  }

  FakeTdcView view_;
  // The start pause and the waits of the passes are kept apart, so that a test can count passes by
  // the waits alone.
  std::vector<int32_t> sleeps_;
  std::vector<int32_t> waits_;
  std::vector<std::function<void()>> onWait_;  // run after the wait of that number (from 1)
  double startAdvanceMs_ = -1;                 // how far the start pause moves the clock; < 0: its length
};

// The demo's TDC of a cylinder in the run's frame: its firing offset from the cycle start, folded into
// 0 … CycleEndAngle.
double DemoTdc(double firingOffset) {
  // With a four-stroke start of -360° and a cycle end of 360°, a firing offset of 180° gives -180°
  // and is raised to 180°. An offset of 540° gives 180° directly, so two positions one crank turn
  // apart become the same angle.
  double tdc = firingOffset + EngineCycle().CycleStartAngle;
  while (tdc < 0) tdc += EngineCycle().CycleEndAngle;
  while (tdc >= EngineCycle().CycleEndAngle) tdc -= EngineCycle().CycleEndAngle;
  return tdc;
}

// --- The position of one cycle ---

TEST_F(TdcRun, ThePeakIndexGivesThePositionFromTheCycleStart) {
  // The position is the cycle start plus peak index times sample angle: -360 + 1079 * 0.5 = 179.5
  // for the second case, and -180 + 10 = -170 for the two-stroke.
  struct Case {
    const char* name;
    int16_t engineType;
    int peakIndex;
    float sampleAngle;
    float scaleFactor;
    // Used for the cases with a positive scale factor. The negative case is checked against -360 +
    // 200 * 0.5 = -260 further down; its raw maximum at sample 720 would give 0.
    float position;
  };
  const Case cases[] = {
      {"first sample", 0, 0, 0.5F, 1.0F, -360.0F},
      {"four-stroke, half-degree samples", 0, 1079, 0.5F, 1.0F, 179.5F},
      {"two-stroke starts at -180", 1, 10, 1.0F, 1.0F, -170.0F},
      {"a negative scale factor turns the smallest raw value into the peak", 0, 200, 0.5F, -1.0F, 0.0F},
  };
  for (const auto& c : cases) {
    SetEngineCycleConstants(Variant(c.engineType));
    MotorData().ScaleFactor(1) = c.scaleFactor;
    MotorData().ScaleOffset(1) = 3.0F;
    Array2D data(2, 1440, 1.0);
    data(1, static_cast<size_t>(c.peakIndex)) = c.scaleFactor > 0 ? 50.0 : -50.0;
    data(1, 1439 - static_cast<size_t>(c.peakIndex)) = c.scaleFactor > 0 ? 0.0 : 2.0;  // a dip elsewhere
    // Scaled by -1 and shifted by 3, this 40 becomes -37, while the -50 at sample 200 becomes 53.
    // The search must therefore run on the scaled curve and not on the raw samples.
    if (c.scaleFactor < 0) data(1, 720) = 40.0;  // the raw maximum is the scaled minimum
    std::vector<double> curve;
    float position = 1.0F;
    GetOTPos(data, c.sampleAngle, 1, curve, position);
    const int peak = c.scaleFactor > 0 ? c.peakIndex : 200;
    EXPECT_FLOAT_EQ(position, c.scaleFactor > 0 ? c.position : -360.0F + peak * c.sampleAngle) << c.name;
    ASSERT_EQ(curve.size(), 1440U) << c.name;
    EXPECT_DOUBLE_EQ(curve[static_cast<size_t>(peak)], c.scaleFactor * data(1, static_cast<size_t>(peak)) + 3.0)
        << c.name;
  }
  EXPECT_TRUE(ui().messages.empty());
}

// Channel 7 does not exist in a block of two rows. The caller gets 0 and not the 12 it passed in,
// so a stale position cannot pass for a new one.
TEST_F(TdcRun, APositionThatCannotBeFoundIsZeroAfterTheErrorHandler) {
  ui().answers = {MsgAbort};
  std::vector<double> curve;
  float position = 12.0F;
  GetOTPos(Array2D(2, 10, 1.0), 0.5F, 7, curve, position);
  EXPECT_EQ(position, 0.0F);
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::AbortRetryIgnore);
}

// --- Unwrapping and statistics ---

TEST(TdcPositions, UnwrapsAroundTheFirstUsedCycle) {
  // A negative position is first raised by the cycle end. After that, one more than 10° above the
  // first used cycle loses the cycle end and one more than 10° below gains it: 0.3 after 359.2
  // becomes 360.3. Without this, positions on both sides of the cycle end would average to a
  // meaningless angle.
  struct Case {
    const char* name;
    int16_t cycleEnd;
    std::vector<float> raw;
    std::vector<float> unwrapped;
  };
  const Case cases[] = {
      {"across the cycle end", 360, {359.2F, 0.3F}, {359.2F, 360.3F}},
      {"a negative position gets the cycle end and keeps its fraction", 360, {-0.4F}, {359.6F}},
      {"exactly 10 above stays", 360, {100.0F, 110.0F}, {100.0F, 110.0F}},
      {"exactly 10 below stays", 360, {100.0F, 90.0F}, {100.0F, 90.0F}},
      {"more than 10 above loses the cycle end", 360, {100.0F, 110.5F}, {100.0F, -249.5F}},
      {"below 0 after the first: raised, then unwrapped", 360, {2.0F, -0.5F}, {2.0F, -0.5F}},
      {"two-stroke cycle end", 180, {-0.4F, 179.0F, 0.2F}, {179.6F, 179.0F, 180.2F}},
  };
  for (const auto& c : cases) {
    TdcPositions positions;
    for (float p : c.raw) positions.Add(p, c.cycleEnd);
    ASSERT_EQ(positions.Positions().size(), c.unwrapped.size()) << c.name;
    for (size_t i = 0; i < c.unwrapped.size(); ++i) {
      // A float near 360 has steps of about 0.00003, so adding and subtracting the cycle end
      // cannot be compared exactly.
      EXPECT_NEAR(positions.Positions()[i], c.unwrapped[i], 1e-4) << c.name << " #" << i;
    }
  }
}

// The deviation divides by the number of cycles, not by one less: 100 and 104 give 2.000, where
// the other form would give 2.828. In the last case the mean is -5 / 3 = -1.667; the average shows
// it as it is, while the TDC value becomes 360 - 1.667 = 358.3.
TEST(TdcPositions, ResultTexts) {
  struct Case {
    const char* name;
    std::vector<float> raw;
    float lossAngle;
    TdcResultTexts texts;  // TDC value, min, ave, max, std
  };
  std::vector<float> fortyEight;
  for (int i = 0; i < 24; ++i) {
    fortyEight.push_back(99.875F);
    fortyEight.push_back(100.125F);
  }
  const Case cases[] = {
      {"two cycles: the deviation is half their distance", {100.0F, 104.0F}, 0.0F,
       {"102.0", "100.0", "102.0", "104.0", "2.000  ( 2 cycles used )"}},
      {"the loss angle goes into the TDC value only", {100.0F, 104.0F}, 0.7F,
       {"102.7", "100.0", "102.0", "104.0", "2.000  ( 2 cycles used )"}},
      {"48 cycles", fortyEight, 0.0F, {"100.0", "99.9", "100.0", "100.1", "0.125  ( 48 cycles used )"}},
      {"one cycle has no deviation", {45.0F}, 0.0F, {"45.0", "45.0", "45.0", "45.0", "0.000  ( 1 cycles used )"}},
      {"a negative mean: the cycle end in the TDC value, not in the average", {2.0F, -3.5F, -3.5F}, 0.0F,
       {"358.3", "-3.5", "-1.7", "2.0", "2.593  ( 3 cycles used )"}},
  };
  for (const auto& c : cases) {
    TdcPositions positions;
    for (float p : c.raw) positions.Add(p, 360);
    const TdcResultTexts t = CrankingResultTexts(positions, c.lossAngle, 360);
    EXPECT_EQ(t.tdcValue, c.texts.tdcValue) << c.name;
    EXPECT_EQ(t.minimum, c.texts.minimum) << c.name;
    EXPECT_EQ(t.average, c.texts.average) << c.name;
    EXPECT_EQ(t.maximum, c.texts.maximum) << c.name;
    EXPECT_EQ(t.deviation, c.texts.deviation) << c.name;
  }
}

TEST(TdcPositions, NumbersUseTheLocalesDecimalSeparator) {
  TdcPositions positions;
  positions.Add(100.0F, 360);
  positions.Add(104.0F, 360);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const TdcResultTexts german = CrankingResultTexts(positions, 0.7F, 360);
  // The locale is put back before the checks, as soon as the texts are formatted.
  QLocale::setDefault(QLocale::system());
  EXPECT_EQ(german.tdcValue, "102,7");
  EXPECT_EQ(german.deviation, "2,000  ( 2 cycles used )");
  EXPECT_EQ(FormatTdcNumber(12.3456, "0.000"), "12.346");
}

// Without a used cycle there is nothing to divide by, so the mean throws instead of returning 0,
// which would look like a valid TDC.
TEST(TdcPositions, NoUsedCycleHasNoMean) {
  TdcPositions positions;
  EXPECT_THROW(positions.Mean(), Error);
}

// --- Cranking runs ---

TEST_F(TdcRun, CrankingTheDemoFindsItsTdc) {
  Crank(2, 0.0F, 20);
  // Firing offsets are indexed from 0, so index 1 belongs to cylinder 2.
  const double expected = DemoTdc(demo().Model()->FiringOffsetDeg(1));
  std::string value = view_.tdcValue;
  EXPECT_NEAR(ParseNumber(value), expected, 0.5 + 0.05) << view_.tdcValue;  // one sample, shown to 0.1
  EXPECT_NE(view_.labels[3].find("( 20 cycles used )"), std::string::npos) << view_.labels[3];
  EXPECT_EQ(view_.progressMaximum, 20);
  EXPECT_EQ(view_.progressValue, 20);
  EXPECT_FALSE(view_.progressVisible);
  ASSERT_EQ(view_.curves.size(), 20U);
  EXPECT_EQ(view_.curves.back().size(), 1440U);
  // One start pause of two seconds, then one wait of 100 ms for each of the 20 passes. An extra
  // wait would mean that a pass found no new cycle.
  EXPECT_EQ(sleeps_, std::vector<int32_t>{2000});
  EXPECT_EQ(waits_, std::vector<int32_t>(20, 100));
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kTdc);
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  2"));
  EXPECT_FALSE(EngineState().TdcRunActive);
}

TEST_F(TdcRun, TheLossAngleIsAddedToTheMeanPosition) {
  Crank(3, 0.7F, 10);
  std::string value = view_.tdcValue;
  std::string average = view_.labels[1];
  // Both texts are rounded to 0.1, so each may be off by 0.05 and their difference by 0.1. The
  // tiny addition absorbs binary rounding.
  EXPECT_NEAR(ParseNumber(value) - ParseNumber(average), 0.7, 0.1 + 1e-9) << value << " " << average;
  EXPECT_NEAR(ParseNumber(average), DemoTdc(demo().Model()->FiringOffsetDeg(2)), 1.0);
}

TEST_F(TdcRun, TheCrankPromptAppearsOnlyWhileNoCycleWasUsed) {
  startAdvanceMs_ = CycleMs() * 1.2;  // one cycle complete: the driver reports count 0
  // The second wait makes the next two reads report count 0 again. By then a cycle has been used,
  // so these passes only wait and no second prompt appears.
  onWait_ = {nullptr, [this] { demo().InjectReadStatus(norn_status::kNothingNew, 2, std::nullopt, 0); }};
  ui().answers = {MsgOk};
  Crank(2, 0.0F, 4);
  EXPECT_EQ(Messages("Please crank engine unfired"), 1);
  EXPECT_EQ(ui().messages[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
  EXPECT_NE(view_.labels[3].find("( 4 cycles used )"), std::string::npos);
  // The prompt's pass and the two passes without a count waited without using up a pass.
  EXPECT_EQ(waits_.size(), 4U + 3U);
}

// Cancel leaves at once, before the first wait, and the progress bar stays visible. The active
// flag must still be cleared, or later starts would be refused.
TEST_F(TdcRun, CancelOnTheCrankPromptEndsWithoutAResult) {
  startAdvanceMs_ = CycleMs() * 1.2;
  ui().answers = {MsgCancel};
  Crank(2, 0.0F, 4);
  EXPECT_EQ(Messages("Please crank engine unfired"), 1);
  EXPECT_EQ(view_.tdcValue, kNoTdcValue);
  EXPECT_EQ(view_.labels[0], kNoTdcStatistic);
  EXPECT_TRUE(view_.progressVisible);
  EXPECT_TRUE(waits_.empty());
  EXPECT_FALSE(EngineState().TdcRunActive);
}

// Count -1 differs from count 0: it brings no crank prompt. Five empty passes and three with a
// cycle make eight waits.
TEST_F(TdcRun, PassesWithoutACountWaitButNeverAdvance) {
  demo().InjectReadStatus(norn_status::kNothingNew, 5);  // count -1: no cycle yet
  Crank(2, 0.0F, 3);
  EXPECT_EQ(waits_.size(), 5U + 3U);
  EXPECT_NE(view_.labels[3].find("( 3 cycles used )"), std::string::npos);
  EXPECT_EQ(Messages("Please crank"), 0);
}

// Unlike a read with nothing new, an invalid cycle counts against the requested number. Of four
// passes two are invalid, so two cycles are used and the progress ends at 2 of 4.
TEST_F(TdcRun, ACycleWithoutClockPulsesUsesUpItsPass) {
  onWait_ = {[this] { demo().InjectReadStatus(norn_status::kDataNotValid, 2, std::nullopt, 9); }};
  Crank(2, 0.0F, 4);
  EXPECT_EQ(waits_.size(), 4U);
  EXPECT_EQ(view_.progressMaximum, 4);
  EXPECT_EQ(view_.progressValue, 2);
  EXPECT_EQ(view_.curves.size(), 2U);
  EXPECT_NE(view_.labels[3].find("( 2 cycles used )"), std::string::npos);
}

TEST_F(TdcRun, NoUsableCycleIsReportedOnceAndShowsNoResult) {
  // More invalid reads than the run has passes, so not one cycle can be used and the mean fails at
  // the end. Answering Retry does not repeat the run: there is one message and still five waits.
  demo().InjectReadStatus(norn_status::kDataNotValid, 100, std::nullopt, 9);
  ui().answers = {MsgRetry};
  Crank(2, 0.0F, 5);
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_NE(ui().messages[0].text.find("Division by zero"), std::string::npos);
  EXPECT_EQ(view_.tdcValue, kNoTdcValue);
  EXPECT_EQ(view_.labels[3], kNoTdcStatistic);
  EXPECT_EQ(waits_.size(), 5U);
}

// The stop set in the second wait is seen before a third cycle is taken. The two cycles already
// plotted are dropped, and no statistics are shown for them.
TEST_F(TdcRun, CancelDuringARunEndsItAtItsNextPass) {
  onWait_ = {nullptr, [this] { view_.stop = true; }};
  Crank(2, 0.0F, 10);
  EXPECT_EQ(view_.curves.size(), 2U);
  EXPECT_EQ(waits_.size(), 2U);
  EXPECT_EQ(view_.tdcValue, kNoTdcValue);
  EXPECT_EQ(view_.labels[3], kNoTdcStatistic);
  EXPECT_TRUE(ui().messages.empty());
  EXPECT_FALSE(EngineState().TdcRunActive);
}

TEST_F(TdcRun, OnlyTheDialogStartsRunsWhileItIsOpen) {
  EngineState().TdcDialogOpen = true;
  demo().ClearCallLog();
  Messen().StartScope(Variant());
  Messen().StartScope(Variant(int16_t{2}));
  EXPECT_TRUE(demo().CallLog().empty());
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_FALSE(messages_.Has("Start SCOPE"));

  // During the run's waits neither another start nor a second TDC start gets through.
  bool runningMeanwhile = false;
  onWait_ = {[this, &runningMeanwhile] {
    runningMeanwhile = EngineState().TdcRunActive;
    const size_t calls = demo().CallLog().size();
    Messen().StartScope(Variant(int16_t{2}));
    int32_t cycles = 5;
    Messen().StartScope(Variant(int16_t{1}), Variant(int16_t{0}), Variant(0.0), cycles);
    // An unchanged call count shows that both nested starts were turned away before they reached
    // the driver. The second is a TDC start, which the open dialog alone would allow, so it is the
    // active run that blocks it.
    EXPECT_EQ(demo().CallLog().size(), calls);
    EXPECT_EQ(Messen().Run().RunState, run_state::kTdc);
  }};
  Crank(2, 0.0F, 3);
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_NE(view_.labels[3].find("( 3 cycles used )"), std::string::npos);

  EngineState().TdcDialogOpen = false;
  EXPECT_TRUE(StartRun());
  EXPECT_TRUE(Messen().ScopeOn());
}

// A recording of `peaks.size()` cycles: cycle r has its pressure peak at sample peaks[r] on every channel
// and `statuses[r]` clock pulses per sample.
std::filesystem::path WriteRecording(const std::vector<int>& peaks, const std::vector<int16_t>& statuses) {
  MessParameterRecord mp = MessParameter();
  // The head must announce as many cycles as the file holds. Only this copy is changed; the run
  // keeps its own buffer size.
  mp.ScopeBuffer = static_cast<int16_t>(peaks.size());
  std::string bytes = EncodeSimulationHead(MotorData(), mp);
  const int32_t channels = MotorData().CylinderCount + MotorData().AdditionalChannels;
  for (size_t r = 0; r < peaks.size(); ++r) {
    BoundedArray<double> table = BoundedArray<double>::WithDims({ArrayDim{channels, 0}, ArrayDim{1440, 0}}, 1.0);
    for (int32_t ch = 0; ch < channels; ++ch) table(ch, peaks[r]) = 30.0;
    SimulationBlock block;
    block.cycleCounter = static_cast<int32_t>(r);
    block.rawData = RawTableValue(table);
    block.rawInfo = RawTableValue(table);
    block.engineSpeed = 200.0F;
    block.cycleStatus = statuses[r];
    bytes += EncodeSimulationBlock(block);
  }
  const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "tdc.cas";
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned. Binary mode keeps the bytes from being altered as line ends.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST_F(TdcRun, SimulationPlaybackWrapsRoundTheRecording) {
  // Buffer 3, a recording of 2: the rows go 0, 1, 0, 1, 0 (peaks at 50° and 55°).
  const std::filesystem::path path = WriteRecording({820, 830}, {1, 1});
  MessParameter().SimulationOn = Variant(int16_t{1});
  MessParameter().SimulationFile = Variant(path.string());
  Crank(1, 0.0F, 5);
  // Sample 820 lies at -360 + 820 * 0.5 = 50° and sample 830 at 55°. Three cycles at 50 and two at
  // 55 have the mean 52 and the deviation sqrt((3 * 4 + 2 * 9) / 5) = 2.449.
  EXPECT_EQ(view_.labels[0], "50.0");
  EXPECT_EQ(view_.labels[1], "52.0");
  EXPECT_EQ(view_.labels[2], "55.0");
  EXPECT_EQ(view_.labels[3], "2.449  ( 5 cycles used )");
  EXPECT_EQ(view_.tdcValue, "52.0");
  EXPECT_EQ(std::count(demo().CallLog().begin(), demo().CallLog().end(), "InitHardware(0)"), 0);
}

// The rows go 0, 1, 0, 1 and row 1 has no clock pulses. Its passes are used up without a result,
// which leaves two cycles at 50° and a deviation of 0.
TEST_F(TdcRun, SimulationCyclesWithoutClockPulsesAreSkipped) {
  const std::filesystem::path path = WriteRecording({820, 830}, {1, 0});
  MessParameter().SimulationOn = Variant(int16_t{1});
  MessParameter().SimulationFile = Variant(path.string());
  Crank(1, 0.0F, 4);
  EXPECT_EQ(view_.labels[3], "0.000  ( 2 cycles used )");
  EXPECT_EQ(view_.tdcValue, "50.0");
}

// --- Strobe-light runs ---

TEST_F(TdcRun, StrobeLightSendsOnlyTheValueAtEachCheck) {
  // All three moves happen within one wait, so the next check sees just 20°, which is 40 samples
  // of half a degree. The second wait changes nothing, and no further call follows.
  onWait_ = {[this] {
               view_.sliderAngle = 10.0;
               view_.sliderAngle = 12.5;
               view_.sliderAngle = 20.0;
             },
             nullptr, [this] { view_.stop = true; }};
  Strobe();
  EXPECT_EQ(TriggerDelays(), std::vector<std::string>{"SetTriggerDelay(40)"});
  EXPECT_EQ(view_.delayTexts, (std::vector<std::string>{"0.000", "20.000"}));
  EXPECT_EQ(view_.tdcValue, "20.0");
  EXPECT_FALSE(view_.delayVisible);
  EXPECT_TRUE(view_.stepControlsEnabled);
  EXPECT_EQ(waits_, (std::vector<int32_t>{50, 50, 50}));
  EXPECT_EQ(demo().Sent().cycleData, false);
  EXPECT_TRUE(view_.curves.empty());
  EXPECT_FALSE(EngineState().TdcRunActive);
}

// The angles 0.25, 0.75 and 1.25 are 0.5, 1.5 and 2.5 samples and round to 0, 2 and 2. The delay
// of 2 is sent twice because a changed angle triggers the call, even if the rounded delay stays
// the same.
TEST_F(TdcRun, StrobeDelaysAreWholeSamplesHalvesToEven) {
  const std::vector<double> angles = {0.25, 0.75, 1.25, 2.0, 359.5};
  for (double a : angles) onWait_.push_back([this, a] { view_.sliderAngle = a; });
  onWait_.push_back([this] { view_.stop = true; });
  Strobe();
  EXPECT_EQ(TriggerDelays(), (std::vector<std::string>{"SetTriggerDelay(0)", "SetTriggerDelay(2)",
                                                        "SetTriggerDelay(2)", "SetTriggerDelay(4)",
                                                        "SetTriggerDelay(719)"}));
  EXPECT_EQ(view_.tdcValue, "359.5");
}

TEST_F(TdcRun, AFailingTriggerDelayGoesToTheErrorHandler) {
  demo().InjectCallFailure(NornCall::TriggerDelay, 5, "Trigger output busy");
  // The first wait moves the slider, so the following check fails. The empty second entry gives
  // the run one more check to repeat the call before the third wait stops it.
  onWait_ = {[this] { view_.sliderAngle = 5.0; }, nullptr, [this] { view_.stop = true; }};
  ui().answers = {MsgRetry};
  Strobe();
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_NE(ui().messages[0].text.find("Trigger output busy"), std::string::npos);
  // The failed call is made again at the next check, since the angle only counts once the driver has it.
  EXPECT_EQ(TriggerDelays(), std::vector<std::string>{"SetTriggerDelay(10)"});
  EXPECT_EQ(view_.delayTexts, (std::vector<std::string>{"0.000", "5.000"}));
  EXPECT_EQ(view_.tdcValue, "5.0");
}

// Without a view the run returns before its start pause, so neither kind of wait is recorded.
TEST_F(TdcRun, WithoutTheDialogTheRunDoesNothing) {
  InstallTdcView(nullptr);
  Crank(2, 0.0F, 5);
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_TRUE(waits_.empty());
}

}  // namespace
}  // namespace ignova::test
