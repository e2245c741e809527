#include "calc/berechnungen.h"

#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "calc/heat_release.h"
#include "calc/result_values.h"
#include "calc/worker_pool.h"
#include "calc_test_support.h"
#include "support/calculation_threads_kept.h"
#include "support/thread_noting_user.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace ignova::test {
namespace {

constexpr int kCalcRows[] = {4, 5, 6, 7, 8, 9, 10};

// A fired cylinder: polytropic compression and expansion with a Wiebe burn from `burnStart`, the burned
// pressure expanding polytropically, 1 bar during the gas exchange; knock ringing on cylinder 1.
double FiredPressure(int32_t cylinder, int32_t i, double burnStart = -8) {
  const double a = AngleAt(i);
  if (std::fabs(a) >= 180) return 1.0;
  const double x = a > burnStart ? 1 - std::exp(-6.9 * std::pow((a - burnStart) / 55, 3)) : 0.0;
  double p = MotoredPressure(cylinder, i) + 40.0 * x * std::pow(Volumen(0.0, cylinder) / VolumeAt(cylinder, i), 1.3);
  if (cylinder == 1 && a > 24 && a < 50) p += 1.5 * std::exp(-(a - 24) / 6) * std::sin(2.2 * i);
  return p;
}

class BerechnungenTest : public CalcTest {
 protected:
  // Four cylinders and an injector needle on one additional channel, the whole cycle at 0.2 °CA.
  void SetUp() override {
    CalcTest::SetUp();
    EngineConfig config;
    config.cylinders = 4;
    config.additional = 1;
    config.scopeBuffer = 5;
    config.resolutionIndex = 1;
    ConfigureEngine(config);
    BerechnungsParameter().SoiLimit[0] = 1.0F;
  }
  static bool NeedleOpen(int32_t i) { return AngleAt(i) >= -20.001 && AngleAt(i) < -12.001; }
  void StoreFiredCycle(int32_t index, double speed = 2000, double burnStart = -8) {
    StoreCycle(index, speed, [burnStart](int32_t ch, int32_t i) {
      if (ch == 4) return NeedleOpen(i) ? 3.0 : 0.0;
      if (ch > 4) return 0.0;
      return FiredPressure(ch, i, burnStart);
    });
  }
  void AllStagesOn() {
    MessParameterRecord& mp = MessParameter();
    mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = mp.XmepOn = true;
    mp.DerivativeOn = Variant(int16_t{1});
    mp.MaxPressureRiseOn = Variant(int16_t{1});
    mp.HeatReleaseStart = -30;
    mp.HeatReleaseEnd = 90;
    mp.KnockThreshold = 2.0F;
    BerechnungsParameter().SoiUse[0] = 1.0F;
  }
};

TEST_F(BerechnungenTest, ARecordWithoutCycleIsSkipped) {
  AllStagesOn();
  Berechnungen(0);
  for (int row : kCalcRows) EXPECT_EQ(windows.rows[row], "") << row;
  EXPECT_FALSE(Program().DisplaysRefreshed);
  EXPECT_EQ(Cycles()[0].IMEP[0], 0.0F);
}

TEST_F(BerechnungenTest, EveryStageOffOnlyReportsZeroTimes) {
  StoreFiredCycle(0);
  Berechnungen(0);
  EXPECT_TRUE(Program().DisplaysRefreshed);
  for (int row : kCalcRows) EXPECT_EQ(windows.rows[row], "0.0  ") << row;
  for (int row : {0, 1, 2, 3, 11, 12, 13}) EXPECT_EQ(windows.rows[row], "") << row;
  EXPECT_TRUE(Cycles()[0].PressureMax[0].IsEmpty());
  EXPECT_EQ(LastStageTimes()[kStageTotal], 0.0);
}

TEST_F(BerechnungenTest, AllStagesOnAFiredCycle) {
  AllStagesOn();
  StoreFiredCycle(2);
  Berechnungen(2);
  const CycleRecord& rec = Cycles()[2];
  const CycleSummary& sum = CycleSummaries()[2];
  for (int32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_GT(rec.PressureMax[c].ToDouble(), 25.0);
    EXPECT_GT(rec.PressureRiseMax[c].ToDouble(), 0.5);
    EXPECT_GT(rec.E10[c], -8.0F);
    EXPECT_LT(rec.E10[c], rec.E50[c]);
    EXPECT_LT(rec.E50[c], rec.E90[c]);
    EXPECT_LT(rec.E90[c], sum.CombustionEnd[c]);
    EXPECT_FLOAT_EQ(sum.CombustionDuration[c], sum.CombustionEnd[c] - sum.CombustionStart[c]);
    EXPECT_GT(rec.IMEP[c], 1.0F);
    EXPECT_GT(sum.IndicatedPower[c], 0.0F);
    EXPECT_NE(rec.KnockEvent[c], -1.0F);
    EXPECT_EQ(GetResultValue(17, c, 2).ToDouble(), GetResultValue(13, c, 2).ToDouble());  // one cycle so far
  }
  EXPECT_EQ(rec.KnockEvent[1], 1.0F);
  EXPECT_EQ(rec.KnockEvent[0], 0.0F);
  EXPECT_NEAR(GetResultValue(48, 0, 2).ToDouble(), -20.0, 1e-4);
  EXPECT_NEAR(GetResultValue(49, 0, 2).ToDouble(), -12.0, 1e-4);
  int32_t open = 0;
  for (int32_t i = 0; i < Samples(); ++i) open += NeedleOpen(i) ? 1 : 0;
  EXPECT_EQ(open, 40);
  EXPECT_DOUBLE_EQ(GetResultValue(30, 4, 2).ToDouble(), 3.0 * open / Samples());
  EXPECT_NEAR(sum.IMEPMean, rec.IMEP[0], 1e-3);  // identical cylinders apart from the ringing
  EXPECT_DOUBLE_EQ(GetResultValue(46, 0, 2).ToDouble(), 100.0);
  for (int row : kCalcRows) EXPECT_NE(windows.rows[row], "") << row;
  double total = 0;
  for (int stage = 0; stage < kStageTotal; ++stage) total += LastStageTimes()[stage];
  EXPECT_DOUBLE_EQ(LastStageTimes()[kStageTotal], total);
}

TEST_F(BerechnungenTest, HeatReleaseReadsTheSmoothedCurve) {
  MessParameter().HeatReleaseOn = true;
  StoreFiredCycle(0);
  Berechnungen(0);
  const float withStage = Cycles()[0].E50[0];
  // The same calculation by hand on the whole curve smoothed at order 2.
  std::vector<double> p;
  ReadTableRow(Cycles()[0].Curves, 0, p);
  CycleRecord copy = Cycles()[0];
  CycleSummary summary = CycleSummaries()[0];
  const HeatReleaseResult byHand = Thermodynamik(SmoothingLowPass(p, 2), 0, copy, summary);
  EXPECT_EQ(withStage, static_cast<float>(byHand.e50));
  std::vector<double> a, b;
  ReadTableRow(VariantTable(Cycles()[0].IHCurves), 0, a);
  ReadTableRow(VariantTable(copy.IHCurves), 0, b);
  EXPECT_EQ(a, b);
}

TEST_F(BerechnungenTest, ShortWindowKeepsTheKernelsMeanPressures) {
  EngineConfig config;
  config.cylinders = 2;
  config.windowStart = -30;
  config.windowEnd = 90;
  ConfigureEngine(config);
  ASSERT_TRUE(VolumeTables().FullCycleMode);
  MessParameter().XmepOn = true;
  StoreCycle(0, 2000, [](int32_t, int32_t) { return 1.0; });
  Cycles()[0].IMEP[0] = 8.0F;
  Cycles()[0].IMEP[1] = 10.0F;
  Berechnungen(0);
  EXPECT_EQ(Cycles()[0].IMEP[0], 8.0F);
  EXPECT_EQ(CycleSummaries()[0].IMEPMean, 9.0F);
  EXPECT_EQ(CycleSummaries()[0].IMEPStdDev, 1.0F);
}

TEST_F(BerechnungenTest, UnusedInjectionChannelKeepsItsValuesAndCostsNothing) {
  StoreFiredCycle(0);
  (*Cycles()[0].InjectionStart.ArrayIf<Variant>())[0] = Variant(-5.0);
  Berechnungen(0);
  EXPECT_EQ(GetResultValue(48, 0, 0), Variant(-5.0));
  EXPECT_EQ(LastStageTimes()[kStageInjection], 0.0);
}

TEST_F(BerechnungenTest, TablesSizedWithTheStageOffEndTheCallSilently) {
  MessParameter().KnockOn = false;
  InitStructures(false);
  PosVolBerechnung();
  StoreFiredCycle(0);
  MessParameter().KnockOn = true;
  MessParameter().StatisticsOn = true;
  Berechnungen(0);
  EXPECT_TRUE(user->messages.empty());
  for (int row : kCalcRows) EXPECT_EQ(windows.rows[row], "") << row;
  EXPECT_TRUE(Cycles()[0].PressureMax[0].IsEmpty());  // nothing after the failing stage
}

TEST_F(BerechnungenTest, OtherFailuresGoToTheErrorHandler) {
  MessParameter().KnockOn = true;
  MessParameter().StatisticsOn = true;
  int failures = 0;
  CalcHooks().signalFilter = [&](std::span<const double> curve, int16_t order, std::vector<double>& out) {
    if (failures-- > 0) throw Error(err::kInvalidProcedureCall, "filter failed");
    SmoothingLowPass(curve, order, out);
  };
  CalcHooks().signalFilterOnWorkers = false;  // the count of failures is state of its own
  StoreFiredCycle(0);

  // Ignore: the knock stage of that cylinder is skipped, everything else goes on.
  failures = 1;
  user->answers = {MsgIgnore};
  Berechnungen(0);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("ClsMessen Berechnungen"), std::string::npos) << user->messages[0].text;
  EXPECT_FALSE(Cycles()[0].PressureMax[3].IsEmpty());
  EXPECT_EQ(windows.rows[10].empty(), false);

