// The fast forms of the kernels against plain reference forms of the same arithmetic, value for value.
//
// The references are the simplest loops that compute each kernel as documented: the whole curve
// continued at both ends and convolved sample by sample, one biquad section after the other over the
// whole curve, a scalar scan for the extremes. The fast forms compute every sample with the same
// operations in the same order, so the values must be equal bit for bit, on random curves of every
// length that changes a path (shorter than the kernel, around four reaches, odd, long), with ties, NaN and
// signed zeros for the peak search.
#include "calc/analysis_ops.h"
#include "calc/filters.h"
#include "shell/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace ignova {
namespace {

using Curve = std::vector<double>;

// Bitwise equality, so that NaN equals NaN and -0 differs from +0.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The ASSERT macros leave only this helper, so a caller's loops carry on after a mismatch. The
// length is checked first because the loop indexes both curves by the size of one.
void ExpectSameCurve(const Curve& actual, const Curve& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_TRUE(Same(actual[i], expected[i])) << "sample " << i << ": " << actual[i] << " vs " << expected[i];
  }
}

// Continues the curve by point reflection about its end samples. For {1, 2, 4} the period is 4 and
// the rise 6: index 3 gives 2*4 - 2 = 6, and index -1 maps to r = 3, q = -1, giving 6 - 6 = 0. At
// least two samples are required, since one would make the period zero; both filter references
// return earlier for shorter curves.
Curve ReferenceContinued(const Curve& curve, size_t pad) {
  const auto n = static_cast<int64_t>(curve.size());
  const int64_t period = 2 * (n - 1);
  const double rise = 2.0 * (curve[n - 1] - curve[0]);
  auto ext = [&](int64_t i) {
    int64_t q = i / period;
    int64_t r = i % period;
    // Integer division truncates towards zero, so a negative remainder is moved into 0 .. period -
    // 1 and the quotient lowered to match.
    if (r < 0) {
      r += period;
      --q;
    }
    const double base = r < n ? curve[r] : 2.0 * curve[n - 1] - curve[period - r];
    return base + static_cast<double>(q) * rise;
  };
  Curve padded;
  for (int64_t i = -static_cast<int64_t>(pad); i < n + static_cast<int64_t>(pad); ++i) {
    // Samples inside the curve are copied, not sent through ext, because adding a zero multiple of
    // the rise can turn -0 into +0 and break the bitwise comparison.
    padded.push_back(i >= 0 && i < n ? curve[i] : ext(i));
  }
  return padded;
}

// Builds one half of the symmetric binomial kernel, centre first. The centre is C(2n, n) / 4^n,
// taken through logarithms so that large orders do not overflow, and each further weight follows
// from the ratio of neighbouring coefficients. Order 1 gives 0.5 and 0.25.
Curve ReferenceKernel(int32_t order) {
  const double n = order;
  Curve c;
  double ck = std::exp(std::lgamma(2.0 * n + 1.0) - 2.0 * std::lgamma(n + 1.0) - 2.0 * n * std::log(2.0));
  const double c0 = ck;
  c.push_back(ck);
  for (int32_t k = 1; k <= order; ++k) {
    ck *= (n - k + 1.0) / (n + k);
    if (ck < c0 * 1e-17) break;
    c.push_back(ck);
  }
  // Every weight but the centre counts twice, once per side. Dividing by this sum makes up for the
  // cut-off tail and keeps the level of a constant curve.
  double sum = c[0];
  for (size_t k = 1; k < c.size(); ++k) sum += 2.0 * c[k];
  for (double& v : c) v /= sum;
  return c;
}

Curve ReferenceSmoothing(const Curve& curve, int32_t order) {
  if (order == 0 || curve.size() < 2) return curve;
  const Curve c = ReferenceKernel(order);
  const size_t reach = c.size() - 1;
  const Curve padded = ReferenceContinued(curve, reach);
  Curve out(curve.size());
  for (size_t i = 0; i < curve.size(); ++i) {
    const double* x = padded.data() + reach + i;
    double acc = c[0] * x[0];
    // The two mirrored samples are added before the multiplication. Another grouping, or another
    // order of k, would round differently and no longer match bit for bit.
    for (size_t k = 1; k <= reach; ++k) acc += c[k] * (x[-static_cast<ptrdiff_t>(k)] + x[k]);
    out[i] = acc;
  }
  return out;
}

