// The block average and the recalculation of stored cycles.
#include "engine/block_average.h"
#include "engine/recalculate.h"

#include "calc/result_sentinel.h"
#include "engine/run_test_support.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ignova::test {
namespace {

class StoredCycles : public RunFixture {
 protected:
  // A buffer of `buffer` records; the records in `valid` hold a cycle whose every curve sample is
  // 10 × (index + 1) bar at the speed 1000 + 100 × index.
  void Store(int16_t buffer, const std::vector<int32_t>& valid) {
    Configure(buffer);
    for (int32_t i : valid) {
      CycleRecord& rec = Cycles()[static_cast<size_t>(i)];
      rec.SampleStep = 1;
      rec.Speed = Variant(static_cast<float>(1000 + 100 * i));
      for (double& v : rec.Curves.values()) v = 10.0 * (i + 1);
    }
  }
  const CycleRecord& Average() const { return Cycles().back(); }
};

TEST_F(StoredCycles, TheAverageOfTwoRecords) {
  Store(4, {0, 1});
  BlockAverageStart(0);
  BlockAverageAdd(1);
  BlockAverageDivide(2);
  EXPECT_DOUBLE_EQ(Average().Curves(0, 7), 15.0);
  EXPECT_DOUBLE_EQ(Average().Curves(4, 0), 15.0);
  EXPECT_FLOAT_EQ(Average().Speed.ToFloat(), 1050.0F);
  EXPECT_EQ(Average().CycleNumber, 4);
  EXPECT_EQ(Average().Speed.Code(), vt::kFloat32);
  EXPECT_NE(messages_.rows[13], kPerformanceInitialText);
}

TEST_F(StoredCycles, TheAverageStartsFromTheFirstValidRecordAndAddsTheRecordsThemselves) {
  Store(6, {1, 3, 4});
  CycleSummaries()[1].CombustionStart[0] = 42.0F;
  Cycles().back().InjectionStart = Variant(std::string("kept"));
  ReCalculate(kRecalcReplot, -1);
  EXPECT_DOUBLE_EQ(Average().Curves(0, 3), (20.0 + 40.0 + 50.0) / 3);
  EXPECT_FLOAT_EQ(Average().Speed.ToFloat(), (1100.0F + 1300.0F + 1400.0F) / 3);
  EXPECT_EQ(CycleSummaries().back().CombustionStart[0], 42.0F);
  EXPECT_EQ(Average().InjectionStart.ToText(), "kept") << "the injection results are not copied";
  EXPECT_EQ(CurrentCycle(), 4);
  EXPECT_EQ(CyclesRecorded(), 4);
  EXPECT_FALSE(EngineState().BlockAverageDue);
}

// The average record's results are those of the averaged cycles, not of the first of them: its mean
// effective pressures are the mean of the cycles' (the kernel's whole-cycle values when the window is
// shorter than the cycle, else the calculations' over the window), its peak pressure the peak of the mean
// curve, its zero offsets the mean offsets.
struct AverageCase {
  const char* name;
  int16_t windowStart;
  int16_t windowEnd;
};

class AverageOfMeasuredCycles : public StoredCycles, public ::testing::WithParamInterface<AverageCase> {
 protected:
  // Four cycles of a scope run on the demo, made to differ: cycle i's curves scaled by 1 + 0.1 i and its
  // kernel values (zero offset, whole-cycle pressures) likewise, as a cycle of that pressure gives them.
  void MeasureFourCycles() {
    EngineSetup setup;
    setup.windowStart = GetParam().windowStart;
    setup.windowEnd = GetParam().windowEnd;
    Configure(6, 2000.0, setup);
    MessParameter().StatisticsOn = true;
    ASSERT_TRUE(StartRun());
    for (int i = 0; i < 12 && CyclesRecorded() < 4; ++i) TickAfterCycles(1.0);
    ASSERT_EQ(CyclesRecorded(), 4);
    Messen().StopScope(0);
    for (int32_t i = 0; i < 4; ++i) {
      CycleRecord& rec = Cycles()[static_cast<size_t>(i)];
      const double f = 1.0 + 0.1 * i;
      for (int32_t r = 0; r < MotorData().CylinderCount + MotorData().AdditionalChannels; ++r) {
        for (int32_t k = 0; k < rec.Curves.Count(1); ++k) rec.Curves(r, k) *= f;
      }
      for (float* v : {&rec.ZeroOffset(0), &rec.NMEP(0), &rec.IMEP(0), &rec.PMEP(0)}) *v = static_cast<float>(*v * f + 0.01 * i);
    }
  }
  template <typename Field>
  static double MeanOfCycles(Field field) {
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) sum += field(Cycles()[i]);
    return sum / 4;
  }
};

