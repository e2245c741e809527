#include "calc/filters.h"

#include "calc/double2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "shell/errors.h"

namespace ignova {

namespace {

// Sample i of the curve continued beyond its ends by odd reflection about the end samples, repeated as
// often as the continuation is longer than the curve: ext(i + 2(n-1)) = ext(i) + 2 (x[n-1] - x[0]). A
// straight line continues as the same line however far it is continued. The curve has two samples at
// least.
double Continued(std::span<const double> curve, int64_t i) {
  const auto n = static_cast<int64_t>(curve.size());
  if (i >= 0 && i < n) return curve[static_cast<size_t>(i)];
  const int64_t period = 2 * (n - 1);
  const double rise = 2.0 * (curve[n - 1] - curve[0]);
  int64_t q = i / period;
  int64_t r = i % period;
  if (r < 0) {
    r += period;
    --q;
  }
  const double base = r < n ? curve[r] : 2.0 * curve[n - 1] - curve[period - r];
  return base + static_cast<double>(q) * rise;
}

// The `pad` continued samples before the curve's start and after its end: sample i of the continued
// curve (i = 0 .. n + 2 pad - 1) at dst[i × stride], for i < pad and i >= pad + n.
void FillContinuedEnds(std::span<const double> curve, size_t pad, double* dst, size_t stride) {
  const auto n = static_cast<int64_t>(curve.size());
  const auto p = static_cast<int64_t>(pad);
  for (int64_t k = 1; k <= p; ++k) {
    dst[static_cast<size_t>(p - k) * stride] = Continued(curve, -k);
    dst[static_cast<size_t>(p + n - 1 + k) * stride] = Continued(curve, n - 1 + k);
  }
}

// The whole continued curve, sample i at dst[i × stride].
void FillContinued(std::span<const double> curve, size_t pad, double* dst, size_t stride) {
  FillContinuedEnds(curve, pad, dst, stride);
  for (size_t i = 0; i < curve.size(); ++i) dst[(pad + i) * stride] = curve[i];
}

// Working storage of the kernels, kept for the next call (one per thread).
std::vector<double>& Scratch() {
  thread_local std::vector<double> scratch;
  return scratch;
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

// The kernels of the orders in use, computed once each: a configuration uses two or three orders.
const std::vector<double>& KernelOf(int32_t order) {
  struct Cached {
    int32_t order;
    std::vector<double> kernel;
  };
  constexpr size_t kKept = 8;
  thread_local std::vector<Cached> cache;
  for (const Cached& c : cache) {
    if (c.order == order) return c.kernel;
  }
  if (cache.size() >= kKept) cache.erase(cache.begin());
  cache.push_back({order, BinomialHalfKernel(order)});
  return cache.back().kernel;
}

// out[i] for i = from .. to-1 of the symmetric kernel c over x, which is readable from x[from - reach]
// to x[to - 1 + reach]. Every sample is summed in the same order, c0 x[i] first and then the pairs
// k = 1 .. reach, whichever path it takes: the blocks do per lane exactly what the single samples do, so
// a processor with wider vectors gives the same values, only sooner.
using Double4 = double __attribute__((vector_size(32)));
using Double8 = double __attribute__((vector_size(64)));

// Both templates are always inlined into the functions below, so no vector crosses a call: GCC's note
// that a wide vector return changes the calling convention does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename Vector>
[[gnu::always_inline]] inline Vector LoadLanes(const double* p) {
  Vector v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Blocks of four vectors of samples, kept in registers over all coefficients and written once. Inlined
// into a function for the processor's widest vectors. Returns where it stopped (less than one block
// before `to`).
template <typename Vector>
[[gnu::always_inline]] inline size_t ConvolveBlocks(const double* coefficient, size_t reach, const double* x,
                                                    size_t from, size_t to, double* out) {
  constexpr size_t kLanes = sizeof(Vector) / sizeof(double);
  size_t i = from;
  for (; i + 4 * kLanes <= to; i += 4 * kLanes) {
    const double* centre = x + i;
    const double c0 = coefficient[0];
    Vector acc0 = c0 * LoadLanes<Vector>(centre);
    Vector acc1 = c0 * LoadLanes<Vector>(centre + kLanes);
    Vector acc2 = c0 * LoadLanes<Vector>(centre + 2 * kLanes);
    Vector acc3 = c0 * LoadLanes<Vector>(centre + 3 * kLanes);
    for (size_t k = 1; k <= reach; ++k) {
      const double ck = coefficient[k];
      const double* before = centre - k;
      const double* after = centre + k;
      acc0 += ck * (LoadLanes<Vector>(before) + LoadLanes<Vector>(after));
      acc1 += ck * (LoadLanes<Vector>(before + kLanes) + LoadLanes<Vector>(after + kLanes));
      acc2 += ck * (LoadLanes<Vector>(before + 2 * kLanes) + LoadLanes<Vector>(after + 2 * kLanes));
      acc3 += ck * (LoadLanes<Vector>(before + 3 * kLanes) + LoadLanes<Vector>(after + 3 * kLanes));
    }
    std::memcpy(out + i, &acc0, sizeof acc0);
    std::memcpy(out + i + kLanes, &acc1, sizeof acc1);
    std::memcpy(out + i + 2 * kLanes, &acc2, sizeof acc2);
    std::memcpy(out + i + 3 * kLanes, &acc3, sizeof acc3);
  }
  return i;
}
#pragma GCC diagnostic pop

__attribute__((target("avx512f"))) size_t ConvolveEightLanes(const double* coefficient, size_t reach,
                                                              const double* x, size_t from, size_t to, double* out) {
  return ConvolveBlocks<Double8>(coefficient, reach, x, from, to, out);
}

__attribute__((target("avx2"))) size_t ConvolveFourLanes(const double* coefficient, size_t reach, const double* x,
                                                           size_t from, size_t to, double* out) {
  return ConvolveBlocks<Double4>(coefficient, reach, x, from, to, out);
}

// The widest vectors of this processor (8, 4 or 2 lanes), at most what LimitFilterLanes allows.
int& LaneLimit() {
  static int limit = 8;
  return limit;
}

int WidestLanes() {
  static const int widest = __builtin_cpu_supports("avx512f") != 0 ? 8 : __builtin_cpu_supports("avx2") != 0 ? 4 : 2;
  return std::min(widest, LaneLimit());
}

void Convolve(const std::vector<double>& c, const double* x, size_t from, size_t to, double* out) {
  const size_t reach = c.size() - 1;
  const double* coefficient = c.data();
  const int lanes = WidestLanes();
  size_t i = from;
  if (lanes >= 8) i = ConvolveEightLanes(coefficient, reach, x, i, to, out);
  if (lanes >= 4) i = ConvolveFourLanes(coefficient, reach, x, i, to, out);
  i = ConvolveBlocks<Double2>(coefficient, reach, x, i, to, out);
  for (; i < to; ++i) {
    double acc = coefficient[0] * x[i];
    for (size_t k = 1; k <= reach; ++k) acc += coefficient[k] * (x[i - k] + x[i + k]);
    out[i] = acc;
  }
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

// The sections and the length of the continuation of one low-pass, or nothing to filter (`pass`).
struct LowPassDesign {
  bool pass = true;  // the curve stays as it is
  std::vector<Section> sections;
  size_t pad = 0;
};

LowPassDesign DesignLowPass(size_t samples, double sampleRateHz, double cutoffHz, int32_t order) {
  if (!(sampleRateHz > 0.0) || !(cutoffHz > 0.0) || order < 1) {
    throw Error(err::kInvalidProcedureCall, "Low-pass at " + std::to_string(cutoffHz) + " Hz, order " +
                                                std::to_string(order) + ", sample rate " +
                                                std::to_string(sampleRateHz) + " Hz");
  }
  LowPassDesign d;
  if (cutoffHz >= sampleRateHz / 2.0 || samples < 2) return d;
  d.pass = false;
  // The forward-backward run squares the gain: raise the design frequency so that the square is
  // 1/sqrt(2) at the cut-off.
  const double warped = std::tan(std::numbers::pi * cutoffHz / sampleRateHz);
  const double design = warped / std::pow(std::numbers::sqrt2 - 1.0, 1.0 / (2.0 * order));
  d.sections = ButterworthSections(order, design);
  const double periods = 3.0 * sampleRateHz / cutoffHz;
  d.pad = std::min(samples - 1, static_cast<size_t>(std::ceil(periods)));
  return d;
}

constexpr size_t kMaxFusedSections = 8;

// One curve: runs each section over x[0 .. len-1] in place in one direction. Section s of a sample
// follows section s - 1 of the same sample at once, and starts in the steady state of its own first
// input (the first output of section s - 1; every section has the gain 1 at zero frequency), so every
// section sees the same inputs as in a run of its own over the whole curve, and the values are the
// same. More than kMaxFusedSections sections go section by section.
void RunSections(std::span<const Section> sections, double* x, size_t len, bool backward) {
  if (len == 0 || sections.empty()) return;
  const size_t count = sections.size();
  if (count > kMaxFusedSections) {
    for (size_t s = 0; s < count; ++s) RunSections(sections.subspan(s, 1), x, len, backward);
    return;
  }
  double z1[kMaxFusedSections];
  double z2[kMaxFusedSections];
  auto step = [&](size_t s, double& v) {
    const Section& c = sections[s];
    const double in = v;
    const double out = c.b0 * in + z1[s];
    z1[s] = c.b1 * in - c.a1 * out + z2[s];
    z2[s] = c.b2 * in - c.a2 * out;
    v = out;
  };
  double& first = backward ? x[len - 1] : x[0];
  if (count == 1) {
    // The usual case (order 2), with the state in registers.
    const Section c = sections[0];
    double s2 = (c.b2 - c.a2) * first;
    double s1 = (c.b1 - c.a1) * first + s2;
    auto one = [&](double& v) {
      const double in = v;
      const double out = c.b0 * in + s1;
      s1 = c.b1 * in - c.a1 * out + s2;
      s2 = c.b2 * in - c.a2 * out;
      v = out;
    };
    one(first);
    if (backward) {
      for (size_t i = len - 1; i-- > 0;) one(x[i]);
    } else {
      for (size_t i = 1; i < len; ++i) one(x[i]);
    }
    return;
  }
  for (size_t s = 0; s < count; ++s) {
    const Section& c = sections[s];
    z2[s] = (c.b2 - c.a2) * first;
    z1[s] = (c.b1 - c.a1) * first + z2[s];
    step(s, first);
  }
  auto sample = [&](double& v) {
    for (size_t s = 0; s < count; ++s) step(s, v);
  };
  if (backward) {
    for (size_t i = len - 1; i-- > 0;) sample(x[i]);
  } else {
    for (size_t i = 1; i < len; ++i) sample(x[i]);
  }
}

// A section's coefficients in both lanes of a pair.
struct PairSection {
  Double2 b0, b1, b2, a1, a2;
  Double2 startZ1, startZ2;  // (b1 - a1) and (b2 - a2): the steady state per unit input
  explicit PairSection(const Section& s)
      : b0(Splat2(s.b0)), b1(Splat2(s.b1)), b2(Splat2(s.b2)), a1(Splat2(s.a1)), a2(Splat2(s.a2)),
        startZ1(Splat2(s.b1 - s.a1)), startZ2(Splat2(s.b2 - s.a2)) {}
};

// The state of one section over 2P curves side by side, in pairs.
template <size_t P>
struct PairStates {
  Double2 z1[P];
  Double2 z2[P];

  // Started in the steady state of the first samples it is given, first[0 .. 2P-1].
  void Start(const PairSection& s, const double* first) {
    for (size_t p = 0; p < P; ++p) {
      const Double2 x0 = Load2(first + 2 * p);
      z2[p] = s.startZ2 * x0;
      z1[p] = s.startZ1 * x0 + z2[p];
    }
  }

  // The step on sample j of the curves curves[0 .. 2P-1], written to v[0 .. 2P-1].
  void StepFrom(const PairSection& s, const double* const* curves, size_t j, double* v) {
    for (size_t p = 0; p < P; ++p) {
      const Double2 in = {curves[2 * p][j], curves[2 * p + 1][j]};
      const Double2 out = s.b0 * in + z1[p];
      z1[p] = s.b1 * in - s.a1 * out + z2[p];
      z2[p] = s.b2 * in - s.a2 * out;
      Store2(v + 2 * p, out);
    }
  }

  // The section's step on the samples v[0 .. 2P-1], one per curve: per lane exactly the step of the
  // single curve.
  void Step(const PairSection& s, double* v) {
    for (size_t p = 0; p < P; ++p) {
      const Double2 in = Load2(v + 2 * p);
      const Double2 out = s.b0 * in + z1[p];
      z1[p] = s.b1 * in - s.a1 * out + z2[p];
      z2[p] = s.b2 * in - s.a2 * out;
      Store2(v + 2 * p, out);
    }
  }
};

// RunSections over L = 2P interleaved curves (sample i of curve l at x[i L + l], `len` samples).
template <size_t P>
void RunSectionsSideBySide(std::span<const Section> sections, double* x, size_t len, bool backward) {
  constexpr size_t L = 2 * P;
  if (len == 0 || sections.empty()) return;
  const size_t count = sections.size();
  if (count > kMaxFusedSections) {
    for (size_t s = 0; s < count; ++s) RunSectionsSideBySide<P>(sections.subspan(s, 1), x, len, backward);
    return;
  }
  double* first = backward ? x + (len - 1) * L : x;
  if (count == 1) {
    // The usual case (order 2), with the state in registers.
    const PairSection c(sections[0]);
    PairStates<P> st;
    st.Start(c, first);
    st.Step(c, first);
    if (backward) {
      for (size_t i = len - 1; i-- > 0;) st.Step(c, x + i * L);
    } else {
      for (size_t i = 1; i < len; ++i) st.Step(c, x + i * L);
    }
    return;
  }
  std::array<std::optional<PairSection>, kMaxFusedSections> c;
  PairStates<P> st[kMaxFusedSections];
  for (size_t s = 0; s < count; ++s) {
    c[s].emplace(sections[s]);
    st[s].Start(*c[s], first);
    st[s].Step(*c[s], first);
  }
  auto sample = [&](double* v) {
    for (size_t s = 0; s < count; ++s) st[s].Step(*c[s], v);
  };
  if (backward) {
    for (size_t i = len - 1; i-- > 0;) sample(x + i * L);
  } else {
    for (size_t i = 1; i < len; ++i) sample(x + i * L);
  }
}

// Index of the first of x[i L + l], i = from .. to-1, equal to `value`; `to` when there is none.
template <size_t L>
size_t FirstEqualInLane(const double* x, size_t l, size_t from, size_t to, double value) {
  size_t i = from;
  while (i < to && !(x[i * L + l] == value)) ++i;
  return i;
}

// The forward-backward low-pass over L = 2P interleaved curves of n samples each, continued by `pad`
// samples at both ends (x holds n + 2 pad samples per curve), followed by the peak search over samples
// pad .. pad + n - 1 of each curve, with the results of ArrayPeakSearch. The last section of the
// backward run keeps the extremes of each block of samples as it goes and notes the lowest block that
// holds the largest (smallest) value; the first sample equal to it is then looked for in that block
// only. The samples before the curve are not needed there and are not run.
//
// The curves are curves[0 .. L-1], of two samples at least; x has room for n + 2 pad samples of each.
// The first section's forward run reads them where they are, so only their continuations are copied.
template <size_t P>
void FilterAndSearch(std::span<const Section> sections, const double* const* curves, size_t n, size_t pad, double* x,
                     PeakSearchResult* peaks) {
  constexpr size_t L = 2 * P;
  constexpr size_t kBlock = 64;
  const size_t len = n + 2 * pad;
  for (size_t l = 0; l < L; ++l) FillContinuedEnds({curves[l], n}, pad, x + l, L);
  {
    // pad >= 1: the run starts on a continued sample.
    const PairSection c(sections[0]);
    PairStates<P> forward;
    forward.Start(c, x);
    for (size_t i = 0; i < pad; ++i) forward.Step(c, x + i * L);
    for (size_t i = pad; i < pad + n; ++i) forward.StepFrom(c, curves, i - pad, x + i * L);
    for (size_t i = pad + n; i < len; ++i) forward.Step(c, x + i * L);
  }
  RunSectionsSideBySide<P>(sections.subspan(1), x, len, false);
  RunSectionsSideBySide<P>(sections.first(sections.size() - 1), x, len, true);

  const PairSection s(sections.back());
  PairStates<P> st;
  st.Start(s, x + (len - 1) * L);
  for (size_t i = len; i-- > pad + n;) st.Step(s, x + i * L);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double largest[L], smallest[L];
  size_t largestBlock[L], smallestBlock[L];
  for (size_t l = 0; l < L; ++l) {
    largest[l] = -kInf;
    smallest[l] = kInf;
    largestBlock[l] = smallestBlock[l] = pad;
  }
  for (size_t end = pad + n; end > pad;) {
    const size_t start = end - std::min(kBlock, end - pad);
    Double2 high[P], low[P];
    for (size_t p = 0; p < P; ++p) {
      high[p] = Splat2(-kInf);
      low[p] = Splat2(kInf);
    }
    for (size_t i = end; i-- > start;) {
      double* v = x + i * L;
      st.Step(s, v);
      for (size_t p = 0; p < P; ++p) {
        const Double2 value = Load2(v + 2 * p);
        high[p] = value > high[p] ? value : high[p];
        low[p] = value < low[p] ? value : low[p];
      }
    }
    // Blocks come from the end: a block as large (small) as the kept one lies before it and wins.
    for (size_t l = 0; l < L; ++l) {
      const double h = high[l / 2][l % 2];
      const double m = low[l / 2][l % 2];
      if (h >= largest[l]) {
        largest[l] = h;
        largestBlock[l] = start;
      }
      if (m <= smallest[l]) {
        smallest[l] = m;
        smallestBlock[l] = start;
      }
    }
    end = start;
  }
  for (size_t l = 0; l < L; ++l) {
    const double first = x[pad * L + l];
    PeakSearchResult& r = peaks[l];
    if (std::isnan(first)) {
      // ArrayPeakSearch keeps a first sample that compares with nothing.
      r = {first, 0, first, 0};
      continue;
    }
    // The noted block holds the first equal sample, unless the extreme is an infinity that a block of
    // nothing but NaN seemed to reach; then the whole curve is searched.
    auto firstEqual = [&](size_t block, double value) {
      const size_t blockEnd = std::min(pad + n, block + kBlock);
      const size_t i = FirstEqualInLane<L>(x, l, block, blockEnd, value);
      return i < blockEnd ? i : FirstEqualInLane<L>(x, l, pad, pad + n, value);
    };
    const size_t maxAt = firstEqual(largestBlock[l], largest[l]);
    const size_t minAt = firstEqual(smallestBlock[l], smallest[l]);
    r.max = x[maxAt * L + l];
    r.maxIndex = static_cast<int32_t>(maxAt - pad);
    r.min = x[minAt * L + l];
    r.minIndex = static_cast<int32_t>(minAt - pad);
  }
}

}  // namespace

void LimitFilterLanes(int lanes) { LaneLimit() = std::clamp(lanes, 2, 8); }

void SmoothingLowPass(std::span<const double> curve, int32_t order, std::vector<double>& out) {
  if (order < 0) throw Error(err::kInvalidProcedureCall, "Filter order " + std::to_string(order));
  if (order == 0 || curve.size() < 2) {
    out.assign(curve.begin(), curve.end());
    return;
  }
  const std::vector<double>& c = KernelOf(order);
  const size_t reach = c.size() - 1;
  const size_t n = curve.size();
  out.resize(n);
  if (n < 4 * reach) {
    // Short curves: the whole curve continued at both ends.
    std::vector<double>& padded = Scratch();
    padded.resize(n + 2 * reach);
    FillContinued(curve, reach, padded.data(), 1);
    Convolve(c, padded.data() + reach, 0, n, out.data());
    return;
  }
  // Inside, the kernel reads the curve itself; only the first and last `reach` samples read the
  // continuation, from a short copy of each end.
  Convolve(c, curve.data(), reach, n - reach, out.data());
  std::vector<double>& edge = Scratch();
  edge.resize(3 * reach);
  const auto r = static_cast<int64_t>(reach);
  for (int64_t i = -r; i < 2 * r; ++i) edge[static_cast<size_t>(i + r)] = Continued(curve, i);
  Convolve(c, edge.data() + reach, 0, reach, out.data());
  const auto last = static_cast<int64_t>(n) - 1;
  for (int64_t k = 0; k < 3 * r; ++k) edge[static_cast<size_t>(k)] = Continued(curve, last - 2 * r + 1 + k);
  // edge[k] holds sample n - 2 reach + k: outputs n - reach .. n - 1 are k = reach .. 2 reach - 1.
  Convolve(c, edge.data(), reach, 2 * reach, out.data() + (n - 2 * reach));
}

std::vector<double> SmoothingLowPass(std::span<const double> curve, int32_t order) {
  std::vector<double> out;
  SmoothingLowPass(curve, order, out);
  return out;
}

void HighFrequencyResidue(std::span<const double> curve, std::span<const double> smoothed, std::vector<double>& out) {
  if (curve.size() != smoothed.size()) {
    throw Error(err::kSubscriptOutOfRange, "Residue of a curve with " + std::to_string(curve.size()) +
                                               " samples against " + std::to_string(smoothed.size()));
  }
  out.resize(curve.size());
  double* residue = out.data();
  for (size_t i = 0; i < curve.size(); ++i) residue[i] = curve[i] - smoothed[i];
}

std::vector<double> HighFrequencyResidue(std::span<const double> curve, std::span<const double> smoothed) {
  std::vector<double> out;
  HighFrequencyResidue(curve, smoothed, out);
  return out;
}

void ButterworthLowPass(std::span<const double> curve, double sampleRateHz, double cutoffHz, int32_t order,
                        std::vector<double>& out) {
  const LowPassDesign d = DesignLowPass(curve.size(), sampleRateHz, cutoffHz, order);
  if (d.pass) {
    out.assign(curve.begin(), curve.end());
    return;
  }
  const size_t n = curve.size();
  std::vector<double>& x = Scratch();
  x.resize(n + 2 * d.pad);
  FillContinued(curve, d.pad, x.data(), 1);
  RunSections(d.sections, x.data(), x.size(), false);
  RunSections(d.sections, x.data(), x.size(), true);
  out.assign(x.begin() + static_cast<std::ptrdiff_t>(d.pad), x.begin() + static_cast<std::ptrdiff_t>(d.pad + n));
}

std::vector<double> ButterworthLowPass(std::span<const double> curve, double sampleRateHz, double cutoffHz,
                                       int32_t order) {
  std::vector<double> out;
  ButterworthLowPass(curve, sampleRateHz, cutoffHz, order, out);
  return out;
}

std::vector<double> PressureRiseLowPass(std::span<const double> derivative, double sampleRateHz) {
  return ButterworthLowPass(derivative, sampleRateHz, kPressureRiseCutoffHz, kPressureRiseFilterOrder);
}

void PressureRiseLowPassPeaks(std::span<const std::span<const double>> derivatives, double sampleRateHz,
                              std::span<PeakSearchResult> peaks) {
  if (peaks.size() != derivatives.size()) {
    throw Error(err::kSubscriptOutOfRange, "Peaks of " + std::to_string(derivatives.size()) + " curves into " +
                                               std::to_string(peaks.size()) + " results");
  }
  if (derivatives.empty()) return;
  const size_t n = derivatives[0].size();
  bool sameLength = true;
  for (const std::span<const double>& d : derivatives) sameLength = sameLength && d.size() == n;
  const LowPassDesign design = DesignLowPass(n, sampleRateHz, kPressureRiseCutoffHz, kPressureRiseFilterOrder);
  if (!sameLength || design.pass) {
    for (size_t k = 0; k < derivatives.size(); ++k) {
      peaks[k] = ArrayPeakSearch(PressureRiseLowPass(derivatives[k], sampleRateHz));
    }
    return;
  }
  // Groups of eight or four curves side by side; a group that is not full repeats its first curve.
  const size_t len = n + 2 * design.pad;
  std::vector<double>& x = Scratch();
  auto group = [&]<size_t L>(size_t first) {
    const size_t count = std::min(L, derivatives.size() - first);
    x.resize(len * L);
    std::array<const double*, L> curves;
    for (size_t l = 0; l < L; ++l) curves[l] = derivatives[first + (l < count ? l : 0)].data();
    std::array<PeakSearchResult, L> found;
    FilterAndSearch<L / 2>(design.sections, curves.data(), n, design.pad, x.data(), found.data());
    std::copy(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count),
              peaks.begin() + static_cast<std::ptrdiff_t>(first));
    return first + L;
  };
  for (size_t first = 0; first < derivatives.size();) {
    first = derivatives.size() - first > 4 ? group.template operator()<8>(first) : group.template operator()<4>(first);
  }
}

}  // namespace ignova