// Coefficients are scaled so that the output's own coefficient is 1; a1 and a2 are therefore
// subtracted in the recursion.
struct ReferenceSection {
  double b0, b1, b2, a1, a2;
};

Curve ReferenceButterworth(const Curve& curve, double rate, double cutoff, int32_t order) {
  if (cutoff >= rate / 2.0 || curve.size() < 2) return curve;
  const double warped = std::tan(std::numbers::pi * cutoff / rate);
  // Running forward and backward applies the attenuation twice. Raising the cutoff of the single
  // pass by this factor keeps the half-power point of both passes together at the requested
  // cutoff; for order 2 the factor is about 1.25.
  const double K = warped / std::pow(std::numbers::sqrt2 - 1.0, 1.0 / (2.0 * order));
  std::vector<ReferenceSection> sections;
  // Each second-order section covers one pole pair. Order 5 gives two of them plus the first-order
  // section below, which handles the real pole.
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
  const size_t n = curve.size();
  // The padding gives transients room to settle: 60000 Hz with a 3000 Hz cutoff asks for 60
  // samples. The cap at n - 1 limits short curves to a single reflection at each end.
  const size_t pad = std::min(n - 1, static_cast<size_t>(std::ceil(3.0 * rate / cutoff)));
  Curve x = ReferenceContinued(curve, pad);
  auto run = [&x](const ReferenceSection& s, bool backward) {
    // The state starts as if the first sample had been applied forever. The gain at zero frequency
    // is 1, so a constant curve passes without a start-up transient. The backward run takes its
    // start value from the already filtered end.
    const double x0 = backward ? x.back() : x.front();
    double z2 = (s.b2 - s.a2) * x0;
    double z1 = (s.b1 - s.a1) * x0 + z2;
    auto step = [&](double& v) {
      const double in = v;
      const double out = s.b0 * in + z1;
      // z1 must be updated before z2, because it needs the z2 of the previous sample.
      z1 = s.b1 * in - s.a1 * out + z2;
      z2 = s.b2 * in - s.a2 * out;
      v = out;
    };
    if (backward) {
      for (size_t i = x.size(); i-- > 0;) step(x[i]);
    } else {
      for (double& v : x) step(v);
    }
  };
  // All forward runs come before the first backward run. Interleaving them would change the
  // rounding and the start values.
  for (const ReferenceSection& s : sections) run(s, false);
  for (const ReferenceSection& s : sections) run(s, true);
  return {x.begin() + static_cast<ptrdiff_t>(pad), x.begin() + static_cast<ptrdiff_t>(pad + n)};
}

// Needs a non-empty curve. Strict comparisons keep the first of equal extremes: {2, 5, 5, 1, 1, 5,
// 1} gives the maximum at 1 and the minimum at 3. A leading NaN stays as both results, since every
// comparison with it is false; a later NaN is skipped.
PeakSearchResult ReferencePeakSearch(const Curve& curve) {
  PeakSearchResult r{curve[0], 0, curve[0], 0};
  for (size_t i = 1; i < curve.size(); ++i) {
    if (curve[i] > r.max) {
      r.max = curve[i];
      r.maxIndex = static_cast<int32_t>(i);
    }
    if (curve[i] < r.min) {
      r.min = curve[i];
      r.minIndex = static_cast<int32_t>(i);
    }
  }
  return r;
}

void ExpectSamePeak(const PeakSearchResult& actual, const PeakSearchResult& expected) {
  EXPECT_TRUE(Same(actual.max, expected.max)) << actual.max << " vs " << expected.max;
  EXPECT_EQ(actual.maxIndex, expected.maxIndex);
  EXPECT_TRUE(Same(actual.min, expected.min)) << actual.min << " vs " << expected.min;
  EXPECT_EQ(actual.minIndex, expected.minIndex);
}

// A pressure-like curve of `n` samples with a random level, slope and noise.
Curve RandomCurve(std::mt19937& random, size_t n) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double level = 10 * unit(random);
  const double slope = unit(random);
  const double peakAt = 0.5 + 0.3 * unit(random);
  Curve c(n);
  for (size_t i = 0; i < n; ++i) {
    // A single sample would otherwise divide zero by zero.
    const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    c[i] = level + slope * t + 40 * std::exp(-(t - peakAt) * (t - peakAt) * 200) + 0.05 * unit(random);
  }
  return c;
}