TEST_P(AverageOfMeasuredCycles, TheResultsComeFromTheAveragedCycles) {
  MeasureFourCycles();
  ReCalculate(kRecalcFull, -1);
  const CycleRecord& avg = Average();
  const double imep = MeanOfCycles([](const CycleRecord& r) { return r.IMEP(0); });
  const double nmep = MeanOfCycles([](const CycleRecord& r) { return r.NMEP(0); });
  ASSERT_GT(std::fabs(Cycles()[0].IMEP(0) - imep), 1e-3) << "the cycles differ";
  EXPECT_NEAR(avg.IMEP(0), imep, 1e-4 * std::fabs(imep) + 1e-6);
  EXPECT_NEAR(avg.NMEP(0), nmep, 1e-4 * std::fabs(nmep) + 1e-6);
  EXPECT_NEAR(avg.PMEP(0), avg.NMEP(0) - avg.IMEP(0), 1e-5);
  EXPECT_NEAR(avg.ZeroOffset(0), MeanOfCycles([](const CycleRecord& r) { return r.ZeroOffset(0); }), 1e-5);
  const CycleSummary& summary = CycleSummaries().back();
  EXPECT_NEAR(summary.IndicatedWork(0), avg.IMEP(0) * VolumeTables().DisplacementVolume[0] * 100.0, 1e-3);
  double meanOfImeps = 0;
  for (int32_t c = 0; c < MotorData().CylinderCount; ++c) meanOfImeps += avg.IMEP(c);
  EXPECT_NEAR(summary.IMEPMean, meanOfImeps / MotorData().CylinderCount, 1e-4);
  // The peak of the mean curve of cylinder 1.
  double peak = -1e300;
  for (int32_t k = 0; k < avg.Curves.Count(1); ++k) {
    peak = std::max(peak, MeanOfCycles([k](const CycleRecord& r) { return r.Curves(0, k); }));
  }
  EXPECT_NEAR(avg.PressureMax[0].ToDouble(), peak, 1e-4 * peak);
  EXPECT_NE(avg.PressureMax[0].ToDouble(), Cycles()[0].PressureMax[0].ToDouble());
  EXPECT_NEAR(avg.Speed.ToDouble(), MeanOfCycles([](const CycleRecord& r) { return r.Speed.ToDouble(); }), 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Windows, AverageOfMeasuredCycles,
                         ::testing::Values(AverageCase{"ShorterThanTheCycle", -30, 90},
                                           AverageCase{"TheWholeCycle", -360, 360}),
                         [](const auto& info) { return std::string(info.param.name); });

// The values averaged beside the curves are averaged over the same cycles as the curves: a cycle whose
// whole-cycle IMEP or zero offset is invalid stays in the mean curve and makes the average's value
// invalid, while the other cylinders and the other values keep the mean over all cycles.
class AverageWithAnInvalidCycle : public AverageOfMeasuredCycles {};

TEST_P(AverageWithAnInvalidCycle, LeavesTheAveragesValueInvalidAndTheCycleInTheCurve) {
  MeasureFourCycles();
  ASSERT_TRUE(VolumeTables().FullCycleMode) << "the whole-cycle pressures come from the kernel";
  Cycles()[2].IMEP(0) = kInvalidResult;
  Cycles()[2].ZeroOffset(1) = kInvalidResult;
  ReCalculate(kRecalcReplot, -1);
  const CycleRecord& avg = Average();
  EXPECT_EQ(avg.IMEP(0), kInvalidResult);
  EXPECT_EQ(avg.PMEP(0), kInvalidResult);
  EXPECT_EQ(CycleSummaries().back().IndicatedWork(0), kInvalidResult);
  EXPECT_EQ(avg.ZeroOffset(1), kInvalidResult);
  const double nmep = MeanOfCycles([](const CycleRecord& r) { return r.NMEP(0); });
  EXPECT_NEAR(avg.NMEP(0), nmep, 1e-4 * std::fabs(nmep) + 1e-6) << "NMEP of cylinder 1 is valid in every cycle";
  const double imep2 = MeanOfCycles([](const CycleRecord& r) { return r.IMEP(1); });
  EXPECT_NEAR(avg.IMEP(1), imep2, 1e-4 * std::fabs(imep2) + 1e-6);
  EXPECT_NEAR(avg.ZeroOffset(0), MeanOfCycles([](const CycleRecord& r) { return r.ZeroOffset(0); }), 1e-5);
  // The invalid cycle is in the mean curve.
  const int32_t k = avg.Curves.Count(1) / 2;
  EXPECT_NEAR(avg.Curves(0, k), MeanOfCycles([k](const CycleRecord& r) { return r.Curves(0, k); }),
              1e-9 + 1e-9 * std::fabs(avg.Curves(0, k)));
}

INSTANTIATE_TEST_SUITE_P(Windows, AverageWithAnInvalidCycle,
                         ::testing::Values(AverageCase{"ShorterThanTheCycle", -30, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredCycles, CurvesOfAnotherShapeCannotBeAdded) {
  Store(4, {0, 1});
  Cycles()[1].Curves.ReDim2(2, 3);
  BlockAverageStart(0);
  try {
    BlockAverageAdd(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
  EXPECT_THROW(BlockAverageDivide(0), Error);
}

TEST_F(StoredCycles, FiveStoredRecordsOfALargerBuffer) {
  Store(8, {0, 1, 2, 3, 4});
  Controls().SetButtonEnabled("Average", true);
  ReCalculate(kRecalcFull, -1);
  EXPECT_EQ(CurrentCycle(), 4);
  EXPECT_EQ(CyclesRecorded(), 4);
  EXPECT_DOUBLE_EQ(Average().Curves(1, 1), 30.0);
  EXPECT_EQ(Controls().PanelText(2), "CycleNr. 5 (5)");
  EXPECT_EQ(neighbours_.Count("hide"), 1);
  EXPECT_EQ(neighbours_.Count("show"), 1);
  EXPECT_EQ(neighbours_.Count("replot 4 2"), 1) << "the final refresh shows the last record";
  EXPECT_TRUE(Controls().ButtonEnabled("Erster"));
  EXPECT_TRUE(Controls().ButtonEnabled("Zurück"));
  EXPECT_FALSE(Controls().ButtonEnabled("Vor")) << "the last stored record is shown";
  EXPECT_TRUE(Controls().ButtonEnabled("Average"));
  EXPECT_FALSE(progress_->visible);
}

TEST_F(StoredCycles, ProgressTextsAndValues) {
  Store(20, {0, 12, 13});
  ReCalculate(kRecalcFull, -1);
  EXPECT_EQ(progress_->texts.front(), "Recalculate Cycle  2") << "nothing is shown for 0 %";
  EXPECT_NE(std::find(progress_->texts.begin(), progress_->texts.end(), "Recalculate Cycle  13"),
            progress_->texts.end());
  EXPECT_LE(progress_->texts.size(), 20U);
  EXPECT_EQ(progress_->values.back(), 100.0);

  progress_->texts.clear();
  progress_->values.clear();
  Store(1, {0});
  ReCalculate(kRecalcAverage, -1);
  ASSERT_EQ(progress_->values.size(), 1U);
  EXPECT_EQ(progress_->values[0], 100.0) << "a single record gives a full bar";
  EXPECT_EQ(progress_->texts[0], "BlockAverage  1");
}

TEST_F(StoredCycles, ACountLimitsThePass) {
  Store(8, {0, 1, 2, 3, 4});
  ReCalculate(kRecalcReplot, 3);
  EXPECT_EQ(CurrentCycle(), 2);
  EXPECT_DOUBLE_EQ(Average().Curves(0, 0), 20.0);
  ReCalculate(kRecalcReplot, 500);  // beyond the buffer: the whole ring
  EXPECT_EQ(CurrentCycle(), 4);
}

TEST_F(StoredCycles, WithNothingStoredTheWindowsComeBack) {
  Store(8, {});
  ReCalculate(kRecalcFull, -1);
  EXPECT_EQ(neighbours_.Count("hide"), 1);
  EXPECT_EQ(neighbours_.Count("show"), 1);
  EXPECT_TRUE(messages_.Has("Recalculate: the cycle buffer holds no cycle."));
  EXPECT_TRUE(EngineState().BlockAverageDue);
  EXPECT_FALSE(progress_->visible);
}

TEST_F(StoredCycles, TheAverageOnDemand) {
  Store(8, {0, 1});
  Settings().BlockAveOnDemand = true;
  Cycles().back().Curves.values()[0] = -1.0;
  ReCalculate(kRecalcReplot, -1);
  EXPECT_EQ(Average().Curves.values()[0], -1.0) << "not built";
  EXPECT_TRUE(EngineState().BlockAverageDue);
  ReCalculate(kRecalcAverage, -1);
  EXPECT_EQ(Average().Curves.values()[0], 15.0);
  EXPECT_FALSE(EngineState().BlockAverageDue);
}

TEST_F(StoredCycles, TheAverageShown) {
  Store(8, {0, 1, 2});
  Controls().SetButtonPressed("Average", true);
  ReCalculate(kRecalcReplot, -1);
  EXPECT_EQ(Controls().PanelText(2), "Cycles average");
  EXPECT_EQ(neighbours_.Count("replot 8 2"), 1);
  for (const char* key : {"Erster", "Zurück", "Vor", "Letzter"}) EXPECT_FALSE(Controls().ButtonEnabled(key));
}

TEST_F(StoredCycles, AFailureGivesTheWindowsBack) {
  Store(4, {0, 1});
  Cycles()[1].Curves.ReDim2(1, 1);
  ui().answers = {MsgAbort};
  ReCalculate(kRecalcReplot, -1);
  EXPECT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(neighbours_.Count("show"), 1);
  EXPECT_FALSE(progress_->visible);
}

}  // namespace
}  // namespace ignova::test
