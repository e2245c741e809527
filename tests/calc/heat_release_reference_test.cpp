// The heat-release method against its plain form, value for value: the running sum scaled once past
// the window, the burn points read in one pass and the rows written without clearing them first must
// give exactly what the straightforward evaluation gives, for every setting that takes another path.
//
// The reference below is that straightforward evaluation, with the polytropic factors computed in place.
#include "calc/heat_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "shell/errors.h"

namespace ignova {
namespace {

constexpr double kNothingToEvaluate = 1e-6;      // largest running-sum value below which no point is read
constexpr double kWindowTolerance = 0.001;       // [°CA] the axis is formed in single precision
constexpr double kClearlyNegativePercent = 0.5;  // negative part of the running sum that counts
constexpr double kStartLevel = -1.0;             // level of the start-of-combustion line
constexpr double kNegativeFlagLevel = -0.0001;
void RepeatLastRates(std::vector<double>& q, const HeatReleaseSettings& s) {
  const size_t n = q.size() - 1;
  if (s.windowEnd != s.heatReleaseEnd || n < 2) return;
  q[n - 1] = q[n - 2];
  q[n] = q[n - 2];
}

void SmoothRates(std::vector<double>& q, int32_t first, int32_t last, int32_t halfWidth) {
  if (halfWidth <= 0 || last < first) return;
  std::vector<double> prefix;
  prefix.assign(static_cast<size_t>(last - first) + 2, 0.0);
  for (int32_t j = first; j <= last; ++j) prefix[j - first + 1] = prefix[j - first] + q[j];
  for (int32_t j = first; j <= last; ++j) {
    const int32_t lo = std::max(first, j - halfWidth);
    const int32_t hi = std::min(last, j + halfWidth);
    q[j] = (prefix[hi - first + 1] - prefix[lo - first]) / static_cast<double>(hi - lo + 1);
  }
}

std::optional<double> FirstCrossing(std::span<const double> h, std::span<const double> a, double level,
                                    size_t scanStart) {
  if (0.0 > level) return a[0];
  for (size_t i = std::max<size_t>(scanStart, 1); i < h.size(); ++i) {
    if (h[i] > level) return LineCrossingAngle(h[i - 1], a[i - 1], h[i], a[i], level);
  }
  return std::nullopt;
}

HeatReleaseResult ReferenceHeatRelease(std::span<const double> pressure, std::span<const double> volume,
                                     std::span<const double> angles, const HeatReleaseSettings& settings,
                                     std::vector<double>& rate, std::vector<double>& integral) {
  HeatReleaseResult result;
  const size_t samples = pressure.size();
  rate.assign(samples, 0.0);
  integral.assign(samples, 0.0);
  if (samples == 0) return result;
  if (angles.size() < samples || volume.size() < samples) ThrowSubscriptOutOfRange();
  const size_t n = samples - 1;
  const std::span<const double> a = angles.first(samples);

  // Rates of the increments that start in the window, each at the sample it ends on.
  const SampleSpan span = HeatReleaseSamples(a, settings);
  std::vector<double>& q = rate;
  if (span.last > span.first) {
    for (int32_t j = span.first + 1; j <= span.last; ++j) {
      const double factor = std::pow(volume[j - 1] / volume[j], static_cast<double>(settings.kappa));
      q[j] = volume[j] * (pressure[j] - pressure[j - 1] * factor);
    }
  }
  // The end rule and the optional smoothing of the rates.
  RepeatLastRates(q, settings);
  SmoothRates(q, span.first + 1, span.last, settings.smoothingHalfWidth);
  // Rates can differ from 0 only in [from, to]: the running sum is 0 before and constant after.
  size_t from = static_cast<size_t>(std::max(span.first + 1, 1));
  size_t to = span.last >= 0 ? static_cast<size_t>(span.last) : 0;
  if (settings.windowEnd == settings.heatReleaseEnd && n >= 2) {
    from = std::min(from, n - 1);
    to = n;
  }
  to = std::min(to, n);

  // Running sum; its extremes leave out the last sample, whose increment may be a repeated one.
  std::vector<double>& h = integral;
  double hmax = n >= 1 ? 0.0 : -1e6;
  double hmin = n >= 1 ? 0.0 : 1e6;
  // The curve's last sum counts when it holds the increment from the window's last sample.
  const bool lastCounts = !(settings.windowEnd == settings.heatReleaseEnd && n >= 2) &&
                          span.windowLast + 1 == static_cast<int32_t>(n) && span.last == static_cast<int32_t>(n);
  for (size_t i = from; i <= to; ++i) {
    h[i] = h[i - 1] + q[i];
    if (i < n || lastCounts) {
      hmax = std::max(hmax, h[i]);
      hmin = std::min(hmin, h[i]);
    }
  }
  if (from <= to && to < n) std::fill(h.begin() + static_cast<std::ptrdiff_t>(to) + 1, h.end(), h[to]);
  const size_t scanStart = from;

  // Nothing to evaluate: the unscaled rows stay, every point reads 0.
  if (hmax < kNothingToEvaluate) return result;
  result.evaluated = true;

  // Burn points on the unscaled running sum.
  const std::array<double, 6> fractions = {0.05, 0.1, 0.5, 0.9, settings.burnPointPercent / 100.0, 0.95};
  std::array<double, 6> points{};
  for (size_t k = 0; k < fractions.size(); ++k) {
    const std::optional<double> crossing = FirstCrossing(h, a, hmax * fractions[k], scanStart);
    points[k] = crossing.value_or(0.0);
    if (k == 4) result.userReached = crossing.has_value();
  }
  result.e05 = points[0];
  result.e10 = points[1];
  result.e50 = points[2];
  result.e90 = points[3];
  result.user = points[4];
  result.e95 = points[5];

  // A running sum without a clear negative part starts burning at its 5 % point.
  const bool clearlyNegative = std::fabs(100.0 * hmin / hmax) > kClearlyNegativePercent;
  result.start = clearlyNegative ? 0.0 : result.e05;

  // Units; negative sums are halved, and the start of combustion is read off where the
  // halved sum, after a clearly negative stretch, climbs back: on the line through the two samples, at
  // the level -1.
  float rateFactor = 0;
  float integralFactor = 0;
  if (!(settings.resolution > 0.0F)) throw Error(err::kDivisionByZero, "Division by zero");
  if (settings.integralInPercent) integralFactor = static_cast<float>(100.0 / hmax);
  if (settings.rateInPercent) rateFactor = static_cast<float>(100.0 / hmax / settings.resolution);
  if (!settings.rateInPercent || !settings.integralInPercent) {
    if (!(settings.displacement > 0.0F)) {
      throw Error(err::kDivisionByZero, "Division by zero: heat release in absolute units without displacement");
    }
    if (!settings.rateInPercent) {
      rateFactor = static_cast<float>(1000.0 / settings.displacement / settings.resolution / 4.0);
    }
    if (!settings.integralInPercent) integralFactor = static_cast<float>(1000.0 / settings.displacement / 4.0);
  }
  for (size_t i = from; i <= to; ++i) q[i] *= rateFactor;
  for (size_t i = from; i <= n; ++i) {
    h[i] *= integralFactor;
    if (h[i] < 0) h[i] /= 2;
  }
  if (clearlyNegative) {
    bool wasNegative = false;
    for (size_t i = from; i <= n; ++i) {
      if (wasNegative && h[i] >= 0) {
        result.start = LineCrossingAngle(h[i - 1], a[i - 1], h[i], a[i], kStartLevel, true);
        break;
      }
      if (!wasNegative) wasNegative = h[i] < kNegativeFlagLevel;
    }
  }
  return result;
}


bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char* name;
  int16_t start, end, windowEnd;
  double burnPointPercent;
  bool rateInPercent, integralInPercent;
  int16_t halfWidth;
  double negativeDip;  // depth of a negative stretch before the burn
  double burn;         // released amount; 0: motored
};

const Case kCases[] = {
    {"percent", -30, 90, 360, 50, true, true, 0, 0, 40},
    {"user below the 5 % point", -30, 90, 360, 2, true, true, 0, 0, 40},
    {"user above the 95 % point", -30, 90, 360, 97, true, true, 0, 0, 40},
    {"user of a hundred", -30, 90, 360, 100, true, true, 0, 0, 40},
    {"negative user", -30, 90, 360, -5, true, true, 0, 0, 40},
    {"user above a hundred", -30, 90, 360, 150, true, true, 0, 0, 40},
    {"absolute units", -30, 90, 360, 50, false, false, 0, 0, 40},
    {"mixed units", -30, 90, 360, 30, true, false, 0, 0, 40},
    {"smoothed rates", -30, 90, 360, 50, true, true, 3, 0, 40},
    {"window to the end", -40, 360, 360, 50, true, true, 2, 0, 40},
    {"negative stretch", -60, 90, 360, 50, true, true, 0, 3, 40},
    {"motored", -30, 90, 360, 50, true, true, 0, 0, 0},
    {"window of one sample", 100, 100, 360, 50, true, true, 0, 0, 40},
    {"window ending a sample before the curve", -30, 359, 360, 50, true, true, 2, 0, 40},
    {"user of a hundred, window a sample short", -30, 359, 360, 100, true, true, 0, 0, 40},
    {"window behind the curve", 370, 380, 360, 50, true, true, 0, 0, 40},
    {"window before the curve", -400, -380, 360, 50, true, true, 0, 0, 40},
};

TEST(HeatReleaseReference, EverySettingGivesThePlainValues) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const Case& c : kCases) {
    for (const double step : {1.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << step << " degrees");
      const auto samples = static_cast<size_t>(720.0 / step) + 1;
      std::vector<double> angles(samples), volume(samples), pressure(samples);
      for (size_t i = 0; i < samples; ++i) {
        const double a = -360.0 + step * static_cast<double>(i);
        angles[i] = a;
        const double r = a * 3.14159265358979 / 180.0;
        volume[i] = 0.05 + 0.25 * (1 - std::cos(r));
        const double burned = a > -8 ? 1 - std::exp(-6.9 * std::pow((a + 8) / 55, 3)) : 0.0;
        const double dip = a > -50 && a < -20 ? -c.negativeDip * std::sin((a + 50) / 30 * 3.14159) : 0.0;
        pressure[i] = std::pow(0.55 / volume[i], 1.3) + c.burn * burned * std::pow(0.05 / volume[i], 1.3) + dip +
                      0.01 * unit(random);
      }
      HeatReleaseSettings s;
      s.heatReleaseStart = c.start;
      s.heatReleaseEnd = c.end;
      s.windowEnd = c.windowEnd;
      s.burnPointPercent = c.burnPointPercent;
      s.rateInPercent = c.rateInPercent;
      s.integralInPercent = c.integralInPercent;
      s.smoothingHalfWidth = c.halfWidth;
      s.resolution = static_cast<float>(step);
      s.displacement = 0.5F;
      s.kappa = 1.3F;
      std::vector<double> rate(7, 3.0), integral(3, -1.0);  // used buffers of other lengths
      std::vector<double> expectedRate, expectedIntegral;
      const HeatReleaseResult r = ComputeHeatRelease(pressure, volume, angles, s, rate, integral);
      const HeatReleaseResult e = ReferenceHeatRelease(pressure, volume, angles, s, expectedRate, expectedIntegral);
      EXPECT_EQ(r.evaluated, e.evaluated);
      EXPECT_EQ(r.userReached, e.userReached);
      for (const auto& [got, want] : {std::pair{r.e05, e.e05}, {r.e10, e.e10}, {r.e50, e.e50}, {r.e90, e.e90},
                                      {r.user, e.user}, {r.e95, e.e95}, {r.start, e.start}}) {
        EXPECT_TRUE(Same(got, want)) << got << " vs " << want;
      }
      ASSERT_EQ(rate.size(), expectedRate.size());
      ASSERT_EQ(integral.size(), expectedIntegral.size());
      for (size_t i = 0; i < samples; ++i) {
        ASSERT_TRUE(Same(rate[i], expectedRate[i])) << "rate " << i;
        ASSERT_TRUE(Same(integral[i], expectedIntegral[i])) << "integral " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ignova
