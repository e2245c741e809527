// The filter kernels of the calculations, defined in this one place.
//
// Every filter here is zero-phase: sample i of the result belongs to sample i of the input, with no delay
// and no phase shift at any frequency, and the result has as many samples as the input. The callers
// compare filtered and unfiltered curves sample by sample and read crank angles off filtered curves, so a
// delay would move every result.
//
// Edges: a curve is continued beyond each end by odd reflection about its end sample (the continuation
// x[-k] = 2 x[0] - x[k], repeated at the far end when the continuation is longer than the curve), which
// keeps both the level and the slope at the end. A constant or a straight
// line therefore passes every filter unchanged, also at its ends; a pressure curve that rises into the
// end of the measurement window is not pulled down there.
//
// Kernels and where they are used:
// - SmoothingLowPass(curve, order): the measurement driver's low-pass of a given order, the signal
//   filter object's one operation. The knock stage smooths with FilterOrderLP and takes the residue
//   against FilterOrderHP; the heat release is computed from the curve smoothed at order
//   kHeatReleaseFilterOrder.
// - HighFrequencyResidue(curve, smoothed): the knock signal, curve minus its smoothed version.
// - ButterworthLowPass(curve, rate, cutoff, order): a low-pass at a frequency in Hz; the pressure-rise
//   stage filters the derivative with PressureRiseLowPass (3000 Hz, order 2).
#pragma once

#include "calc/analysis_ops.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

// Order of the smoothing applied to a cylinder curve before its heat release is computed.
constexpr int16_t kHeatReleaseFilterOrder = 2;

// Cut-off and order of the low-pass of the pressure derivative before its maximum is taken.
constexpr double kPressureRiseCutoffHz = 3000.0;
constexpr int32_t kPressureRiseFilterOrder = 2;

// Binomial smoothing of order n: the curve convolved with the binomial kernel C(2n, n+k) / 4^n,
// k = -n .. n, the same as applying the three-point smoother [1 2 1] / 4 n times. It is a symmetric FIR
// filter of 2n + 1 taps, so it is exactly zero-phase. Its gain is cos^(2n)(pi f / fs): 1 at zero
// frequency, 0 at half the sample rate, no overshoot, and the -3 dB cut-off at
// fs / pi × arccos(2^(-1/(4n))) (order 1: 0.182 fs, 2: 0.131 fs, 3: 0.108 fs, 20: 0.042 fs). A higher
// order smooths more. Order 0 returns the curve unchanged; a negative order throws error 5. Curves
// shorter than the kernel are continued by the edge rule as far as the kernel reaches.
std::vector<double> SmoothingLowPass(std::span<const double> curve, int32_t order);

// The high-frequency residue of a curve: curve(i) - smoothed(i) for every sample, the part of the curve
// that the smoothing removed (the knock signal, in the unit of the curve). Curves of different lengths
// throw error 9.
std::vector<double> HighFrequencyResidue(std::span<const double> curve, std::span<const double> smoothed);

// Butterworth low-pass of the given order at `cutoffHz` for a curve sampled at `sampleRateHz`, run
// forward and then backward over the curve (zero-phase). The design is bilinear with pre-warping; the
// forward-backward run squares the gain, so the design frequency is raised such that the whole run has
// its -3 dB point exactly at `cutoffHz`: gain 1 / (1 + (tan(pi f/fs) / tan(pi fc/fs))^(2N) (sqrt2 - 1)),
// i.e. 1 / sqrt(2) at fc, falling by 12·N dB per octave above it. Each pass starts in the steady state
// of the first continued sample, and the curve is continued by the edge rule over three periods of the
// cut-off (at most its length less one sample), so start-up transients die out before the curve begins.
// A cut-off at or above half the sample rate keeps every frequency: the curve is returned unchanged. A
// sample rate or cut-off not above 0, or an order below 1, throws error 5.
std::vector<double> ButterworthLowPass(std::span<const double> curve, double sampleRateHz, double cutoffHz,
                                       int32_t order);

// The pressure derivative's low-pass: ButterworthLowPass at kPressureRiseCutoffHz, order
// kPressureRiseFilterOrder.
std::vector<double> PressureRiseLowPass(std::span<const double> derivative, double sampleRateHz);

// Caps the vector width of the smoothing's inner loop at `lanes` doubles (8, 4 or 2; the processor's
// widest is used up to that). Every width gives the same values; this lets each path be compared with
// the others on a processor that has them all. Not while a calculation runs.
void LimitFilterLanes(int lanes);

// Forms for the per-cycle calculations, which run every cycle over every cylinder: the same values as
// the functions above, written into `out` (resized to the curve's length) whose capacity is reused, so
// that a cycle allocates nothing once the buffers have grown. `out` must not be the input's storage.
void SmoothingLowPass(std::span<const double> curve, int32_t order, std::vector<double>& out);
void HighFrequencyResidue(std::span<const double> curve, std::span<const double> smoothed, std::vector<double>& out);
void ButterworthLowPass(std::span<const double> curve, double sampleRateHz, double cutoffHz, int32_t order,
                        std::vector<double>& out);

// ArrayPeakSearch of PressureRiseLowPass(derivative, sampleRateHz) for several derivative curves at once:
// peaks[k] belongs to derivatives[k] and is the same, bit for bit, as one curve at a time. Curves of one
// length run through the filter side by side, so that the recursion of one hides the latency of the
// others. The errors are those of PressureRiseLowPass and ArrayPeakSearch; `peaks` must be as long as
// `derivatives`.
void PressureRiseLowPassPeaks(std::span<const std::span<const double>> derivatives, double sampleRateHz,
                              std::span<PeakSearchResult> peaks);

}  // namespace ignova
