// Pins the results of whole per-cycle calculations and of the filter kernels on fixed synthetic input,
// so that work on the speed of the calculations cannot move a result unnoticed.
//
// The expected values were taken from the straightforward implementation of every kernel (a direct
// convolution of the binomial kernel, one biquad section after the other, a scalar peak search). Any
// faster form must give the same values: doubles within 1e-12 relative (of the value, or of the curve's
// scale for the residue-like rows), floats and indices exactly.
//
// Set IGNOVA_CAPTURE_GOLDEN=1 to print the values of the current build in the form of the tables below.
#include "calc/analysis_ops.h"
#include "calc/berechnungen.h"
#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "calc/result_values.h"
#include "calc/worker_pool.h"
#include "calc_test_support.h"
#include "support/calculation_threads_kept.h"
#include "cycle_regression_golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace ignova::test {
namespace {

// One pinned value: a number, or no value at all (an Empty result, a call that failed).
struct Pinned {
  double value = 0;
  bool present = true;
};
using PinnedValues = std::map<std::string, Pinned>;

bool Capturing() {
  const char* capture = std::getenv("IGNOVA_CAPTURE_GOLDEN");
  return capture != nullptr && std::string(capture) == "1";
}

void Print(const char* table, const PinnedValues& values) {
  std::printf("// %s\n", table);
  for (const auto& [name, v] : values) {
    std::printf("    {\"%s\", %.17g, %s},\n", name.c_str(), v.present ? v.value : 0.0, v.present ? "true" : "false");
  }
}

// Compares `actual` with the pinned table: the same names, every value within `relative` of its
// expected value (relative to the larger of the value and `scaleOf(name)`).
void ExpectPinned(const char* table, const PinnedValues& actual, std::span<const GoldenValue> expected) {
  if (Capturing()) {
    Print(table, actual);
    return;
  }
  PinnedValues wanted;
  for (const GoldenValue& g : expected) wanted[g.name] = {g.value, g.present};
  EXPECT_EQ(actual.size(), wanted.size()) << table;
  for (const auto& [name, want] : wanted) {
    SCOPED_TRACE(std::string(table) + " " + name);
    const auto found = actual.find(name);
    ASSERT_NE(found, actual.end());
    const Pinned& got = found->second;
    ASSERT_EQ(got.present, want.present);
    if (!want.present) continue;
    // Sums over whole rows are pinned against the sum of magnitudes of that row.
    double scale = std::fabs(want.value);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
      const auto magnitude = wanted.find(name.substr(0, dot) + ".abs");
      if (magnitude != wanted.end()) scale = std::max(scale, magnitude->second.value);
    }
    EXPECT_NEAR(got.value, want.value, 1e-12 * scale + 1e-300);
  }
}

// Pins a curve by a few samples and two weighted sums.
void PinCurve(PinnedValues& out, const std::string& name, std::span<const double> curve) {
  const size_t n = curve.size();
  out[name + ".n"] = {static_cast<double>(n)};
  if (n == 0) return;
  double sum = 0, abs = 0, weighted = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += curve[i];
    abs += std::fabs(curve[i]);
    weighted += curve[i] * std::cos(0.013 * static_cast<double>(i));
  }
  out[name + ".abs"] = {abs};
  out[name + ".sum"] = {sum};
  out[name + ".cos"] = {weighted};
  for (const size_t i : {size_t{0}, size_t{1}, n / 7, n / 3, n / 2, 2 * n / 3, n - 2, n - 1}) {
    if (i < n) out[name + ".s" + std::to_string(i)] = {curve[i]};
  }
}

Pinned PinVariant(const Variant& v) {
  if (!v.IsNumeric()) return {0, false};
  return {v.NumberOr(0.0)};
}

// A pressure-like curve with a peak, ringing and noise, `samples` long.
std::vector<double> TestCurve(size_t samples) {
  std::vector<double> p(samples);
  for (size_t i = 0; i < samples; ++i) {
    const double a = -360.0 + 720.0 * static_cast<double>(i) / static_cast<double>(samples);
    p[i] = 1.0 + 40.0 * std::exp(-(a - 12.0) * (a - 12.0) / 800.0) + 0.02 * std::sin(37.0 * static_cast<double>(i)) +
           (a > 20 && a < 50 ? std::exp(-(a - 20) / 6) * std::sin(2.2 * static_cast<double>(i)) : 0.0);
  }
  return p;
}