  // Retry: the failed stage runs again and succeeds.
  user->messages.clear();
  failures = 1;
  Cycles()[0].KnockEvent[0] = 9.0F;
  user->answers = {MsgRetry};
  Berechnungen(0);
  EXPECT_EQ(user->messages.size(), 1U);
  EXPECT_NE(Cycles()[0].KnockEvent[0], 9.0F);

  // Abort: the call ends; the performance window keeps the previous times.
  user->messages.clear();
  windows.rows[10] = "previous";
  failures = 1;
  Cycles()[0].PressureMax[0] = Variant();
  user->answers = {MsgAbort};
  Berechnungen(0);
  EXPECT_EQ(user->messages.size(), 1U);
  EXPECT_TRUE(Cycles()[0].PressureMax[0].IsEmpty());
  EXPECT_EQ(windows.rows[10], "previous");
}

// A stage that fails for one cylinder on a worker is asked about once, on the calling thread, as that
// cylinder's failure; Ignore skips it there and every other cylinder and stage goes on, whether the
// cylinders run side by side or one after the other.
TEST_F(BerechnungenTest, AFailureOfOneCylinderIsAskedOnceWithAnyNumberOfThreads) {
  const int threads = CalculationThreads();
  MessParameter().KnockOn = true;
  MessParameter().StatisticsOn = true;
  constexpr double kMarker = 123.456;  // the first sample of cylinder 2 only
  CalcHooks().signalFilter = [](std::span<const double> curve, int16_t order, std::vector<double>& out) {
    if (curve.size() > 100 && curve[0] == kMarker) throw Error(err::kInvalidProcedureCall, "filter failed");
    SmoothingLowPass(curve, order, out);
  };
  for (const int n : {1, 2, kMostCalculationThreads}) {
    SCOPED_TRACE(testing::Message() << n << " calculation threads");
    SetCalculationThreads(n);
    StoreFiredCycle(0);
    Cycles()[0].Curves(2, 0) = kMarker;
    for (int c = 0; c < 4; ++c) Cycles()[0].KnockEvent[c] = 9.0F;
    user->messages.clear();
    user->answers = {MsgIgnore};
    Berechnungen(0);
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_NE(user->messages[0].text.find("filter failed"), std::string::npos) << user->messages[0].text;
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(Cycles()[0].KnockEvent[c] == 9.0F, c == 2) << c;
      EXPECT_FALSE(Cycles()[0].PressureMax[c].IsEmpty()) << c;
    }
  }
  SetCalculationThreads(threads);
}

