// The per-channel work of the cycle kernel, split into what a channel computes and what it writes.
//
// The computing half reads the raw block, the plan and the records and writes nothing but the channel's
// own scratch, so the channels of one cycle can be computed side by side on the calculation's workers.
// The writing half (zero offset, full-cycle results, the curve in Curves) stays with the caller, which
// applies the channels in channel order as the one-by-one kernel does.
#pragma once

#include "calc/array2d.h"
#include "calc/indicated_results.h"
#include "calc/failure_handling.h"
#include "calc/zero_point.h"
#include "engine/kernel_plan.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ignova {

struct KernelCycle;
struct KernelRecords;
struct KernelSettings;
template <typename T>
class BoundedArray;

// What the zero-point step found for a cylinder: the offset to store, or none (the record's offset stays);
// a thermodynamic zero that cannot be computed says why, the run tells that once.
struct ZeroOffsetOutcome {
  std::optional<float> offset;
  ThermodynamicZeroStatus status = ThermodynamicZeroStatus::Computed;

  bool NeedsTelling() const {
    return status == ThermodynamicZeroStatus::EqualVolumes || status == ThermodynamicZeroStatus::NoVolume;
  }
};

// What the full-cycle stage gives a cylinder: nothing (no full-cycle mode), invalid mean pressures only
// (mean pressures off), or every full-cycle value.
enum class FullCycleKind { None, Invalid, Computed };
struct FullCycleOutcome {
  FullCycleKind kind = FullCycleKind::None;
  IndicatedResults values;
};

// One channel's results of one cycle, computed apart from the others.
struct KernelChannelWork {
  ZeroOffsetOutcome zero;
  FullCycleOutcome fullCycle;
  std::vector<double> window;      // the scaled curve over the measurement window
  std::vector<double> wholeCycle;  // scratch of the full-cycle stage
  bool failed = false;             // some step threw: the cycle is done one channel after the other
};

// Row `row` of the raw block (error 9 outside it).
std::span<const double> BlockRow(const Array2D& block, int32_t row);

ZeroOffsetOutcome ChannelZeroOffset(const KernelCycle& cycle, const KernelRecords& records,
                                    const KernelSettings& settings, const KernelPlan& plan, int32_t ch);

// `zeroOffset` is the offset the cylinder's curves are corrected with after its zero-point step; empty:
// the record's. `failures`: who meets a failure of the mean pressures (a worker lets it be thrown, so
// that the cycle is done one channel after the other and the question comes from the calling thread).
FullCycleOutcome ChannelFullCycle(const KernelCycle& cycle, const KernelRecords& records, const KernelPlan& plan,
                                  int32_t ch, std::optional<float> zeroOffset, std::vector<double>& scratch,
                                  FailureHandling failures = FailureHandling::Ask);
void StoreFullCycle(const KernelCycle& cycle, int32_t ch, const FullCycleOutcome& outcome);

// The channel's scaled window curve (cylinder curves corrected as above) into `out`.
void ChannelWindow(const KernelCycle& cycle, const KernelRecords& records, const KernelPlan& plan, int32_t ch,
                   std::optional<float> zeroOffset, std::vector<double>& out);
// Writes `curve` into the channel's column of Curves; a curve longer than the table's rows fails after
// the samples that fit are written.
void StoreCurve(BoundedArray<double>& curves, int32_t ch, std::span<const double> curve);

// Computes channels 0 .. channels - 1 of the cycle side by side into `work` (resized to fit). False when a
// channel failed (or would fail writing its results): nothing outside `work` is changed then.
bool ComputeChannelsSideBySide(const KernelCycle& cycle, const KernelRecords& records, const KernelSettings& settings,
                               const KernelPlan& plan, int32_t channels, std::vector<KernelChannelWork>& work);

// Writes the window curves of the first `channels` entries of `work` into Curves, side by side by sample
// ranges (each range holds every channel of its samples). ComputeChannelsSideBySide has checked they fit.
// `sources` is scratch.
void StoreCurvesSideBySide(BoundedArray<double>& curves, std::span<const KernelChannelWork> work, int32_t channels,
                           std::vector<const double*>& sources);

}  // namespace ignova
