#include "calc/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "shell/errors.h"

namespace ignova {

namespace {

// The curve with `pad` samples continued before its start and after its end by odd reflection about the
// end samples, repeated as often as the continuation is longer than the curve: ext(i + 2(n-1)) =
// ext(i) + 2 (x[n-1] - x[0]). A straight line continues as the same line however far it is continued.
std::vector<double> ReflectOdd(std::span<const double> curve, size_t pad) {
  const auto n = static_cast<int64_t>(curve.size());
  const int64_t period = 2 * (n - 1);
  const double rise = 2.0 * (curve[n - 1] - curve[0]);
  auto ext = [&](int64_t i) {
    int64_t q = i / period;
    int64_t r = i % period;
    if (r < 0) {
      r += period;
      --q;
    }
    const double base = r < n ? curve[r] : 2.0 * curve[n - 1] - curve[period - r];
    return base + static_cast<double>(q) * rise;
  };
  const auto p = static_cast<int64_t>(pad);
  std::vector<double> padded(curve.size() + 2 * pad);
  for (int64_t k = 1; k <= p; ++k) {
    padded[p - k] = ext(-k);
    padded[p + n - 1 + k] = ext(n - 1 + k);
  }
  std::copy(curve.begin(), curve.end(), padded.begin() + p);
  return padded;
}

// Half of the binomial kernel of order n: c[k] = C(2n, n+k) / 4^n for k = 0 .. n, cut where the
// coefficients fall below what a double can still add to the result, and normalised to a sum of 1.
std::vector<double> BinomialHalfKernel(int32_t order) {
  const double n = order;
  std::vector<double> c;
  c.reserve(static_cast<size_t>(order) + 1);
  double ck = std::exp(std::lgamma(2.0 * n + 1.0) - 2.0 * std::lgamma(n + 1.0) - 2.0 * n * std::log(2.0));
  const double c0 = ck;
  c.push_back(ck);
  for (int32_t k = 1; k <= order; ++k) {
    ck *= (n - k + 1.0) / (n + k);
    if (ck < c0 * 1e-17) break;
    c.push_back(ck);
  }
  double sum = c[0];
  for (size_t k = 1; k < c.size(); ++k) sum += 2.0 * c[k];
  for (double& v : c) v /= sum;
  return c;
}

// One second-order (or, with b2 = a2 = 0, first-order) section in transposed direct form II.
struct Section {
  double b0, b1, b2, a1, a2;
};

std::vector<Section> ButterworthSections(int32_t order, double prewarpedCutoff) {
  const double K = prewarpedCutoff;
  std::vector<Section> sections;
  for (int32_t k = 0; k < order / 2; ++k) {
    const double q = 1.0 / (2.0 * std::sin(std::numbers::pi * (2.0 * k + 1.0) / (2.0 * order)));
    const double norm = 1.0 / (1.0 + K / q + K * K);
    const double b0 = K * K * norm;
    sections.push_back({b0, 2.0 * b0, b0, 2.0 * (K * K - 1.0) * norm, (1.0 - K / q + K * K) * norm});
  }
  if (order % 2 == 1) {
    const double b0 = K / (1.0 + K);
    sections.push_back({b0, b0, 0.0, (K - 1.0) / (K + 1.0), 0.0});
  }
  return sections;
}

// Runs one section over the samples in place, starting in the steady state of the first sample (every
// section has the gain 1 at zero frequency).
void RunSection(const Section& s, std::vector<double>& x, bool backward) {
  if (x.empty()) return;
  const double x0 = backward ? x.back() : x.front();
  double z2 = (s.b2 - s.a2) * x0;
  double z1 = (s.b1 - s.a1) * x0 + z2;
  auto step = [&](double& v) {
    const double in = v;
    const double out = s.b0 * in + z1;
    z1 = s.b1 * in - s.a1 * out + z2;
    z2 = s.b2 * in - s.a2 * out;
    v = out;
  };
  if (backward) {
    for (size_t i = x.size(); i-- > 0;) step(x[i]);
  } else {
    for (double& v : x) step(v);
  }
}

}  // namespace

std::vector<double> SmoothingLowPass(std::span<const double> curve, int32_t order) {
  if (order < 0) throw Error(err::kInvalidProcedureCall, "Filter order " + std::to_string(order));
  if (order == 0 || curve.size() < 2) return {curve.begin(), curve.end()};

  const std::vector<double> c = BinomialHalfKernel(order);
  const size_t reach = c.size() - 1;
  const size_t n = curve.size();
  const std::vector<double> padded = ReflectOdd(curve, reach);
  const double* x = padded.data() + reach;

  // Blocks of samples kept in registers over all coefficients: the loop over the block vectorises and
  // the result is written once.
  constexpr size_t kBlock = 8;
  std::vector<double> out(n);
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    double acc[kBlock];
    for (size_t m = 0; m < kBlock; ++m) acc[m] = c[0] * x[i + m];
    for (size_t k = 1; k <= reach; ++k) {
      const double ck = c[k];
      const double* before = x + i - k;
      const double* after = x + i + k;
      for (size_t m = 0; m < kBlock; ++m) acc[m] += ck * (before[m] + after[m]);
    }
    for (size_t m = 0; m < kBlock; ++m) out[i + m] = acc[m];
  }
  for (; i < n; ++i) {
    double acc = c[0] * x[i];
    for (size_t k = 1; k <= reach; ++k) acc += c[k] * (x[i - k] + x[i + k]);
    out[i] = acc;
  }
  return out;
}