TEST(CycleRegression, FilterKernelsKeepTheirValues) {
  PinnedValues out;
  for (const size_t samples : {size_t{2}, size_t{5}, size_t{37}, size_t{3600}}) {
    const std::vector<double> curve = TestCurve(samples);
    const std::string n = std::to_string(samples);
    for (const int32_t order : {1, 2, 3, 7, 20, 40, 60}) {
      const std::vector<double> smoothed = SmoothingLowPass(curve, order);
      PinCurve(out, "smooth" + n + "o" + std::to_string(order), smoothed);
      if (order == 3 || order == 20) {
        PinCurve(out, "residue" + n + "o" + std::to_string(order), HighFrequencyResidue(curve, smoothed));
      }
    }
    for (const int32_t order : {1, 2, 3, 4, 5}) {
      for (const double cutoff : {3000.0, 11000.0}) {
        PinCurve(out, "butter" + n + "o" + std::to_string(order) + "c" + std::to_string(static_cast<int>(cutoff)),
                 ButterworthLowPass(curve, 60000.0, cutoff, order));
      }
    }
    for (const double rate : {60000.0, 180000.0}) {
      const std::vector<double> rise = PressureRiseLowPass(CurveDerivative(curve, 0.2), rate);
      PinCurve(out, "rise" + n + "r" + std::to_string(static_cast<int>(rate)), rise);
      const PeakSearchResult peak = ArrayPeakSearch(rise);
      const std::string p = "risepeak" + n + "r" + std::to_string(static_cast<int>(rate));
      out[p + ".max"] = {peak.max};
      out[p + ".maxIndex"] = {static_cast<double>(peak.maxIndex)};
      out[p + ".min"] = {peak.min};
      out[p + ".minIndex"] = {static_cast<double>(peak.minIndex)};
    }
    PinCurve(out, "deriv" + n, CurveDerivative(curve, 0.2));
  }
  ExpectPinned("kGoldenKernels", out, kGoldenKernels);
}

// Every result code of every channel, the knock stage's extremes and the rows of every table of the
// records `records`, calculated in that order.
PinnedValues PinRecords(std::initializer_list<int32_t> records) {
  PinnedValues out;
  const int32_t cylinders = MotorData().CylinderCount;
  const int32_t channels = cylinders + MotorData().AdditionalChannels;
  for (const int32_t r : records) {
    Berechnungen(r);
    const std::string rec = "r" + std::to_string(r) + ".";
    for (int32_t code = 10; code <= 87; ++code) {
      for (int32_t ch = 0; ch < channels; ++ch) {
        const std::string name = rec + "code" + std::to_string(code) + "ch" + std::to_string(ch);
        try {
          out[name] = PinVariant(GetResultValue(code, ch, r));
        } catch (const std::exception&) {
          out[name] = {0, false};
        }
      }
    }
    CycleRecord& cycle = Cycles()[static_cast<size_t>(r)];
    for (int32_t c = 0; c < cylinders; ++c) {
      const std::string cyl = rec + "c" + std::to_string(c) + ".";
      out[cyl + "LowPassMax"] = PinVariant(cycle.LowPassMax[c]);
      out[cyl + "LowPassMaxIndex"] = PinVariant(cycle.LowPassMaxIndex[c]);
      out[cyl + "LowPassMin"] = PinVariant(cycle.LowPassMin[c]);
      out[cyl + "LowPassMinIndex"] = PinVariant(cycle.LowPassMinIndex[c]);
      out[cyl + "PressureMin"] = PinVariant(cycle.PressureMin[c]);
      out[cyl + "PressureMinIndex"] = PinVariant(cycle.PressureMinIndex[c]);
      out[cyl + "CombustionDuration"] = {CycleSummaries()[static_cast<size_t>(r)].CombustionDuration[c]};
      std::vector<double> row;
      ReadTableRow(cycle.LowPassCurves, c, row);
      PinCurve(out, cyl + "LowPass", row);
      ReadTableRow(cycle.HighPassCurves, c, row);
      PinCurve(out, cyl + "HighPass", row);
      ReadTableRow(cycle.DerivativeCurves, c, row);
      PinCurve(out, cyl + "Derivative", row);
      ReadTableRow(VariantTable(cycle.QHCurves), c, row);
      PinCurve(out, cyl + "QH", row);
      ReadTableRow(VariantTable(cycle.IHCurves), c, row);
      PinCurve(out, cyl + "IH", row);
    }
  }
  return out;
}