// With every stage on, the knock stage failing for cylinder 1 and the heat release for cylinder 2: the
// questions come in the order of the one-thread loop with any number of threads, Retry runs the stage
// again (and meets the failure again), Ignore goes on, Abort ends the call before the later stages.
TEST_F(BerechnungenTest, FailuresOfTwoStagesAreAskedInStageOrderWithAnyNumberOfThreads) {
  CalculationThreadsKept kept;
  AllStagesOn();
  MessParameter().FilterOrderLP = 20;
  MessParameter().FilterOrderHP = 3;
  static constexpr double kKnockMarker = 123.456;  // the first sample of cylinder 1
  static constexpr double kBurnMarker = 654.321;   // a sample of cylinder 2 inside the heat-release window
  CalcHooks().signalFilter = [](std::span<const double> curve, int16_t order, std::vector<double>& out) {
    const bool heatRelease = order == kHeatReleaseFilterOrder;
    if (!heatRelease && curve.size() > 100 && curve[0] == kKnockMarker) {
      throw Error(err::kInvalidProcedureCall, "knock filter failed");
    }
    if (heatRelease && std::find(curve.begin(), curve.end(), kBurnMarker) != curve.end()) {
      throw Error(err::kInvalidProcedureCall, "heat-release filter failed");
    }
    SmoothingLowPass(curve, order, out);
  };
  const struct {
    const char* name;
    std::vector<MsgAnswer> answers;
    std::vector<std::string> asked;
    bool finished;
  } cases[] = {
      {"ignore both", {MsgIgnore, MsgIgnore}, {"knock", "heat-release"}, true},
      {"retry the knock stage once", {MsgRetry, MsgIgnore, MsgIgnore}, {"knock", "knock", "heat-release"}, true},
      {"abort at the knock stage", {MsgAbort}, {"knock"}, false},
  };
  for (const int n : {1, 2, kMostCalculationThreads}) {
    SetCalculationThreads(n);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << n << " calculation threads, " << c.name);
      StoreFiredCycle(0);
      CycleRecord& rec = Cycles()[0];
      rec.Curves(1, 0) = kKnockMarker;
      int32_t inWindow = 0;
      while (AngleAt(inWindow) < 10.0) ++inWindow;
      rec.Curves(2, inWindow) = kBurnMarker;
      for (int cyl = 0; cyl < 4; ++cyl) {
        rec.KnockEvent[cyl] = 9.0F;
        rec.E50[cyl] = 9.0F;
        rec.PressureMax[cyl] = Variant();
      }
      user->messages.clear();
      user->answers = c.answers;
      windows.rows[10] = "previous";
      Berechnungen(0);
      ASSERT_EQ(user->messages.size(), c.asked.size());
      for (size_t q = 0; q < c.asked.size(); ++q) {
        EXPECT_NE(user->messages[q].text.find(c.asked[q] + " filter failed"), std::string::npos)
            << user->messages[q].text;
      }
      EXPECT_EQ(rec.PressureMax[3].IsEmpty(), !c.finished);
      EXPECT_EQ(windows.rows[10] == "previous", !c.finished);
      if (!c.finished) continue;
      for (int cyl = 0; cyl < 4; ++cyl) {
        EXPECT_EQ(rec.KnockEvent[cyl] == 9.0F, cyl == 1) << cyl;
        EXPECT_EQ(rec.E50[cyl] == 9.0F, cyl == 2) << cyl;
      }
    }
  }
}

