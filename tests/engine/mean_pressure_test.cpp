// Mean effective pressure of a range of samples, and what follows from it: pumping part, misfire, work,
// power and torque, and the cylinder mean and spread.
#include "calc/indicated_results.h"
#include "calc/mean_effective_pressure.h"
#include "calc/result_sentinel.h"
#include "engine/engine_test_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ignova {
namespace {

// Volume table (cylinder 0..1, sample 0..upper): cylinder 0 holds `values`, cylinder 1 twice them.
BoundedArray<double> VolumeTable(const std::vector<double>& values) {
  BoundedArray<double> t;
  // The bounds are inclusive upper indices, so six values give samples 0 to 5 and the 1 gives two
  // cylinders.
  t.ReDim2(1, static_cast<int32_t>(values.size()) - 1);
  for (size_t j = 0; j < values.size(); ++j) {
    t(0, static_cast<int32_t>(j)) = values[j];
    t(1, static_cast<int32_t>(j)) = 2 * values[j];
  }
  return t;
}

TEST(MeanEffectivePressure, Ranges) {
  // The curve is one sample shorter than the volume table, so the two upper bounds are reached at
  // different samples.
  const std::vector<double> p = {2, 3, 5, 7, 11};                   // upper bound 4
  const BoundedArray<double> v = VolumeTable({0, 1, 3, 6, 10, 15});  // differences 1 2 3 4 5, upper bound 5
  struct Case {
    const char* what;
    int32_t first;
    int32_t last;
    int32_t cylinder;
    float expected;
  };
  // Each sample i from first to last, both included, adds p(i) times the volume step from i to i +
  // 1, and the sum is divided by the displacement: (2 * 1 + 3 * 2) / 2 = 4. An empty, reversed or
  // negative range reads as invalid. A range that starts beyond the data is accepted and gives 0,
  // as no term is added.
  for (const Case& c : {
           Case{"first = last", 2, 2, 0, kInvalidResult},
           Case{"first below 0", -1, 3, 0, kInvalidResult},
           Case{"last below first", 3, 1, 0, kInvalidResult},
           Case{"two terms", 0, 1, 0, (2 * 1 + 3 * 2) / 2.0F},
           Case{"second cylinder", 0, 1, 1, (2 * 2 + 3 * 4) / 2.0F},
           // i = 3: p(3) × 4; i = 4 is the curve's upper bound: p(3) again × 5; i = 5 is the table's upper
           // bound: p(3) × 5 again.
           Case{"beyond both upper bounds", 3, 5, 0, (7 * 4 + 7 * 5 + 7 * 5) / 2.0F},
           Case{"starting beyond both upper bounds", 6, 8, 0, 0.0F},
       }) {
    EXPECT_FLOAT_EQ(MeanEffectivePressure(p, v, c.first, c.last, c.cylinder, 2.0F), c.expected) << c.what;
  }
}

TEST(MeanEffectivePressure, SumsInSinglePrecisionLikeEveryEvaluationBefore) {
  std::vector<double> p;
  std::vector<double> volumes = {0.0};
  for (int i = 0; i < 4000; ++i) {
    p.push_back(30.0 + std::sin(i * 0.01) * 29.7 + 0.0001 * i);
    volumes.push_back(volumes.back() + 0.000123 + 0.0000007 * std::cos(i * 0.003));
  }
  const BoundedArray<double> v = VolumeTable(volumes);
  float sum = 0.0F;
  double exact = 0.0;
  // Ends at 3997 so that i + 1 stays inside both the curve and the table, and the repeated last
  // terms of the test above play no part.
  for (int i = 0; i <= 3997; ++i) {
    // The step is subtracted in double and only then narrowed. Narrowing both volumes first would
    // round differently and break the exact comparison below.
    const float dv = static_cast<float>(volumes[static_cast<size_t>(i + 1)] - volumes[static_cast<size_t>(i)]);
    sum = static_cast<float>(p[static_cast<size_t>(i)]) * dv + sum;
    exact += p[static_cast<size_t>(i)] * (volumes[static_cast<size_t>(i + 1)] - volumes[static_cast<size_t>(i)]);
  }
  const float result = MeanEffectivePressure(p, v, 0, 3997, 0, 0.5F);
  EXPECT_EQ(result, sum / 0.5F);
  // Guards the test itself: if the double sum gave the same float, the check above could not tell
  // the two ways of summing apart.
  EXPECT_NE(result, static_cast<float>(exact / 0.5));
}

TEST(Mitteldruck, AFailedComputationIsReportedAndReadsInvalid) {
  const std::vector<double> p = {1, 2, 3};
  const BoundedArray<double> v = VolumeTable({0, 1, 2, 3});
  BoundedArray<float> displacement(0, 1, 0.5F);
  {
    // Each block has its own prompts, so the questions are counted from zero and the repeat guard
    // starts afresh.
    test::ScriptedPrompts prompts({MsgAbort});
    EXPECT_EQ(Mitteldruck(p, v, 0, 1, 5, displacement), kInvalidResult);  // no such cylinder
    ASSERT_EQ(prompts.ui().messages.size(), 1U);
    EXPECT_NE(prompts.ui().messages[0].text.find("ClsMessen Mitteldruck"), std::string::npos);
  }
  {
    // Retry runs the computation again, which fails on the same zero and asks a second time;
    // Ignore then ends it with the invalid value.
    displacement[0] = 0.0F;
    test::ScriptedPrompts prompts({MsgRetry, MsgIgnore});
    EXPECT_EQ(Mitteldruck(p, v, 0, 1, 0, displacement), kInvalidResult);  // division by zero, twice
    EXPECT_EQ(prompts.ui().messages.size(), 2U);
  }
  {
    // The displacement is still 0 here, so the silence also shows that the range is checked before
    // anything is divided.
    test::ScriptedPrompts prompts;
    EXPECT_EQ(Mitteldruck(p, v, 1, 1, 0, displacement), kInvalidResult);  // invalid range: no message
    EXPECT_TRUE(prompts.ui().messages.empty());
  }
}

TEST(IndicatedResults, WorkPowerAndTorque) {
  struct Case {
    const char* what;
    bool fourStroke;
    double expectedPower;
    double expectedTorque;
  };
  // IMEP 20 bar on 0.5 litres is 1000 J per cycle; at 3000 rpm.
  for (const Case& c : {Case{"four-stroke", true, 25.0, 1000 / 4 / 3.14},
                        Case{"two-stroke: one cycle per revolution", false, 50.0, 1000 / 2 / 3.14}}) {
    // 20 bar is 2,000,000 Pa, times 0.0005 cubic metres is 1000 J. At 3000 rpm a four-stroke
    // engine completes 25 cycles per second, hence 25 kW, and a two-stroke engine 50.
    const IndicatedResults r = CombineMeanPressures(20.0F, 20.0F, c.fourStroke, 0.5, 0.5F, 3000.0);
    EXPECT_FLOAT_EQ(r.work, 1000.0F) << c.what;
    EXPECT_NEAR(r.power, c.expectedPower, 1e-4) << c.what;
    // The circle constant matters at this tolerance: 1000 / 4 / 3.14 is 79.618, while the full
    // value of pi would give 79.577.
    EXPECT_NEAR(r.torque, c.expectedTorque, 1e-3) << c.what;
    // Power equals torque × angular speed with the system's circle constant.
    EXPECT_NEAR(r.power * 1000.0, r.torque * 2 * 3.14 * 3000.0 / 60.0, 0.01) << c.what;
  }
}

TEST(IndicatedResults, PressuresMisfireAndInvalidValues) {
  struct Case {
    const char* what;
    float nmep;
    float highPressure;
    bool fourStroke;
    float imep;
    float pmep;
    int16_t misfire;
    bool workValid;
  };
  constexpr float kBad = kInvalidResult;
  // On a four-stroke engine IMEP is the high-pressure part and PMEP is NMEP minus IMEP, 9 - 9.5 =
  // -0.5. On a two-stroke engine the high-pressure value is ignored. An invalid input spoils only
  // what is derived from it: without NMEP a four-stroke engine still has IMEP and work but no
  // PMEP. An invalid IMEP is not counted as a misfire.
  for (const Case& c : {
           Case{"four-stroke", 9.0F, 9.5F, true, 9.5F, -0.5F, 0, true},
           Case{"two-stroke: IMEP = NMEP, PMEP 0", 9.0F, 3.0F, false, 9.0F, 0.0F, 0, true},
           Case{"IMEP at the threshold is no misfire", 0.5F, 0.5F, false, 0.5F, 0.0F, 0, true},
           Case{"IMEP below the threshold", 0.2F, 0.4F, true, 0.4F, -0.2F, 1, true},
           Case{"invalid high-pressure range", 9.0F, kBad, true, kBad, kBad, 0, false},
           Case{"invalid whole range, four-stroke", kBad, 9.0F, true, 9.0F, kBad, 0, true},
           Case{"invalid whole range, two-stroke", kBad, 9.0F, false, kBad, kBad, 0, false},
       }) {
    const IndicatedResults r = CombineMeanPressures(c.nmep, c.highPressure, c.fourStroke, 0.5, 0.5F, 2000.0);
    EXPECT_EQ(r.nmep, c.nmep) << c.what;
    EXPECT_EQ(r.imep, c.imep) << c.what;
    // PMEP comes from a float subtraction, 0.2 - 0.4 for instance, so it is compared with
    // tolerance, whereas NMEP and IMEP are passed through and must match exactly.
    EXPECT_FLOAT_EQ(r.pmep, c.pmep) << c.what;
    EXPECT_EQ(r.misfire, c.misfire) << c.what;
    // Work, power and torque all follow IMEP, so they are valid or invalid together.
    EXPECT_EQ(IsInvalidResult(r.work), !c.workValid) << c.what;
    EXPECT_EQ(IsInvalidResult(r.power), !c.workValid) << c.what;
    EXPECT_EQ(IsInvalidResult(r.torque), !c.workValid) << c.what;
  }
}

TEST(IndicatedResults, CylinderMeanAndSpreadLeaveInvalidValuesOut) {
  const std::vector<float> withInvalid = {1.0F, 2.0F, kInvalidResult, 3.0F};
  const MeanAndSpread a = MeanAndSpreadOfValid(withInvalid);
  EXPECT_EQ(a.count, 3);
  EXPECT_FLOAT_EQ(a.mean, 2.0F);
  // The squared deviations 1, 0 and 1 are divided by the count of 3, not by 2, which would give a
  // spread of exactly 1.
  EXPECT_FLOAT_EQ(a.spread, std::sqrt(2.0F / 3.0F));

  const std::vector<float> one = {7.0F};
  // Dividing by the count also keeps a single value defined, with spread 0.
  EXPECT_EQ(MeanAndSpreadOfValid(one).spread, 0.0F);

  // With nothing valid to average, mean and spread are marked invalid, so they cannot be taken for
  // a real 0.
  const std::vector<float> none = {kInvalidResult, kInvalidResult};
  const MeanAndSpread b = MeanAndSpreadOfValid(none);
  EXPECT_EQ(b.count, 0);
  EXPECT_TRUE(IsInvalidResult(b.mean));
  EXPECT_TRUE(IsInvalidResult(b.spread));
}

}  // namespace
}  // namespace ignova