// A fired cycle whose burn start scatters from record to record, knock ringing on every other record,
// noise, 1 bar in the gas exchange; an injector needle on the additional channels.
double FiredPressure(int32_t cylinder, int32_t i, int32_t record) {
  const double a = AngleAt(i);
  if (std::fabs(a) >= 180) return 1.0 + 0.01 * std::sin(1.7 * i + record);
  const double v = VolumeAt(cylinder, i);
  const double vmax = VolumeTables().DisplacementVolume[cylinder] * 10.0 / 9.0;
  const double start = -10.0 + 2.0 * std::sin(0.37 * record + cylinder);
  const double x = a > start ? 1 - std::exp(-6.9 * std::pow((a - start) / 55, 3)) : 0.0;
  const double clearance = VolumeTables().DisplacementVolume[cylinder] / 9.0;
  double p = std::pow(vmax / v, 1.3) + 40.0 * x * std::pow(clearance / v, 1.3);
  if ((record + cylinder) % 2 == 0 && a > 20 && a < 50) p += std::exp(-(a - 20) / 6) * std::sin(2.2 * i);
  return p + 0.02 * std::sin(2.9 * i + record);
}

// The calculation threads every table is computed with: the calling thread alone, and spread over 2
// and over the most workers. The results must be the same, bit for bit.
constexpr int kThreadCounts[] = {1, 2, kMostCalculationThreads};

void ExpectSameBits(const PinnedValues& expected, const PinnedValues& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (const auto& [name, want] : expected) {
    const auto found = actual.find(name);
    ASSERT_NE(found, actual.end()) << name;
    EXPECT_EQ(found->second.present, want.present) << name;
    EXPECT_EQ(std::memcmp(&found->second.value, &want.value, sizeof(double)), 0)
        << name << ": " << found->second.value << " vs " << want.value;
  }
}

class CycleRegressionTest : public CalcTest {
 protected:
  // Runs `pin` with each thread count: every run matches the table and the first run, bit for bit.
  template <typename Pin>
  void ExpectPinnedWithEveryThreadCount(const char* table, std::span<const GoldenValue> golden, Pin&& pin) {
    std::optional<PinnedValues> first;
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE(testing::Message() << threads << " calculation threads");
      SetCalculationThreads(threads);
      const PinnedValues got = pin();
      if (first) {
        ExpectSameBits(*first, got);
        continue;
      }
      ExpectPinned(table, got, golden);
      first = got;
    }
  }

  void Configure(const EngineConfig& config) {
    ConfigureEngine(config);
    EveryStageOn(config.additional);
  }
  void Store(int32_t record, double speed) {
    const int32_t cylinders = MotorData().CylinderCount;
    StoreCycle(record, speed, [record, cylinders](int32_t ch, int32_t i) {
      if (ch < cylinders) return FiredPressure(ch, i, record);
      const double a = AngleAt(i);
      const int32_t n = ch - cylinders;
      return (a > -20 - n && a < -12 + record) ? 3.0 : 0.0;
    });
  }

  CalculationThreadsKept threads_;
};

// The benchmark's configuration: 4 cylinders and 1 additional channel over the whole cycle at 0.2 °CA.
TEST_F(CycleRegressionTest, FourCylindersAtTwoTenthsKeepTheirResults) {
  ExpectPinnedWithEveryThreadCount("kGoldenFourCylinders", kGoldenFourCylinders, [this] {
    EngineConfig config;
    config.cylinders = 4;
    config.additional = 1;
    config.resolutionIndex = 1;
    config.scopeBuffer = 6;
    Configure(config);
    for (int32_t r = 0; r < 4; ++r) Store(r, 2000 + 37 * r);
    return PinRecords({0, 1, 2, 3});
  });
}

// Other settings: a heavier and a lighter smoothing, smoothed heat-release rates in absolute units, a
// coarse resolution where the pressure rise is not available at low speed, and two additional channels.
TEST_F(CycleRegressionTest, OtherSettingsKeepTheirResults) {
  ExpectPinnedWithEveryThreadCount("kGoldenOtherSettings", kGoldenOtherSettings, [this] {
    EngineConfig config;
    config.cylinders = 3;
    config.additional = 2;
    config.resolutionIndex = 5;  // 1 °CA
    config.scopeBuffer = 4;
    Configure(config);
    MessParameterRecord& mp = MessParameter();
    mp.FilterOrderLP = 40;
    mp.FilterOrderHP = 1;
    mp.HeatReleaseStart = -40;
    mp.HeatReleaseEnd = 360;  // up to the window's end: the last rates repeat
    mp.TorqueUnit = Variant(int16_t{1});
    mp.TIUnit = Variant(int16_t{1});
    mp.NoiseThreshold = 0.01F;
    BerechnungsParameter().HRFilterOrder = 2;
    Store(0, 2500);
    Store(1, 500);  // 3 kHz: no pressure rise
    Store(2, 4000);
    return PinRecords({0, 1, 2});
  });
}

}  // namespace
}  // namespace ignova::test
