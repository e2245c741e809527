// The memory estimate of the parameter dialog: the shown count from the byte figures, and the whole
// estimate against the demo driver with a fixed amount of free memory.
#include "engine/run_test_support.h"

#include "engine/engine_state.h"
#include "engine/memory_estimate.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova::test {
namespace {

// Free memory that leaves exactly `n` + 1 records of 1000 bytes usable (n as step 8 computes it).
double AvailableForCount(double n) { return (n + 1) * 1000 / 0.95; }

// Traces the arithmetic per row: 0.95 of the available bytes plus the held bytes, divided by
// record plus driver bytes, rounded, less one, then rounded to hundreds with one hundred added.
// 1234 gives 12.34, so 12 + 1 = 13 and 1300 is shown. Ties go to the even hundred: 12.5 becomes 12
// and shows 1300, 13.5 becomes 14 and shows 1500.
TEST(EstimatedCycleCount, RoundsToHundredsAndKeepsTheLimits) {
  struct Case {
    const char* name;
    double available;
    double held;
    double driver;
    int16_t scopeBuffer;
    int32_t shown;
  };
  // The held bytes are not scaled by 0.95: the row that holds 500 frees 500 / 0.95 fewer bytes and
  // still reaches 1234 cycles. The scope buffer is a lower limit on the result, 32767 the upper
  // one.
  const Case cases[] = {
      {"1234 cycles show 1300", AvailableForCount(1234), 0, 0, 100, 1300},
      {"1250: 12.5 hundreds round to 12", AvailableForCount(1250), 0, 0, 100, 1300},
      {"1350: 13.5 hundreds round to 14", AvailableForCount(1350), 0, 0, 100, 1500},
      {"100 below the current buffer shows the buffer", AvailableForCount(1234), 0, 0, 1400, 1400},
      {"the current buffer's memory counts as usable", AvailableForCount(1234) - 500 / 0.95, 500, 0, 100, 1300},
      {"under half a cycle: -1, shown as 100", 400, 0, 0, 100, 100},
      {"nothing free: shown as 100", 0, 0, 0, 100, 100},
      {"the driver's share counts per cycle", AvailableForCount(2469), 0, 1000, 100, 1300},
      {"beyond 32767 cycles", AvailableForCount(40000), 0, 0, 100, 32767},
      {"beyond 32767 with a driver share", AvailableForCount(90000), 0, 1000, 100, 32767},
      {"64 GB free", 64.0 * (1 << 30), 0, 500, 100, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EstimatedCycleCount(c.available, c.held, 1000, c.driver, c.scopeBuffer), c.shown) << c.name;
  }
}

class MemoryEstimateTest : public RunFixture {
 protected:
  // The base fixture comes first because Configure and demo() build on it. The call log is cleared
  // last, so the tests compare only the driver calls that the estimate itself makes.
  void SetUp() override {
    RunFixture::SetUp();
    Configure(3);
    MemoryEstimateHook().availablePhysical = [this] { return available_; };
    MemoryEstimateHook().wait = [this](int32_t ms) { waits_.push_back(ms); };
    demo().ClearCallLog();
  }
  // Both hooks capture this, so they are put back to their defaults before the fixture object goes
  // away; a later estimate would otherwise call into a destroyed fixture.
  void TearDown() override {
    MemoryEstimateHook() = MemoryEstimateHooks{};
    RunFixture::TearDown();
  }

  // The configuration the fixture runs: 4 cylinders and 1 additional channel, 0.5° per sample, window
  // -30 … 90°. One record is 30,304 bytes; the buffer of 3 + 1 records holds 121,216; the demo driver
  // needs 2 × 5 channels × 1440 points = 14,400 bytes per further cycle.
  static MemoryEstimateInput SameConfiguration() {
    MemoryEstimateInput in;
    in.cylinders = 4;
    in.addChannels = 1;
    in.resolution = 0.5F;
    in.windowStart = -30;
    in.windowEnd = 90;
    in.sensorType = 0;
    // Two revolutions at 0.5° per sample make 720 / 0.5 = 1440 points per channel, the first
    // argument of the driver's memory query; one revolution makes 720.
    in.revsPerCycle = 2;
    in.channelList = "0;1;2;3;4";
    return in;
  }

