/*
 * Checks the statistics kept over a ring of cycle records. RunningStatistic is first driven alone
 * and compared with a direct recomputation. The fixture tests then enter values for a record and a
 * cylinder, directly or through the knock and burn point stages, and read the results back by code
 * with GetResultValue. The statistics keep their values from one call to the next, so the order of
 * the entries matters, and ResetResultStatistics starts a new run within a test.
 */
#include "calc/result_statistics.h"

#include "calc/result_values.h"
#include "calc/running_statistic.h"
#include "calc_test_support.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>

namespace ignova::test {
namespace {

// The running statistic against a recomputation over the values held, after every replacement.
TEST(RunningStatisticTest, MatchesARecomputationThroughAWholeRun) {
  // With 5000 steps over 50 positions a position is replaced about 100 times on average, so errors
  // left behind by taking old values out would add up and show.
  constexpr int32_t kPositions = 50;
  RunningStatistic st;
  st.Reset(kPositions);
  std::vector<std::optional<double>> held(kPositions);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(5.0, 15.0);
  for (int step = 0; step < 5000; ++step) {
    const int32_t pos = static_cast<int32_t>(rng() % kPositions);
    std::optional<double> v;
    // About one draw in ten stays empty, which takes out what the position held and lets the count
    // fall as well as rise.
    if (rng() % 10 != 0) v = 1000.0 + value(rng);  // far from 0, to show the sums lose no digits
    st.Set(pos, v);
    held[pos] = v;
    std::vector<double> present;
    for (const auto& h : held) {
      if (h) present.push_back(*h);
    }
    ASSERT_EQ(st.Count(), static_cast<int32_t>(present.size()));
    // With no value held there is no mean or extreme to recompute, so only the count is compared.
    if (present.empty()) continue;
    const double mean = std::accumulate(present.begin(), present.end(), 0.0) / present.size();
    double squares = 0;
    for (double p : present) squares += (p - mean) * (p - mean);
    // Divides by the number of values, not by that number less one.
    const double sd = std::sqrt(squares / present.size());
    ASSERT_NEAR(st.Mean(), mean, 1e-9 * std::fabs(mean));
    // The floor of 1.0 keeps the tolerance at 1e-9 when the values lie close together; a purely
    // relative one would shrink to zero with a single value held.
    ASSERT_NEAR(st.StdDev(), sd, 1e-9 * std::max(sd, 1.0));
    // The extremes are held values themselves, not results of arithmetic, so they must match
    // exactly.
    ASSERT_EQ(st.Min(), *std::min_element(present.begin(), present.end()));
    ASSERT_EQ(st.Max(), *std::max_element(present.begin(), present.end()));
  }
}

TEST(RunningStatisticTest, EdgeCases) {
  RunningStatistic st;
  st.Reset(1);
  st.Set(0, 4.0);
  EXPECT_EQ(st.Count(), 1);
  EXPECT_EQ(st.Mean(), 4.0);
  EXPECT_EQ(st.StdDev(), 0.0);
  EXPECT_EQ(st.Min(), 4.0);
  st.Set(0, std::nullopt);
  EXPECT_EQ(st.Count(), 0);
  st.Set(0, std::numeric_limits<double>::quiet_NaN());  // not a value
  EXPECT_EQ(st.Count(), 0);
  // After Reset(1) position 0 is the only valid one; the positions on either side of it throw.
  EXPECT_THROW(st.Set(1, 1.0), Error);
  EXPECT_THROW(st.Set(-1, 1.0), Error);
}

class ResultStatisticsTest : public CalcTest {
 protected:
  // Channels 0 and 1 are the cylinders and channel 2 is the additional one. The ring holds records
  // 0 to 2, and index 3 is the average record.
  void SetUp() override {
    CalcTest::SetUp();
    EngineConfig config;
    config.cylinders = 2;
    config.additional = 1;
    config.scopeBuffer = 3;
    ConfigureEngine(config);
  }
  // The knock factor of cylinder `c` entered as record `cycle`'s value.
  void EnterFactor(int32_t cycle, double value, int32_t c = 0) {
    // Codes 21 to 24 read back the mean, the maximum, the minimum and the standard deviation, in
    // this order.
    GetChannelStatistics(kSlotKnockFactor, cycle, c, Variant(value), {21, 22, 23, 24});
  }
  double Stat(int16_t code, int32_t cycle, int32_t c = 0) { return GetResultValue(code, c, cycle).ToDouble(); }
};

TEST_F(ResultStatisticsTest, TheFirstCycleDescribesItselfNotTheEmptyBuffer) {
  EnterFactor(0, 2.5);
  EXPECT_EQ(Stat(21, 0), 2.5);
  EXPECT_EQ(Stat(22, 0), 2.5);
  EXPECT_EQ(Stat(23, 0), 2.5);
  EXPECT_EQ(Stat(24, 0), 0.0);
  // The names count cylinders from 1, so cylinder 0 has the suffix _1.
  const ResultSlot& slot = ResultSlots()(kSlotKnockFactor, 0);
  EXPECT_EQ(slot.NameMean, "KFave_1");
  EXPECT_EQ(slot.NameMax, "KFmax_1");
  EXPECT_EQ(slot.NameMin, "KFmin_1");
  EXPECT_EQ(slot.NameStdDev, "KFstd_1");
}

TEST_F(ResultStatisticsTest, ARunCoversTheCyclesTheRingHolds) {
  // Buffer 3, five cycles at positions 0, 1, 2, 0, 1.
  const int32_t positions[] = {0, 1, 2, 0, 1};
  // The fourth value replaces the 1 at position 0 and leaves {4, 2, 3}: mean 3, minimum 2. The
  // fifth replaces the 2 and leaves {4, 5, 3}: mean 4, minimum 3.
  const double values[] = {1, 2, 3, 4, 5};
  const double means[] = {1, 1.5, 2, 3, 4};
  const double minima[] = {1, 1, 1, 2, 3};
  const double maxima[] = {1, 2, 3, 4, 5};
  for (int k = 0; k < 5; ++k) {
    EnterFactor(positions[k], values[k]);
    EXPECT_DOUBLE_EQ(Stat(21, positions[k]), means[k]) << "cycle " << k;
    EXPECT_EQ(Stat(23, positions[k]), minima[k]) << "cycle " << k;
    EXPECT_EQ(Stat(22, positions[k]), maxima[k]) << "cycle " << k;
  }
  EXPECT_NEAR(Stat(24, 1), std::sqrt(2.0 / 3.0), 1e-12);  // {4, 5, 3}
}

TEST_F(ResultStatisticsTest, ARecalculationCoversRecordsUpToTheOneCalculated) {
  // Records 0 to 2 hold 10, 20 and 30. After the reset these no longer count, although records 1
  // and 2 have not been calculated again: entering 1 gives the mean 1, then entering 3 gives (1 +
  // 3) / 2 = 2.
  for (int32_t i = 0; i < 3; ++i) EnterFactor(i, 10.0 * (i + 1));
  ResetResultStatistics();
  EnterFactor(0, 1.0);
  EXPECT_EQ(Stat(21, 0), 1.0);
  EnterFactor(1, 3.0);
  EXPECT_EQ(Stat(21, 1), 2.0);
  EXPECT_EQ(Stat(22, 1), 3.0);
}

TEST_F(ResultStatisticsTest, TheAverageRecordIsStoredButNeverEntered) {
  EnterFactor(0, 1.0);
  EnterFactor(1, 3.0);
  EnterFactor(3, 100.0);  // index N
  EXPECT_EQ(ResultSlots()(kSlotKnockFactor, 0).Values(3), Variant(100.0));
  // The average record shows the statistics of the cycles, (1 + 3) / 2 = 2 with maximum 3, without
  // its own 100.
  EXPECT_EQ(Stat(21, 3), 2.0);
  EXPECT_EQ(Stat(22, 3), 3.0);
  EnterFactor(2, 5.0);
  // (1 + 3 + 5) / 3 = 3, so the 100 has not slipped into later results either.
  EXPECT_EQ(Stat(21, 2), 3.0);
}

TEST_F(ResultStatisticsTest, ValuesNotAvailableAreLeftOut) {
  // An empty value with nothing else held gives empty results, not 0.
  GetChannelStatistics(kSlotKnockFactor, 0, 0, Variant(), {21, 22, 23, 24});
  EXPECT_TRUE(GetResultValue(21, 0, 0).IsEmpty());
  EXPECT_TRUE(GetResultValue(24, 0, 0).IsEmpty());
  EnterFactor(1, 4.0);
  EnterFactor(1, 6.0);  // the same record calculated again replaces its value
  EXPECT_EQ(Stat(21, 1), 6.0);
  // Entering an empty value takes the 6 out of record 1 again, and nothing is left to average.
  GetChannelStatistics(kSlotKnockFactor, 1, 0, Variant(), {21, 22, 23, 24});
  EXPECT_TRUE(GetResultValue(21, 1, 0).IsEmpty());
}

TEST_F(ResultStatisticsTest, ARebuiltBufferStartsNewStatistics) {
  EnterFactor(0, 50.0);
  EnterFactor(1, 70.0);
  InitStructures(true);  // empties every slot; nothing tells the statistics
  EnterFactor(0, 1.0);
  // Had the 70 of record 1 survived the rebuild, the mean would be (1 + 70) / 2 = 35.5.
  EXPECT_EQ(Stat(21, 0), 1.0);
  EXPECT_EQ(Stat(22, 0), 1.0);
}

TEST_F(ResultStatisticsTest, KnockStatisticsLeaveOutCyclesWithoutReference) {
  CycleRecord& rec = Cycles()[0];
  rec.KnockFactor[0] = 2.0F;
  rec.KnockEvent[0] = 1.0F;
  KnockStatistics(0, 0);
  // This factor of 0 with event -1 must change nothing: the mean factor stays 2, the mean event 1
  // and the frequency 100 %.
  Cycles()[1].KnockFactor[0] = 0.0F;
  Cycles()[1].KnockEvent[0] = -1.0F;
  KnockStatistics(1, 0);
  EXPECT_EQ(Stat(21, 1), 2.0);
  EXPECT_EQ(Stat(25, 1), 1.0);
  EXPECT_EQ(Stat(29, 1), 100.0);
  Cycles()[2].KnockFactor[0] = 0.5F;
  Cycles()[2].KnockEvent[0] = 0.0F;
  KnockStatistics(2, 0);
  // The events counted are 1 and 0: mean 0.5, frequency 50 % and standard deviation 0.5. Counting
  // the -1 as well would give a mean of 0.
  EXPECT_EQ(Stat(25, 2), 0.5);
  EXPECT_EQ(Stat(29, 2), 50.0);
  EXPECT_EQ(Stat(28, 2), 0.5);
}

TEST_F(ResultStatisticsTest, LimitFlagsNeedAValueStrictlyAbove) {
  // An event of 1 followed by 0 gives cylinder 1 a frequency of 50 %, which does not exceed a
  // limit of 50 but does exceed 49.9. One cylinder above the limit is enough, as cylinder 0 stays
  // at 0 %.
  const struct {
    float eventOfCylinder1;
    float limit;
    int16_t flag;
  } cases[] = {{1.0F, 50.0F, 0}, {1.0F, 49.9F, 1}, {0.0F, 0.0F, 0}, {0.0F, -1.0F, 1}};
  for (const auto& c : cases) {
    ResetResultStatistics();
    BerechnungsParameter().KhmaxLimit = c.limit;
    Cycles()[0].KnockEvent[0] = 0.0F;
    Cycles()[0].KnockEvent[1] = c.eventOfCylinder1;
    KnockStatistics(0, 0);
    KnockStatistics(0, 1);
    // Cylinder 0: 0 %; cylinder 1: its event, once in two cycles.
    Cycles()[1].KnockEvent[0] = 0.0F;
    Cycles()[1].KnockEvent[1] = 0.0F;
    KnockStatistics(1, 0);
    KnockStatistics(1, 1);
    EXPECT_EQ(CycleSummaries()[1].KhmaxLimitFlag, c.flag) << "limit " << c.limit;
    EXPECT_EQ(GetResultValue(78, 0, 1), Variant(c.flag));
  }

  BerechnungsParameter().ExaveLimit = 10.0F;
  const struct {
    double point;
    bool reached;
    // A point equal to the limit of 10 sets no flag. The 30 lies far above it but was not reached,
    // so it must not set the flag either.
    int16_t flag;
  } burns[] = {{10.0, true, 0}, {10.5, true, 1}, {30.0, false, 0}};
  for (const auto& b : burns) {
    ResetResultStatistics();
    for (int32_t c = 0; c < 2; ++c) {
      // The point is not an argument of the stage, so it has to be in the record before the call.
      Cycles()[0].BurnPointUser.ArrayIf<Variant>()->operator[](c) = Variant(b.point);
      BurnPointStatistics(0, c, b.reached);
    }
    EXPECT_EQ(CycleSummaries()[0].ExaveLimitFlag, b.flag) << b.point;
    EXPECT_EQ(GetResultValue(79, 0, 0), Variant(b.flag));
  }
}

TEST_F(ResultStatisticsTest, AdditionalChannelMeans) {
  // The samples of the additional channel alternate between 1 and 3, which gives a mean of 2.
  StoreCycle(0, 1000, [](int32_t ch, int32_t i) { return ch == 2 ? (i % 2 == 0 ? 1.0 : 3.0) : 0.0; });
  AdditionalChannelAverages(0);
  EXPECT_DOUBLE_EQ(GetResultValue(30, 2, 0).ToDouble(), 2.0);
  // A cylinder channel gets no such mean: its result is empty, not the 0 its samples would average
  // to.
  EXPECT_TRUE(GetResultValue(30, 0, 0).IsEmpty());
}

}  // namespace
}  // namespace ignova::test