// The heat release asks about its own failures (a heat release in absolute units of cylinders without
// displacement): with any number of threads every question comes from the calling thread, once per
// attempt and in cylinder order, and Retry meets the failure again; the other cylinder is computed.
// Several rounds, since which thread takes which cylinder's task varies from call to call.
TEST_F(BerechnungenTest, HeatReleaseFailuresAreAskedOnTheCallingThreadWithAnyNumberOfThreads) {
  auto noting = std::make_unique<ThreadNotingUser>();
  ThreadNotingUser* asked = noting.get();
  InstallUserInterface(std::move(noting));
  user = asked;
  CalculationThreadsKept kept;
  MessParameterRecord& mp = MessParameter();
  mp.HeatReleaseOn = mp.StatisticsOn = true;
  mp.HeatReleaseStart = -30;
  mp.HeatReleaseEnd = 90;
  mp.TorqueUnit = Variant(int16_t{1});
  const struct {
    const char* name;
    std::vector<MsgAnswer> answers;  // cylinders 1, 2 and 3 fail
  } cases[] = {{"ignore", {MsgIgnore, MsgIgnore, MsgIgnore}},
               {"retry once", {MsgRetry, MsgIgnore, MsgIgnore, MsgIgnore}}};
  for (const int n : {1, 2, kMostCalculationThreads}) {
    SetCalculationThreads(n);
    for (const auto& c : cases) {
      for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(testing::Message() << n << " calculation threads, " << c.name << ", round " << round);
        ResetRepeatGuard();  // the same question five times in a row would end the program
        StoreFiredCycle(0);
        for (int cyl = 1; cyl < 4; ++cyl) VolumeTables().DisplacementVolume[cyl] = 0.0F;
        for (int cyl = 0; cyl < 4; ++cyl) Cycles()[0].E50[cyl] = 9.0F;
        asked->messages.clear();
        asked->askedOn.clear();
        asked->answers = c.answers;
        Berechnungen(0);
        ASSERT_EQ(asked->messages.size(), c.answers.size());
        for (size_t q = 0; q < asked->messages.size(); ++q) {
          EXPECT_NE(asked->messages[q].text.find("ClsMessen Thermodynamik"), std::string::npos)
              << asked->messages[q].text;
          EXPECT_EQ(asked->askedOn[q], std::this_thread::get_id()) << "question " << q;
        }
        for (int cyl = 0; cyl < 4; ++cyl) EXPECT_EQ(Cycles()[0].E50[cyl] == 9.0F, cyl > 0) << cyl;
      }
    }
  }
}