  // The hook reads this member at the moment of the estimate, so a test can change it after SetUp
  // and before it calls EstimateMemory.
  uint64_t available_ = 100'000'000;
  std::vector<int32_t> waits_;
};

TEST_F(MemoryEstimateTest, AsksTheDriverForItsMemoryPerCycleAfterClosingIt) {
  // Guards the worked figures below: they hold only while the configured buffer has the same
  // resolution as SameConfiguration.
  ASSERT_FLOAT_EQ(Cycles()[0].Resolution, 0.5F);
  const MemoryEstimate estimate = EstimateMemory(SameConfiguration());
  ASSERT_TRUE(estimate.ok) << estimate.error;
  // (0.95 × 100,000,000 + 121,216) / (30,304 + 14,400) = 2127.8 -> 2128 - 1 = 2127 -> 2200.
  EXPECT_EQ(estimate.cycles, 2200);
  const std::vector<std::string> expected = {"Close()", "QueryMemory(1440,-1,2,0,0;1;2;3;4)",
                                             "QueryMemory(1440,-2,2,0,0;1;2;3;4)"};
  EXPECT_EQ(std::vector<std::string>(demo().CallLog().begin(), demo().CallLog().end()), expected);
  // The hook records the 200 ms instead of sleeping. This compares the number and length of the
  // waits, not their place among the driver calls.
  EXPECT_EQ(waits_, std::vector<int32_t>{200});
}

TEST_F(MemoryEstimateTest, TheEditedConfigurationDecidesTheRecordSize) {
  MemoryEstimateInput in = SameConfiguration();
  in.knock = in.derivative = in.heatRelease = true;
  // Halving the revolutions and cutting the list to two channels lowers the driver's share, while
  // the three added curves enlarge the record. The held 121,216 bytes stay as they were, because
  // they belong to the buffer that exists, not to the edited one.
  in.revsPerCycle = 1;
  in.channelList = "0;1";
  const MemoryEstimate estimate = EstimateMemory(in);
  ASSERT_TRUE(estimate.ok) << estimate.error;
  // Record 30,304 + 15,360 + 7,680 + 15,408 = 68,752; driver 2 × 2 × 720 = 2,880:
  // 95,121,216 / 71,632 = 1327.9 -> 1327 -> 1400.
  EXPECT_EQ(estimate.cycles, 1400);
  EXPECT_EQ(demo().CallLog().back(), "QueryMemory(720,-2,1,0,0;1)");
}

TEST_F(MemoryEstimateTest, LargeMachinesShowTheMostTheBufferTakes) {
  // The shift is done in 64 bits, as 64 × 2^30 does not fit an int. About 1.46 million cycles
  // would fit, far beyond the int16_t range of the scope buffer, so the result stops at 32767.
  available_ = uint64_t{64} << 30;
  const MemoryEstimate estimate = EstimateMemory(SameConfiguration());
  ASSERT_TRUE(estimate.ok) << estimate.error;
  EXPECT_EQ(estimate.cycles, 32767);
}

TEST_F(MemoryEstimateTest, DuringARunTheDriverIsLeftAloneAndCountsNothing) {
  // Exactly one of the two flags is set in each pass, which shows that either kind of run alone
  // keeps the driver from being closed or queried. Without the driver's share the divisor is the
  // record size alone, hence more cycles than in the idle case.
  for (bool tdc : {false, true}) {
    EngineState().ScopeOnFlag = !tdc;
    EngineState().TdcRunActive = tdc;
    const MemoryEstimate estimate = EstimateMemory(SameConfiguration());
    ASSERT_TRUE(estimate.ok) << estimate.error;
    // 95,121,216 / 30,304 = 3138.9 -> 3138 -> 3200.
    EXPECT_EQ(estimate.cycles, 3200) << tdc;
    EXPECT_TRUE(demo().CallLog().empty()) << tdc;
    EXPECT_TRUE(waits_.empty()) << tdc;
  }
}

TEST_F(MemoryEstimateTest, FailuresAreReportedAndChangeNothing) {
  struct Case {
    const char* name;
    float resolution;
    bool failingDriver;
    std::string error;
  };
  const Case cases[] = {
      {"resolution 0", 0.0F, false, "Division by zero"},
      {"negative resolution", -0.5F, false, "Division by zero"},
      {"failing memory query", 0.5F, true, "Memory query refused"},
  };
  for (const auto& c : cases) {
    demo().ClearCallLog();
    // This row stands last, so the injected failure cannot reach the two resolution rows, which
    // must fail before any driver call.
    if (c.failingDriver) demo().InjectCallFailure(NornCall::QueryMemory, 5, "Memory query refused");
    MemoryEstimateInput in = SameConfiguration();
    in.resolution = c.resolution;
    const int16_t buffer = MessParameter().ScopeBuffer;
    const MemoryEstimate estimate = EstimateMemory(in);
    EXPECT_FALSE(estimate.ok) << c.name;
    EXPECT_EQ(estimate.error, c.error) << c.name;
    EXPECT_EQ(MessParameter().ScopeBuffer, buffer) << c.name;
    if (!c.failingDriver) {
      EXPECT_TRUE(demo().CallLog().empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace ignova::test