// Order 20 reaches 20 samples to each side, so 79, 80 and 81 lie just around four reaches.
const size_t kLengths[] = {2, 3, 5, 8, 13, 37, 79, 80, 81, 160, 161, 999, 3600, 7201};

// Every vector width the processor has (8, 4 and 2 lanes) against the plain sum.
TEST(KernelReference, SmoothingIsTheDirectConvolution) {
  for (const int lanes : {8, 4, 2}) {
    LimitFilterLanes(lanes);
    // Reseeding here gives every lane width the same curves.
    std::mt19937 random(7);
    for (const size_t n : kLengths) {
      for (const int32_t order : {0, 1, 2, 3, 5, 7, 19, 20, 40, 60, 200}) {
        SCOPED_TRACE(testing::Message() << lanes << " lanes, " << n << " samples, order " << order);
        const Curve curve = RandomCurve(random, n);
        const Curve expected = ReferenceSmoothing(curve, order);
        ExpectSameCurve(SmoothingLowPass(curve, order), expected);
        Curve out(3, 99.0);  // a used buffer of another length
        SmoothingLowPass(curve, order, out);
        ExpectSameCurve(out, expected);
      }
    }
  }
  // The lane limit outlives the test, so it is set back to the widest value used here.
  LimitFilterLanes(8);
}

TEST(KernelReference, ButterworthIsSectionAfterSection) {
  std::mt19937 random(11);
  for (const size_t n : kLengths) {
    for (const int32_t order : {1, 2, 3, 4, 5, 8, 19}) {
      // 30000 Hz is half the sampling rate, where the curve must come back unchanged; 29999 Hz is
      // just below and still filters, with a very large K.
      for (const double cutoff : {700.0, 3000.0, 20000.0, 29999.0, 30000.0}) {
        SCOPED_TRACE(testing::Message() << n << " samples, order " << order << ", " << cutoff << " Hz");
        const Curve curve = RandomCurve(random, n);
        const Curve expected = ReferenceButterworth(curve, 60000.0, cutoff, order);
        ExpectSameCurve(ButterworthLowPass(curve, 60000.0, cutoff, order), expected);
        Curve out;
        ButterworthLowPass(curve, 60000.0, cutoff, order, out);
        ExpectSameCurve(out, expected);
      }
    }
  }
}

TEST(KernelReference, PeakSearchIsTheScan) {
  std::mt19937 random(13);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Curve> curves = {
      {1.0},
      {nan},
      {nan, 1.0, 2.0},
      {1.0, nan, 3.0, nan, -2.0},
      {0.0, -0.0, 0.0},
      {-0.0, 0.0, -0.0, 0.0, 0.0},
      {-0.0, -1.0, 0.0, -1.0, 0.0, 0.0},
      {2, 5, 5, 1, 1, 5, 1},
      {3, 3, 3, 3, 3, 3, 3, 3, 3},
      {-inf, -inf, -inf},
      {inf, 1, -inf, inf, -inf},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
  };
  for (const size_t n : kLengths) {
    Curve c = RandomCurve(random, n);
    curves.push_back(c);
    // Rounded to a few levels: many equal extremes.
    for (double& v : c) v = std::round(v / 10.0);
    curves.push_back(c);
    // The shortest length is 2, so this NaN never lands on index 0; the literal curves above cover
    // a leading NaN.
    c[n / 2] = nan;
    curves.push_back(c);
  }
  for (size_t k = 0; k < curves.size(); ++k) {
    SCOPED_TRACE(k);
    ExpectSamePeak(ArrayPeakSearch(curves[k]), ReferencePeakSearch(curves[k]));
  }
}

