/*
 * Rates knock by comparing the high-frequency energy of two windows placed around the pressure
 * peak. KnockStage filters the curve twice, takes the peak from the smoother result, has
 * KnockWindowsFor place the windows and WindowEnergy rate them, then stores the ratio and the
 * event. Row sizes are checked first, and the curve buffers are handed over only once the energies
 * are known. The work buffers are per thread.
 */
#include "calc/knock.h"

#include "calc/analysis_ops.h"
#include "calc/calc_hooks.h"
#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/utilities.h"

#include <algorithm>
#include <vector>

namespace ignova {

namespace {

constexpr double kEnergyLimit = 100000.0;  // bound of a single sample's magnitude in the energy

int32_t Nearest(double x) { return static_cast<int32_t>(RoundHalfEven(x)); }

// The energy of samples [start, end) of the knock signal; nothing when the window is not evaluated.
float WindowEnergy(std::span<const double> signal, int32_t start, int32_t end, int16_t width, float noise) {
  const int32_t last = static_cast<int32_t>(signal.size()) - 1;
  // The end must lie below the last index: with 720 samples, 718 is accepted and 719 is not. A
  // rejected window returns plain 0, without the noise share added below.
  if (!(end < last) || start < 0 || end < start) return 0.0F;
  const double energy = ArrayWindowEnergy(signal.subspan(static_cast<size_t>(start), static_cast<size_t>(end - start)),
                                          kEnergyLimit, noise);
  // With a positive width and noise threshold this share keeps an evaluated window above zero even
  // when no sample exceeds the noise, so the reference can still serve as divisor. Width 30 and
  // noise 0.5 add 15.
  return static_cast<float>(energy + static_cast<double>(width) * noise);
}

}  // namespace

KnockSettings KnockSettingsFromParameters() {
  const MessParameterRecord& mp = MessParameter();
  KnockSettings s;
  s.orderLowPass = mp.FilterOrderLP;
  s.orderHighPass = mp.FilterOrderHP;
  s.widthReference = mp.WindowWidthRef;
  s.widthKnock = mp.WindowWidthKnock;
  s.noiseThreshold = mp.NoiseThreshold;
  s.knockThreshold = mp.KnockThreshold;
  s.lineSlope = mp.KnockLineSlope;
  s.lineOffset = mp.KnockLineOffset;
  return s;
}

KnockWindows KnockWindowsFor(int32_t peak, int32_t samples, float resolution, float correction,
                             const KnockSettings& settings) {
  KnockWindows w;
  const double r = resolution;
  // For peak 400, 0.5 °CA per sample, both widths 30 and correction 2, the reference window is 336
  // to 396 and the knock window 396 to 456.
  w.referenceStart = std::max(0, Nearest(peak - (settings.widthReference + correction) / r));
  // The end is counted from the start after its clamp to 0, so a window pushed against the curve's
  // beginning keeps its full width.
  w.referenceEnd = std::min(samples - 1, Nearest(w.referenceStart + settings.widthReference / r));
  // This end is not clamped: a window running past the curve is rejected by WindowEnergy rather
  // than evaluated over fewer degrees.
  w.knockEnd = Nearest(peak + (settings.widthKnock - correction) / r);
  w.knockStart = std::max(0, Nearest(w.knockEnd - settings.widthKnock / r));
  return w;
}

void KnockStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, RowWriter& rows) {
  const KnockSettings s = KnockSettingsFromParameters();
  const CalcHooksRecord& hooks = CalcHooks();
  // A record sized with the stage off fails before anything of it changes.
  CheckRowFits(record.LowPassCurves, cylinder, pressure.size());
  CheckRowFits(record.HighPassCurves, cylinder, pressure.size());

  // `smoothed` and `signal` are handed to `rows`, which hands back buffers of its own.
  thread_local std::vector<double> smoothed;
  thread_local std::vector<double> smoothedHighPass;
  thread_local std::vector<double> signal;
  hooks.signalFilter(pressure, s.orderLowPass, smoothed);
  hooks.signalFilter(pressure, s.orderHighPass, smoothedHighPass);
  HighFrequencyResidue(pressure, smoothedHighPass, signal);
  const PeakSearchResult peak = ArrayPeakSearch(smoothed);
  record.LowPassMax[cylinder] = Variant(peak.max);
  record.LowPassMaxIndex[cylinder] = Variant(peak.maxIndex);
  record.LowPassMin[cylinder] = Variant(peak.min);
  record.LowPassMinIndex[cylinder] = Variant(peak.minIndex);

  // A speed that holds no number counts as 0, which leaves only the offset. Slope 0.001 at 3000
  // rpm with offset 1 gives 4 °CA.
  const float correction = s.lineSlope * static_cast<float>(record.Speed.NumberOr(0.0)) + s.lineOffset;
  // This is the angle of the peak itself; the correction shifts only the windows.
  record.KnockRefAngle[cylinder] = static_cast<float>(VolumeTables().AngleAxis[peak.maxIndex]);

  const auto samples = static_cast<int32_t>(pressure.size());
  const KnockWindows w = KnockWindowsFor(peak.maxIndex, samples, record.Resolution, correction, s);
  const float reference =
      WindowEnergy(signal, w.referenceStart, w.referenceEnd, s.widthReference, s.noiseThreshold);
  const float knock = WindowEnergy(signal, w.knockStart, w.knockEnd, s.widthKnock, s.noiseThreshold);
  // The rows must be handed over after both energies are computed, because the call exchanges the
  // buffer and `signal` no longer holds this curve afterwards.
  rows.WriteOwned(record.LowPassCurves, cylinder, smoothed);
  rows.WriteOwned(record.HighPassCurves, cylinder, signal);
  // This guards the division and keeps "not evaluated" (-1) distinct from "no knock" (0). Knock
  // energy 30 over reference 15 gives factor 2, which is an event at threshold 2 as well.
  if (reference > 0.0F) {
    const float factor = knock / reference;
    record.KnockFactor[cylinder] = factor;
    record.KnockEvent[cylinder] = factor >= s.knockThreshold ? 1.0F : 0.0F;
  } else {
    record.KnockFactor[cylinder] = 0.0F;
    record.KnockEvent[cylinder] = -1.0F;
  }
}

}  // namespace ignova
