#include "calc/heat_release.h"

#include "calc/curve_rows.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ignova {

namespace {

constexpr double kNothingToEvaluate = 1e-6;      // largest running-sum value below which no point is read
constexpr double kWindowTolerance = 0.001;       // [°CA] the axis is formed in single precision
constexpr double kClearlyNegativePercent = 0.5;  // negative part of the running sum that counts
constexpr double kStartLevel = -1.0;             // level of the start-of-combustion line
constexpr double kNegativeFlagLevel = -0.0001;
constexpr size_t kMaxCachedWindows = 64;

// The polytropic factors (V(i−1)/V(i))^κ of one heat-release window, kept per configuration: they
// depend only on the volume table and the exponent, and the power is the costly part of the method.
struct PolytropicFactors {
  float kappa = 0;
  SampleSpan span;
  std::vector<double> volumes;  // V(first .. last)
  std::vector<double> factors;  // index j - first: (V(j−1)/V(j))^κ for j = first+1 .. last
};

// One cache per thread: the calculation's workers compute cylinders side by side.
std::vector<PolytropicFactors>& FactorCache() {
  thread_local std::vector<PolytropicFactors> cache;
  return cache;
}

const PolytropicFactors& FactorsFor(std::span<const double> volume, SampleSpan span, float kappa) {
  const auto first = volume.begin() + span.first;
  const auto end = volume.begin() + span.last + 1;
  std::vector<PolytropicFactors>& cache = FactorCache();
  for (const PolytropicFactors& f : cache) {
    if (f.kappa == kappa && f.span.first == span.first && f.span.last == span.last &&
        std::equal(first, end, f.volumes.begin())) {
      return f;
    }
  }
  if (cache.size() >= kMaxCachedWindows) cache.clear();
  PolytropicFactors f;
  f.kappa = kappa;
  f.span = span;
  f.volumes.assign(first, end);
  f.factors.assign(f.volumes.size(), 0.0);
  for (size_t k = 1; k < f.volumes.size(); ++k) {
    f.factors[k] = std::pow(f.volumes[k - 1] / f.volumes[k], static_cast<double>(kappa));
  }
  cache.push_back(std::move(f));
  return cache.back();
}

bool VariantFlagOn(const Variant& v) { return v.NumberOr(0.0) != 0.0; }

// With the heat-release window ending at the measurement window's end, the last two increments
// repeat the one before them (the curve's last samples carry the filter's edge).
bool RepeatsLastRates(const HeatReleaseSettings& s, size_t n) { return s.windowEnd == s.heatReleaseEnd && n >= 2; }

void RepeatLastRates(std::vector<double>& q, const HeatReleaseSettings& s) {
  const size_t n = q.size() - 1;
  if (!RepeatsLastRates(s, n)) return;
  q[n - 1] = q[n - 2];
  q[n] = q[n - 2];
}

// The last sample whose running sum counts for the largest and smallest value: the curve's last sample
// only when its increment is the one from the window's last sample (not a repeated one).
size_t LastExtremeSample(const SampleSpan& span, const HeatReleaseSettings& s, size_t n) {
  const bool nextOfWindow = span.last == static_cast<int32_t>(n) && span.windowLast < span.last;
  return nextOfWindow && !RepeatsLastRates(s, n) ? n : n - 1;
}

// Moving average of half width N over the rates of the window: the average never reaches before the
// window's first rate nor beyond its last.
void SmoothRates(std::vector<double>& q, int32_t first, int32_t last, int32_t halfWidth) {
  if (halfWidth <= 0 || last < first) return;
  thread_local std::vector<double> prefix;
  prefix.assign(static_cast<size_t>(last - first) + 2, 0.0);
  for (int32_t j = first; j <= last; ++j) prefix[j - first + 1] = prefix[j - first] + q[j];
  for (int32_t j = first; j <= last; ++j) {
    const int32_t lo = std::max(first, j - halfWidth);
    const int32_t hi = std::min(last, j + halfWidth);
    q[j] = (prefix[hi - first + 1] - prefix[lo - first]) / static_cast<double>(hi - lo + 1);
  }
}

// The angle where the running sum first exceeds `level`, linear between the two samples; nothing when
// it never does. Before `scanStart` the sum is exactly 0.
std::optional<double> FirstCrossing(std::span<const double> h, std::span<const double> a, double level,
                                    size_t scanStart) {
  if (0.0 > level) return a[0];
  for (size_t i = std::max<size_t>(scanStart, 1); i < h.size(); ++i) {
    if (h[i] > level) return LineCrossingAngle(h[i - 1], a[i - 1], h[i], a[i], level);
  }
  return std::nullopt;
}

// FirstCrossing of every level, in one pass for the levels that need a scan: the first sample above a
// level never comes before the first sample above a lower level, so the levels are taken in rising
// order, each scan going on from where the one before stopped.
void FirstCrossings(std::span<const double> h, std::span<const double> a, std::span<const double> levels,
                    size_t scanStart, std::span<std::optional<double>> crossings) {
  constexpr size_t kMaxLevels = 8;
  const size_t count = levels.size();
  bool ordered = count <= kMaxLevels;
  for (const double level : levels) ordered = ordered && !std::isnan(level);
  if (!ordered) {
    for (size_t k = 0; k < count; ++k) crossings[k] = FirstCrossing(h, a, levels[k], scanStart);
    return;
  }
  std::array<size_t, kMaxLevels> order{};
  for (size_t k = 0; k < count; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                   [&levels](size_t x, size_t y) { return levels[x] < levels[y]; });
  size_t i = std::max<size_t>(scanStart, 1);
  for (size_t k = 0; k < count; ++k) {
    const double level = levels[order[k]];
    std::optional<double>& crossing = crossings[order[k]];
    if (0.0 > level) {
      crossing = a[0];
      continue;
    }
    while (i < h.size() && !(h[i] > level)) ++i;
    crossing = i < h.size() ? std::optional<double>(LineCrossingAngle(h[i - 1], a[i - 1], h[i], a[i], level))
                            : std::nullopt;
  }
}

// One run of Thermodynamik, its failures thrown.
HeatReleaseResult StoreHeatRelease(std::span<const double> pressure, int32_t cylinder, CycleRecord& record,
                                   CycleSummary& summary, RowWriter& rows) {
  thread_local std::vector<double> volume;
  thread_local std::vector<double> rate;
  thread_local std::vector<double> integral;
  const VolumeTablesRecord& tables = VolumeTables();
  const HeatReleaseSettings settings = HeatReleaseSettingsFor(cylinder, record.Resolution);
  const BoundedArray<double>& axis = tables.AngleAxis;
  if (axis.size() < pressure.size()) ThrowSubscriptOutOfRange();
  const std::span<const double> angles(axis.data(), pressure.size());
  // Only the volumes of the window are read; the rest of the scratch row is never looked at.
  volume.resize(pressure.size());
  const SampleSpan span = HeatReleaseSamples(angles, settings);
  for (int32_t j = span.first; j <= span.last; ++j) volume[j] = tables.VolumeTable(cylinder, j);

  const HeatReleaseResult r = ComputeHeatRelease(pressure, volume, angles, settings, rate, integral);
  BoundedArray<double>& rateTable = VariantTable(record.QHCurves);
  BoundedArray<double>& integralTable = VariantTable(record.IHCurves);
  CheckRowFits(rateTable, cylinder, rate.size());
  CheckRowFits(integralTable, cylinder, integral.size());
  auto variantElement = [cylinder](Variant& field) -> Variant& {
    BoundedArray<Variant>* a = field.ArrayIf<Variant>();
    if (a == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: the burn-point field holds no array");
    return (*a)[cylinder];
  };
  variantElement(record.E05) = Variant(r.e05);
  record.E10[cylinder] = static_cast<float>(r.e10);
  record.E50[cylinder] = static_cast<float>(r.e50);
  record.E90[cylinder] = static_cast<float>(r.e90);
  variantElement(record.BurnPointUser) = Variant(r.user);
  summary.CombustionEnd[cylinder] = static_cast<float>(r.e95);
  summary.CombustionStart[cylinder] = static_cast<float>(r.start);
  rows.WriteOwned(rateTable, cylinder, rate);
  rows.WriteOwned(integralTable, cylinder, integral);
  return r;
}

}  // namespace

double LineCrossingAngle(double hBefore, double aBefore, double hAfter, double aAfter, double level,
                         bool flatAsRising) {
  double slope = (hAfter - hBefore) / (aAfter - aBefore);
  if (flatAsRising && slope == 0) slope = 1;
  const double offset = hBefore - aBefore * slope;
  return (level - offset) / slope;
}

HeatReleaseSettings HeatReleaseSettingsFor(int32_t cylinder, float resolution) {
  const MessParameterRecord& mp = MessParameter();
  HeatReleaseSettings s;
  s.windowEnd = mp.WindowEnd;
  s.heatReleaseStart = mp.HeatReleaseStart;
  s.heatReleaseEnd = mp.HeatReleaseEnd;
  s.burnPointPercent = mp.BurnPointPercent.NumberOr(0.0);
  s.rateInPercent = !VariantFlagOn(mp.TorqueUnit);
  s.integralInPercent = !VariantFlagOn(mp.TIUnit);
  s.smoothingHalfWidth = BerechnungsParameter().HRFilterOrder;
  s.resolution = resolution;
  s.displacement = VolumeTables().DisplacementVolume[cylinder];
  s.kappa = MotorGeometry().PolytropicExponent[cylinder];
  return s;
}

SampleSpan HeatReleaseSamples(std::span<const double> angles, const HeatReleaseSettings& settings) {
  const double lo = settings.heatReleaseStart - kWindowTolerance;
  const double hi = settings.heatReleaseEnd + kWindowTolerance;
  const auto first = std::lower_bound(angles.begin(), angles.end(), lo);
  const auto past = std::upper_bound(first, angles.end(), hi);
  SampleSpan span;
  span.first = static_cast<int32_t>(first - angles.begin());
  span.windowLast = static_cast<int32_t>(past - angles.begin()) - 1;
  const auto lastSample = static_cast<int32_t>(angles.size()) - 1;
  span.last = std::min(span.windowLast + 1, lastSample);
  if (span.last <= span.first) span.last = span.first - 1;
  return span;
}

HeatReleaseResult ComputeHeatRelease(std::span<const double> pressure, std::span<const double> volume,
                                     std::span<const double> angles, const HeatReleaseSettings& settings,
                                     std::vector<double>& rate, std::vector<double>& integral) {
  HeatReleaseResult result;
  const size_t samples = pressure.size();
  if (samples == 0 || angles.size() < samples || volume.size() < samples) {
    rate.assign(samples, 0.0);
    integral.assign(samples, 0.0);
    if (samples == 0) return result;
    ThrowSubscriptOutOfRange();
  }
  // Every sample of both rows is written below (0 where nothing is released); the buffers are reused.
  rate.resize(samples);
  integral.resize(samples);
  const size_t n = samples - 1;
  const std::span<const double> a = angles.first(samples);

  // Rates of the increments that start in the window, each at the sample it ends on.
  const SampleSpan span = HeatReleaseSamples(a, settings);
  std::vector<double>& q = rate;
  if (span.last > span.first) {
    std::fill(q.begin(), q.begin() + span.first + 1, 0.0);
    std::fill(q.begin() + span.last + 1, q.end(), 0.0);
    const PolytropicFactors& f = FactorsFor(volume, span, settings.kappa);
    const double* factor = f.factors.data() - span.first;
    const double* p = pressure.data();
    const double* v = volume.data();
    double* out = q.data();
    for (int32_t j = span.first + 1; j <= span.last; ++j) out[j] = v[j] * (p[j] - p[j - 1] * factor[j]);
  } else {
    std::fill(q.begin(), q.end(), 0.0);
  }
  // The end rule and the optional smoothing of the rates.
  RepeatLastRates(q, settings);
  SmoothRates(q, span.first + 1, span.last, settings.smoothingHalfWidth);
  // Rates can differ from 0 only in [from, to]: the running sum is 0 before and constant after.
  size_t from = static_cast<size_t>(std::max(span.first + 1, 1));
  size_t to = span.last >= 0 ? static_cast<size_t>(span.last) : 0;
  if (RepeatsLastRates(settings, n)) {
    from = std::min(from, n - 1);
    to = n;
  }
  to = std::min(to, n);

  // Running sum; its extremes leave out the curve's last sample when its increment may be a repeated one.
  std::vector<double>& h = integral;
  double hmax = n >= 1 ? 0.0 : -1e6;
  double hmin = n >= 1 ? 0.0 : 1e6;
  const size_t lastExtreme = n >= 1 ? LastExtremeSample(span, settings, n) : 0;
  std::fill(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(from <= to ? from : samples), 0.0);
  for (size_t i = from; i <= to; ++i) {
    h[i] = h[i - 1] + q[i];
    if (i <= lastExtreme) {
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
  std::array<double, 6> levels{};
  for (size_t k = 0; k < fractions.size(); ++k) levels[k] = hmax * fractions[k];
  std::array<std::optional<double>, 6> crossings;
  FirstCrossings(h, a, levels, scanStart, crossings);
  std::array<double, 6> points{};
  for (size_t k = 0; k < fractions.size(); ++k) points[k] = crossings[k].value_or(0.0);
  result.userReached = crossings[4].has_value();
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
  // the level -1. Both rate units are per degree crank angle: the percent rate is divided by the degrees
  // of one sample like the absolute one, so that it integrates over crank angle to the running sum and
  // curves taken at different resolutions compare.
  float rateFactor = 0;
  float integralFactor = 0;
  if (!(settings.resolution > 0.0F)) {
    throw Error(err::kDivisionByZero, "Division by zero: heat-release rate without a resolution");
  }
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
  // After `to` the sum holds h[to]: scaled once and repeated.
  for (size_t i = from; i <= to; ++i) {
    const double scaled = h[i] * integralFactor;
    h[i] = scaled < 0 ? scaled / 2 : scaled;
  }
  std::fill(h.begin() + static_cast<std::ptrdiff_t>(to) + 1, h.end(), h[to]);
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

HeatReleaseResult Thermodynamik(std::span<const double> pressure, int32_t cylinder, CycleRecord& record,
                                CycleSummary& summary, RowWriter& rows, FailureHandling failures) {
  for (;;) {
    int16_t answer = 0;
    try {
      return StoreHeatRelease(pressure, cylinder, record, summary, rows);
    } catch (const std::exception& e) {
      if (ErrorNumber(e) == err::kSubscriptOutOfRange) return {};
      if (failures == FailureHandling::Throw) throw;
      answer = HandleError("ClsMessen Thermodynamik", e);
    }
    if (answer != 4) return {};
  }
}

}  // namespace ignova