std::vector<double> HighFrequencyResidue(std::span<const double> curve, std::span<const double> smoothed) {
  if (curve.size() != smoothed.size()) {
    throw Error(err::kSubscriptOutOfRange, "Residue of a curve with " + std::to_string(curve.size()) +
                                               " samples against " + std::to_string(smoothed.size()));
  }
  std::vector<double> residue(curve.size());
  for (size_t i = 0; i < curve.size(); ++i) residue[i] = curve[i] - smoothed[i];
  return residue;
}

std::vector<double> ButterworthLowPass(std::span<const double> curve, double sampleRateHz, double cutoffHz,
                                       int32_t order) {
  if (!(sampleRateHz > 0.0) || !(cutoffHz > 0.0) || order < 1) {
    throw Error(err::kInvalidProcedureCall, "Low-pass at " + std::to_string(cutoffHz) + " Hz, order " +
                                                std::to_string(order) + ", sample rate " +
                                                std::to_string(sampleRateHz) + " Hz");
  }
  if (cutoffHz >= sampleRateHz / 2.0 || curve.size() < 2) return {curve.begin(), curve.end()};

  // The forward-backward run squares the gain: raise the design frequency so that the square is
  // 1/sqrt(2) at the cut-off.
  const double warped = std::tan(std::numbers::pi * cutoffHz / sampleRateHz);
  const double design = warped / std::pow(std::numbers::sqrt2 - 1.0, 1.0 / (2.0 * order));
  const std::vector<Section> sections = ButterworthSections(order, design);

  const size_t n = curve.size();
  const double periods = 3.0 * sampleRateHz / cutoffHz;
  const size_t pad = std::min(n - 1, static_cast<size_t>(std::ceil(periods)));
  std::vector<double> x = ReflectOdd(curve, pad);
  for (const Section& s : sections) RunSection(s, x, false);
  for (const Section& s : sections) RunSection(s, x, true);
  return {x.begin() + static_cast<std::ptrdiff_t>(pad), x.begin() + static_cast<std::ptrdiff_t>(pad + n)};
}

std::vector<double> PressureRiseLowPass(std::span<const double> derivative, double sampleRateHz) {
  return ButterworthLowPass(derivative, sampleRateHz, kPressureRiseCutoffHz, kPressureRiseFilterOrder);
}

}  // namespace ignova
