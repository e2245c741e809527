/*
 * Checks low-pass filters and the residue they leave against closed-form gains. A sampled sine
 * goes through the filter, a least-squares fit over interior samples splits the output into
 * in-phase and quadrature parts, and these are compared with the theoretical gain and with zero
 * phase shift. Lines, constants and very short curves cover the ends, which the fits leave out.
 * Rejected arguments are observed as error numbers, with 0 meaning that nothing was thrown.
 */
#include "calc/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "shell/errors.h"

namespace ignova {
namespace {

using Curve = std::vector<double>;
constexpr double kPi = std::numbers::pi;

// sin(2 pi f i / fs) for i = 0 .. n-1.
Curve Sine(size_t n, double frequency, double sampleRate) {
  Curve c(n);
  for (size_t i = 0; i < n; ++i) c[i] = std::sin(2.0 * kPi * frequency * static_cast<double>(i) / sampleRate);
  return c;
}

// Least-squares fit y ≈ a sin + b cos over samples [from, to): the in-phase gain a and the quadrature b,
// which is 0 when the filter adds no phase shift.
struct Fit {
  double inPhase;
  double quadrature;
};

// Solves the two normal equations by Cramer's rule. The phase comes from the absolute index i, so
// a later start does not look like a phase shift. The range must lie inside y and the determinant
// must not vanish: at half the sample rate every sine sample is practically 0 and no fit exists.
Fit FitSine(const Curve& y, double frequency, double sampleRate, size_t from, size_t to) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (size_t i = from; i < to; ++i) {
    const double w = 2.0 * kPi * frequency * static_cast<double>(i) / sampleRate;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s;
    // The cross term matters because sine and cosine are orthogonal only over suitable ranges:
    // 0.131 over 2800 samples is 366.8 periods, not a whole number.
    sc += s * c;
    cc += c * c;
    ys += y[i] * s;
    yc += y[i] * c;
  }
  const double det = ss * cc - sc * sc;
  return {(ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det};
}

// Only Error is turned into a number; any other exception passes through and fails the test.
int32_t ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Gain of the binomial smoothing of order n at frequency f (fs = 1).
double BinomialGain(int32_t order, double f) { return std::pow(std::cos(kPi * f), 2 * order); }

struct SmoothingCase {
  int32_t order;
  double frequency;  // in units of the sample rate
};

TEST(SmoothingLowPassTest, KeepsThePassBandDampsTheStopBandWithoutPhaseShift) {
  // For each order the middle frequency lies near the half-power point, with one well below and
  // one well above it. For order 2, cos(pi f)^4 = 0.707 gives f = 0.1305.
  const std::vector<SmoothingCase> cases = {
      {2, 0.005}, {2, 0.131},  {2, 0.3},    {3, 0.01},  {3, 0.108},
      {3, 0.25},  {20, 0.002}, {20, 0.042}, {20, 0.15},
  };
  for (const SmoothingCase& c : cases) {
    const Curve in = Sine(3000, c.frequency, 1.0);
    const Curve out = SmoothingLowPass(in, c.order);
    ASSERT_EQ(out.size(), in.size());
    // Order n reaches n samples to each side, so leaving out 100 keeps the fit clear of the ends
    // even for order 20.
    const Fit fit = FitSine(out, c.frequency, 1.0, 100, 2900);
    EXPECT_NEAR(fit.inPhase, BinomialGain(c.order, c.frequency), 1e-6) << c.order << " " << c.frequency;
    EXPECT_NEAR(fit.quadrature, 0.0, 1e-9) << c.order << " " << c.frequency;
  }
  // The documented cut-offs are the -3 dB points.
  EXPECT_NEAR(BinomialGain(2, std::acos(std::pow(2.0, -1.0 / 8.0)) / kPi), std::sqrt(0.5), 1e-12);
  EXPECT_GT(BinomialGain(20, 0.002), 0.99);
  EXPECT_LT(BinomialGain(3, 0.3), 0.05);
}

TEST(SmoothingLowPassTest, RemovesAnAlternatingSignalCompletelyInside) {
  Curve alternating(50);
  for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = (i % 2 == 0) ? 1.0 : -1.0;
  const Curve out = SmoothingLowPass(alternating, 3);
  // One [1 2 1] / 4 pass already gives (1 - 2 + 1) / 4 = 0 here. The bound is written as i + 3
  // because size_t cannot go negative.
  for (size_t i = 3; i + 3 < out.size(); ++i) EXPECT_NEAR(out[i], 0.0, 1e-12);
}

TEST(SmoothingLowPassTest, ConstantsAndStraightLinesPassUnchangedUpToTheEnds) {
  // Orders 20 and 200 test strong end effects on 60 samples. Holding the end value would bend the
  // line: order 1 would give (5 + 10 + 4.75) / 4 = 4.9375 at the start instead of 5.
  for (int32_t order : {1, 2, 3, 20, 200}) {
    Curve line(60);
    for (size_t i = 0; i < line.size(); ++i) line[i] = 5.0 - 0.25 * static_cast<double>(i);
    const Curve out = SmoothingLowPass(line, order);
    for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(out[i], line[i], 1e-9) << order << " " << i;
  }
  // Shorter than the kernel: still a line.
  const Curve shortLine = SmoothingLowPass(Curve{1, 2, 3}, 20);
  EXPECT_NEAR(shortLine[0], 1.0, 1e-9);
  EXPECT_NEAR(shortLine[1], 2.0, 1e-9);
  EXPECT_NEAR(shortLine[2], 3.0, 1e-9);
}

TEST(SmoothingLowPassTest, OrderZeroShortCurvesAndInvalidOrders) {
  const Curve in = {1, 5, 2, 8};
  EXPECT_EQ(SmoothingLowPass(in, 0), in);
  EXPECT_EQ(SmoothingLowPass(Curve{7}, 3), Curve{7});
  EXPECT_EQ(SmoothingLowPass(Curve{}, 3), Curve{});
  EXPECT_EQ(ErrorNumberOf([&] { SmoothingLowPass(in, -1); }), err::kInvalidProcedureCall);
  // Order 1 is [1 2 1] / 4 inside the curve.
  const Curve once = SmoothingLowPass(in, 1);
  EXPECT_DOUBLE_EQ(once[1], (1 + 2 * 5 + 2) / 4.0);
  EXPECT_DOUBLE_EQ(once[2], (5 + 2 * 2 + 8) / 4.0);
}

TEST(HighFrequencyResidueTest, SeparatesKnockRingingFromTheSlowCurve) {
  // A slow hump plus a fast ringing: the residue of order-3 smoothing holds the ringing, not the hump.
  const size_t n = 2000;
  const Curve slow = Sine(n, 0.002, 1.0);
  const Curve fast = Sine(n, 0.3, 1.0);
  Curve sum(n);
  for (size_t i = 0; i < n; ++i) sum[i] = 10.0 * slow[i] + 0.5 * fast[i];
  const Curve residue = HighFrequencyResidue(sum, SmoothingLowPass(sum, 3));
  ASSERT_EQ(residue.size(), n);
  const Fit ringing = FitSine(residue, 0.3, 1.0, 50, n - 50);
  const Fit hump = FitSine(residue, 0.002, 1.0, 50, n - 50);
  // Smoothing keeps about 0.041 of the ringing, so about 0.479 of its amplitude 0.5 stays in the
  // residue.
  EXPECT_NEAR(ringing.inPhase, 0.5 * (1.0 - BinomialGain(3, 0.3)), 1e-6);
  EXPECT_NEAR(ringing.quadrature, 0.0, 1e-5);
  // The hump loses only about 0.00012 of its height to the residue, roughly 0.0012 of 10, well
  // under the limit of 0.01.
  EXPECT_LT(std::fabs(hump.inPhase), 10.0 * 1e-3);

  EXPECT_EQ(HighFrequencyResidue(Curve{3, 4}, Curve{1, 5}), (Curve{2, -1}));
  EXPECT_EQ(ErrorNumberOf([] { HighFrequencyResidue(Curve{1, 2}, Curve{1}); }), err::kSubscriptOutOfRange);
}

// Gain of the forward-backward Butterworth run as documented.
double ButterworthGain(int32_t order, double f, double fc, double fs) {
  const double ratio = std::tan(kPi * f / fs) / std::tan(kPi * fc / fs);
  // Running forward and backward squares the magnitude of one pass. The factor sqrt(2) - 1 puts
  // the combined gain, not that of one pass, at 0.707 when f equals fc: 1 / (1 + 0.414).
  return 1.0 / (1.0 + (std::sqrt(2.0) - 1.0) * std::pow(ratio, 2 * order));
}

struct ButterworthCase {
  int32_t order;
  double frequency;
};

TEST(ButterworthLowPassTest, HasItsMinus3DbPointAtTheCutoffAndNoPhaseShift) {
  const double fs = 36000.0;  // 0.1 degree at 600 rpm over a 360-degree cycle, say
  const double fc = 3000.0;
  const std::vector<ButterworthCase> cases = {
      {2, 300}, {2, 1500}, {2, 3000}, {2, 6000}, {2, 9000}, {1, 3000}, {3, 3000}, {4, 3000}, {4, 6000},
  };
  for (const ButterworthCase& c : cases) {
    const Curve in = Sine(4000, c.frequency, fs);
    const Curve out = ButterworthLowPass(in, fs, fc, c.order);
    ASSERT_EQ(out.size(), in.size());
    // A recursive filter's end transients fade out gradually instead of stopping at a kernel
    // width, so 200 samples are left out at each end.
    const Fit fit = FitSine(out, c.frequency, fs, 200, 3800);
    EXPECT_NEAR(fit.inPhase, ButterworthGain(c.order, c.frequency, fc, fs), 2e-4)
        << c.order << " " << c.frequency;
    EXPECT_NEAR(fit.quadrature, 0.0, 2e-4) << c.order << " " << c.frequency;
  }
  EXPECT_NEAR(ButterworthGain(2, fc, fc, fs), std::sqrt(0.5), 1e-12);
  EXPECT_LT(ButterworthGain(2, 9000, fc, fs), 0.03);
}

TEST(ButterworthLowPassTest, ConstantsAndRampsPassUnchangedUpToTheEnds) {
  Curve ramp(500);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = -3.0 + 0.02 * static_cast<double>(i);
  const Curve out = ButterworthLowPass(ramp, 36000.0, 3000.0, 2);
  for (size_t i = 0; i < ramp.size(); ++i) EXPECT_NEAR(out[i], ramp[i], 1e-6) << i;

  const Curve constant(10, 4.5);
  for (double v : ButterworthLowPass(constant, 36000.0, 3000.0, 2)) EXPECT_NEAR(v, 4.5, 1e-9);
}

TEST(ButterworthLowPassTest, CutoffAtNyquistKeepsTheCurveAndBadArgumentsFail) {
  const Curve in = {1, -1, 1, -1, 1};
  // The input alternates at half the sample rate, which a working low-pass would flatten, so exact
  // equality shows that the curve is passed through.
  EXPECT_EQ(ButterworthLowPass(in, 6000.0, 3000.0, 2), in);  // f/2 exactly 3000 Hz
  EXPECT_EQ(ButterworthLowPass(Curve{2}, 36000.0, 3000.0, 2), Curve{2});
  EXPECT_EQ(ErrorNumberOf([&] { ButterworthLowPass(in, 0.0, 3000.0, 2); }), err::kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([&] { ButterworthLowPass(in, 36000.0, 0.0, 2); }), err::kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([&] { ButterworthLowPass(in, 36000.0, 3000.0, 0); }), err::kInvalidProcedureCall);
}

TEST(ButterworthLowPassTest, PressureRiseLowPassIsTheThreeKilohertzSecondOrderFilter) {
  const Curve in = Sine(800, 4000.0, 40000.0);
  // The input lies above the cut-off, so a different cut-off or order would change the output and
  // break the exact equality.
  EXPECT_EQ(PressureRiseLowPass(in, 40000.0), ButterworthLowPass(in, 40000.0, 3000.0, 2));
}

}  // namespace
}  // namespace ignova