// The peaks of several derivative curves at once are those of one curve at a time, whatever the number
// of curves (groups of the batch filled up or not), and with a NaN or ties inside.
TEST(KernelReference, PressureRisePeaksSideBySideAreOneAtATime) {
  std::mt19937 random(17);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const size_t n : {size_t{2}, size_t{3}, size_t{37}, size_t{3600}}) {
    for (const size_t count : {1, 2, 3, 4, 5, 7, 8, 9, 12}) {
      for (const double rate : {60000.0, 7000.0, 5000.0}) {
        SCOPED_TRACE(testing::Message() << n << " samples, " << count << " curves, " << rate << " Hz");
        std::vector<Curve> derivatives;
        for (size_t k = 0; k < count; ++k) derivatives.push_back(CurveDerivative(RandomCurve(random, n), 0.2));
        if (count > 2) std::fill(derivatives[1].begin(), derivatives[1].end(), 1.5);  // every sample a tie
        // Once filtered, one NaN spreads through the recursion, forward to the end and then
        // backward over the whole curve. Its neighbours in the batch must still give their own
        // peaks.
        if (count > 3) derivatives[2][n / 2] = nan;
        if (count > 4) derivatives[3][0] = nan;
        // The spans only refer to the derivatives, which must stay alive and keep their size until
        // the peaks are computed.
        std::vector<std::span<const double>> spans(derivatives.begin(), derivatives.end());
        std::vector<PeakSearchResult> peaks(count);
        PressureRiseLowPassPeaks(spans, rate, peaks);
        for (size_t k = 0; k < count; ++k) {
          SCOPED_TRACE(k);
          ExpectSamePeak(peaks[k],
                         ReferencePeakSearch(ReferenceButterworth(derivatives[k], rate, kPressureRiseCutoffHz,
                                                                  kPressureRiseFilterOrder)));
        }
      }
    }
  }
}

TEST(KernelReference, PressureRisePeaksOfCurvesOfDifferentLengths) {
  std::mt19937 random(19);
  std::vector<Curve> derivatives = {CurveDerivative(RandomCurve(random, 100), 0.2),
                                    CurveDerivative(RandomCurve(random, 90), 0.2)};
  std::vector<std::span<const double>> spans(derivatives.begin(), derivatives.end());
  std::vector<PeakSearchResult> peaks(2);
  PressureRiseLowPassPeaks(spans, 60000.0, peaks);
  for (size_t k = 0; k < 2; ++k) {
    ExpectSamePeak(peaks[k], ReferencePeakSearch(ReferenceButterworth(derivatives[k], 60000.0, 3000.0, 2)));
  }
  // One result slot for two curves, a rate of zero and an empty curve must each throw.
  std::vector<PeakSearchResult> tooFew(1);
  EXPECT_THROW(PressureRiseLowPassPeaks(spans, 60000.0, tooFew), Error);
  EXPECT_THROW(PressureRiseLowPassPeaks(spans, 0.0, peaks), Error);
  const std::vector<Curve> empty = {Curve{}};
  std::vector<std::span<const double>> emptySpans(empty.begin(), empty.end());
  std::vector<PeakSearchResult> one(1);
  EXPECT_THROW(PressureRiseLowPassPeaks(emptySpans, 60000.0, one), Error);
}

TEST(KernelReference, DerivativeAndResidueIntoUsedBuffers) {
  std::mt19937 random(23);
  for (const size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{3600}}) {
    const Curve curve = RandomCurve(random, n);
    Curve expected(n, 0.0);
    if (n >= 2) {
      // The factor 0.5 / 0.2 is formed first, as dividing by 0.4 could round differently. The end
      // samples use one-sided differences; with two samples the loop is skipped and both ends hold
      // the same slope. Shorter curves give zeros.
      for (size_t i = 1; i + 1 < n; ++i) expected[i] = (curve[i + 1] - curve[i - 1]) * (0.5 / 0.2);
      expected[0] = (curve[1] - curve[0]) / 0.2;
      expected[n - 1] = (curve[n - 1] - curve[n - 2]) / 0.2;
    }
    // The buffer starts with another length and stale values, so both must be replaced, even for
    // an empty curve.
    Curve out(5, 7.0);
    CurveDerivative(curve, 0.2, out);
    ExpectSameCurve(out, expected);
    ExpectSameCurve(CurveDerivative(curve, 0.2), expected);

    const Curve smoothed = SmoothingLowPass(curve, 3);
    Curve residue(2, 1.0);
    HighFrequencyResidue(curve, smoothed, residue);
    ASSERT_EQ(residue.size(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(Same(residue[i], curve[i] - smoothed[i]));
  }
}

}  // namespace
}  // namespace ignova