// Stage times are wall times whether the stages run one after the other or overlap on the workers:
// each one taken, none longer than the whole call.
TEST_F(BerechnungenTest, StageTimesLieWithinTheCallWithAnyNumberOfThreads) {
  CalculationThreadsKept kept;
  AllStagesOn();
  StoreFiredCycle(0);
  for (const int n : {1, 2, kMostCalculationThreads}) {
    SCOPED_TRACE(testing::Message() << n << " calculation threads");
    SetCalculationThreads(n);
    const auto start = std::chrono::steady_clock::now();
    Berechnungen(0);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const StageTimes& times = LastStageTimes();
    for (const int stage : {kStageKnock, kStageDerivative, kStageHeatRelease}) {
      EXPECT_GT(times[static_cast<size_t>(stage)], 0.0) << stage;
      EXPECT_LE(times[static_cast<size_t>(stage)], wall) << stage;
    }
  }
}

TEST_F(BerechnungenTest, WithoutErrorTrappingFailuresGoToTheCaller) {
  MessParameter().KnockOn = true;
  CalcHooks().signalFilter = [](std::span<const double>, int16_t, std::vector<double>&) {
    throw Error(err::kInvalidProcedureCall, "filter failed");
  };
  StoreFiredCycle(0);
  EXPECT_THROW(Berechnungen(0, false), Error);
  EXPECT_THROW(Berechnungen(99, false), Error);
  EXPECT_TRUE(user->messages.empty());
  EXPECT_NO_THROW(Berechnungen(99));
}

TEST_F(BerechnungenTest, StatisticsFollowTheRunAndTheRecalculation) {
  MessParameter().StatisticsOn = true;
  MessParameter().HeatReleaseOn = true;
  MessParameter().HeatReleaseStart = -30;
  MessParameter().HeatReleaseEnd = 90;
  for (int32_t i = 0; i < 3; ++i) StoreFiredCycle(i, 1500 + 500 * i);
  for (int32_t i = 0; i < 3; ++i) Berechnungen(i);
  const double ex0 = GetResultValue(13, 0, 0).ToDouble();
  EXPECT_DOUBLE_EQ(GetResultValue(17, 0, 0).ToDouble(), ex0);  // not diluted by the entries never written
  EXPECT_DOUBLE_EQ(GetResultValue(18, 0, 2).ToDouble(), GetResultValue(19, 0, 2).ToDouble());
  // The block-average record describes the recorded cycles and is not one of them.
  StoreFiredCycle(5, 2000, 4);  // a later burn
  Berechnungen(5);
  ASSERT_GT(GetResultValue(13, 0, 5).ToDouble(), ex0 + 5);
  EXPECT_DOUBLE_EQ(GetResultValue(17, 0, 5).ToDouble(), GetResultValue(17, 0, 2).ToDouble());
  // A recalculation starts over: at record 0 only record 0 counts.
  ResetResultStatistics();
  Berechnungen(0);
  EXPECT_DOUBLE_EQ(GetResultValue(17, 0, 0).ToDouble(), ex0);
}

}  // namespace
}  // namespace ignova::test
