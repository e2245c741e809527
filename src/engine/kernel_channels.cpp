/*
 * Computes the results of one cycle channel by channel: the zero offset, the full-cycle pressures
 * and the scaled measurement window. For a cylinder the zero offset comes first, because the other
 * two subtract it from the scale offset. Computing and storing are separate, so channels can be
 * worked on side by side, each in its own KernelChannelWork, while the cycle record is only read.
 * A failure of a channel is reported as false before anything is stored, which leaves the cycle
 * free for the one-by-one way.
 */
#include "engine/kernel_channels.h"

#include "calc/block_stretch.h"
#include "calc/full_cycle_pressures.h"
#include "calc/result_sentinel.h"
#include "calc/worker_pool.h"
#include "engine/cycle_kernel.h"
#include "params/engine_cycle.h"
#include "shell/errors.h"

#include <algorithm>
#include <utility>

namespace ignova {
namespace {

// Samples of Curves one side-by-side writer takes (a multiple of eight, so two writers share a cache line
// of the table only where the table's rows do not fill whole lines).
constexpr size_t kCurveRangeSamples = 256;

// The row the head of a stretch past the block's end comes from: the block before, or the same block.
std::span<const double> HeadSource(const KernelCycle& cycle, int32_t channel) {
  // The first cycle has no block before it, so the head is then taken from the current block.
  return cycle.previous.Empty() ? BlockRow(cycle.block, channel) : BlockRow(cycle.previous, channel);
}

double SamplesPerBlock(const MessParameterRecord& mp, int16_t sampleStep) {
  // The quotient stays a double because the pulses need not divide evenly by the step: 7200 pulses
  // at step 10 give 720 samples, at step 7 about 1028.57.
  if (sampleStep == 0) throw Error(err::kDivisionByZero, "Division by zero");
  return static_cast<double>(mp.CdmPerCycle) / sampleStep;
}

const ChannelPositions& PositionsOf(const KernelPlan& plan, int32_t channel) {
  if (channel < 0 || static_cast<size_t>(channel) >= plan.channels.size()) ThrowSubscriptOutOfRange();
  return plan.channels[static_cast<size_t>(channel)];
}

ScaledRow ScaledChannel(const KernelCycle& cycle, const MotorDataRecord& md, int32_t channel) {
  return ScaledRow{BlockRow(cycle.block, channel), md.ScaleFactor(channel), md.ScaleOffset(channel)};
}

// Fills `out` with n samples of channel ch from position s, scaled: raw × factor + offset.
void TakeScaled(const KernelCycle& cycle, int32_t ch, int32_t s, int32_t n, double samplesPerBlock, float factor,
                float offset, std::vector<double>& out) {
  TakeBlockStretch(BlockRow(cycle.block, ch), HeadSource(cycle, ch), s, n, samplesPerBlock, out);
  // Factor and offset are widened once, and the samples are scaled in double precision.
  const double f = factor;
  const double o = offset;
  for (double& v : out) v = v * f + o;
}

// The scale offset of a cylinder corrected by its zero offset: `zeroOffset`, or the record's when empty.
float CorrectedOffset(const MotorDataRecord& md, const CycleRecord& record, int32_t ch,
                      std::optional<float> zeroOffset) {
  // The zero offset is in scaled units and is subtracted: a scale offset of 0.5 and a zero offset
  // of 0.2 leave 0.3. Side-by-side work passes its fresh value in, since the record does not hold
  // it yet.
  return md.ScaleOffset(ch) - (zeroOffset ? *zeroOffset : record.ZeroOffset(ch));
}

// Fails where writing the channel's results would: the one-by-one kernel would ask about it, so the
// cycle is left to that.
void CheckResultsFit(const KernelCycle& cycle, int32_t ch, const KernelChannelWork& w, bool cylinder) {
  const CycleRecord& record = cycle.record;
  const BoundedArray<double>& curves = record.Curves;
  // The table needs the channel in its first dimension and room for the whole window in its
  // second; a shorter window is accepted.
  if (curves.Rank() != 2 || ch < curves.Lower(0) || ch > curves.Upper(0) ||
      w.window.size() > static_cast<size_t>(curves.Count(1))) {
    ThrowSubscriptOutOfRange();
  }
  if (!cylinder) return;
  // These reads are made for their subscript checks and the values are dropped. Together with the
  // early returns they follow StoreFullCycle, so a result added there needs its check here.
  static_cast<void>(record.ZeroOffset(ch));
  if (w.fullCycle.kind == FullCycleKind::None) return;
  static_cast<void>(record.NMEP(ch) + record.IMEP(ch) + record.PMEP(ch));
  if (w.fullCycle.kind == FullCycleKind::Invalid) return;
  const BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) ThrowSubscriptOutOfRange();
  static_cast<void>((*misfire)(ch));
  const CycleSummary& summary = cycle.summary;
  static_cast<void>(summary.IndicatedWork(ch) + summary.IndicatedPower(ch) + summary.IndicatedTorque(ch));
}

void ComputeChannel(const KernelCycle& cycle, const KernelRecords& records, const KernelSettings& settings,
                    const KernelPlan& plan, int32_t ch, KernelChannelWork& w) {
  // The work slots are reused from cycle to cycle; without the reset an additional channel would
  // keep the outcome of a cylinder that used the slot earlier.
  w.zero = ZeroOffsetOutcome{};
  w.fullCycle = FullCycleOutcome{};
  const bool cylinder = ch < records.motorData.CylinderCount;
  std::optional<float> zeroOffset;
  if (cylinder) {
    w.zero = ChannelZeroOffset(cycle, records, settings, plan, ch);
    // Stays empty when no offset could be computed; the pressures and the window then both use the
    // offset already in the record.
    zeroOffset = w.zero.offset;
    w.fullCycle = ChannelFullCycle(cycle, records, plan, ch, zeroOffset, w.wholeCycle, FailureHandling::Throw);
  }
  ChannelWindow(cycle, records, plan, ch, zeroOffset, w.window);
  CheckResultsFit(cycle, ch, w, cylinder);
}

}  // namespace

std::span<const double> BlockRow(const Array2D& block, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= block.Rows()) ThrowSubscriptOutOfRange();
  return block.Row(static_cast<size_t>(row));
}

ZeroOffsetOutcome ChannelZeroOffset(const KernelCycle& cycle, const KernelRecords& records,
                                    const KernelSettings& settings, const KernelPlan& plan, int32_t ch) {
  const MessParameterRecord& mp = records.messParameter;
  const MotorDataRecord& md = records.motorData;
  const BerechnungsParameterRecord& bp = records.berechnungsParameter;
  const CycleRecord& record = cycle.record;
  // Correction switched off answers 0 and not an empty offset, because an empty one would bring
  // the record's earlier offset back in.
  if (!mp.ZeroPointCorrection.ToBool()) return ZeroOffsetOutcome{0.0F};
  const ScaledRow row = ScaledChannel(cycle, md, ch);
  const ChannelPositions& pos = PositionsOf(plan, ch);
  const int32_t halfWidth = settings.zeroCorrectionAvePoints;
  // Evaluated only by the two methods that need the position, so an unusable drift text does not
  // disturb the thermodynamic method.
  const auto correctionPosition = [&plan, &pos, &bp] {
    if (!plan.driftValid) bp.ManualDriftPos.ToDouble();  // raises the type mismatch of a text
    return pos.correction;
  };

  if (bp.ZeroCorrType == 0) {
    const ThermodynamicZeroResult r =
        ThermodynamicZeroOffset(row, pos.refPoint1, pos.refPoint2, halfWidth, record.RefVolume1(ch),
                                record.RefVolume2(ch), records.motorGeometry.PolytropicExponent(ch));
    if (r.status == ThermodynamicZeroStatus::Computed) return ZeroOffsetOutcome{r.offset};
    // The status goes along with the empty offset, so the caller can tell why there is none.
    return ZeroOffsetOutcome{std::nullopt, r.status};
  }
  if (bp.ZeroCorrType == 1) {
    return ZeroOffsetOutcome{KnownZeroOffset(row, correctionPosition(), halfWidth, bp.ZeroCorrValue[0])};
  }
  // Additional channels lie behind the cylinders: with 4 cylinders, ZeroCorrChannel 1 means
  // channel 5, counted from 0. The index is checked by BlockRow and PositionsOf.
  const int32_t ref = md.CylinderCount + bp.ZeroCorrChannel;
  const ScaledRow reference = ScaledChannel(cycle, md, ref);
  return ZeroOffsetOutcome{MeasuredZeroOffset(row, correctionPosition(), halfWidth, reference,
                                              PositionsOf(plan, ref).reference, bp.ZeroCorrFilter)};
}

// Has three outcomes: none outside full-cycle mode, invalid marks with the mean pressures switched
// off, or computed values. `scratch` receives the scaled cycle and is overwritten, so channels
// running side by side each need their own.
FullCycleOutcome ChannelFullCycle(const KernelCycle& cycle, const KernelRecords& records, const KernelPlan& plan,
                                  int32_t ch, std::optional<float> zeroOffset, std::vector<double>& scratch,
                                  FailureHandling failures) {
  const VolumeTablesRecord& tables = records.volumeTables;
  if (!tables.FullCycleMode) return FullCycleOutcome{};
  const MessParameterRecord& mp = records.messParameter;
  if (!mp.XmepOn) {
    FullCycleOutcome invalid;
    invalid.kind = FullCycleKind::Invalid;
    // The mark is stored in place of the pressures, so the record does not keep those of the cycle
    // that used it before.
    invalid.values.nmep = invalid.values.imep = invalid.values.pmep = kInvalidResult;
    return invalid;
  }
  const MotorDataRecord& md = records.motorData;
  TakeScaled(cycle, ch, PositionsOf(plan, ch).cycleStart, plan.fullCycleCount, SamplesPerBlock(mp, cycle.sampleStep),
             md.ScaleFactor(ch), CorrectedOffset(md, cycle.record, ch, zeroOffset), scratch);
  const bool fourStroke = FourStrokeMeanPressures(md.EngineType);
  return FullCycleOutcome{FullCycleKind::Computed, FullCycleResults(scratch, ch, tables, fourStroke,
                                                                    mp.MisfireThreshold.ToDouble(), cycle.speed,
                                                                    failures)};
}

void StoreFullCycle(const KernelCycle& cycle, int32_t ch, const FullCycleOutcome& outcome) {
  if (outcome.kind == FullCycleKind::None) return;
  CycleRecord& record = cycle.record;
  const IndicatedResults& r = outcome.values;
  record.NMEP(ch) = r.nmep;
  record.IMEP(ch) = r.imep;
  record.PMEP(ch) = r.pmep;
  // An invalid outcome carries only the three marks; misfire, work, power and torque keep what
  // they held.
  if (outcome.kind == FullCycleKind::Invalid) return;
  BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) ThrowSubscriptOutOfRange();
  (*misfire)(ch) = Variant(r.misfire);
  cycle.summary.IndicatedWork(ch) = r.work;
  cycle.summary.IndicatedPower(ch) = r.power;
  cycle.summary.IndicatedTorque(ch) = r.torque;
}

void ChannelWindow(const KernelCycle& cycle, const KernelRecords& records, const KernelPlan& plan, int32_t ch,
                   std::optional<float> zeroOffset, std::vector<double>& out) {
  const MessParameterRecord& mp = records.messParameter;
  const MotorDataRecord& md = records.motorData;
  const bool cylinder = ch < md.CylinderCount;
  // Only cylinders have a zero offset; additional channels use their plain scale offset.
  const float offset = cylinder ? CorrectedOffset(md, cycle.record, ch, zeroOffset) : md.ScaleOffset(ch);
  TakeScaled(cycle, ch, PositionsOf(plan, ch).windowStart, records.volumeTables.WindowPoints,
             SamplesPerBlock(mp, cycle.sampleStep), md.ScaleFactor(ch), offset, out);
}

void StoreCurve(BoundedArray<double>& curves, int32_t ch, std::span<const double> curve) {
  if (curves.Rank() != 2 || ch < curves.Lower(0) || ch > curves.Upper(0)) ThrowSubscriptOutOfRange();
  // Curves is stored with the channel index running fastest: sample i of the channel lies `rows`
  // elements after sample i - 1.
  const size_t rows = static_cast<size_t>(curves.Count(0));
  const size_t columns = static_cast<size_t>(curves.Count(1));
  // With 6 channels counted from 0, sample 3 of channel 2 goes to element 2 + 3 × 6 = 20.
  double* out = curves.data() + (ch - curves.Lower(0));
  const size_t n = curve.size();
  const size_t stored = n < columns ? n : columns;
  for (size_t i = 0; i < stored; ++i) out[i * rows] = curve[i];
  // Raised only after the samples that fit have been written, so a curve that is too long leaves a
  // filled row behind.
  if (stored < n) ThrowSubscriptOutOfRange();
}

bool ComputeChannelsSideBySide(const KernelCycle& cycle, const KernelRecords& records, const KernelSettings& settings,
                               const KernelPlan& plan, int32_t channels, std::vector<KernelChannelWork>& work) {
  if (channels <= 0) return true;
  // The list only grows, so the sample buffers in its slots keep their memory between cycles.
  if (work.size() < static_cast<size_t>(channels)) work.resize(static_cast<size_t>(channels));
  RunSideBySide(static_cast<size_t>(channels), [&](size_t c) {
    KernelChannelWork& w = work[c];
    // Exceptions are caught inside the task and turned into a flag of the channel's own slot, so
    // none leaves the worker and the other channels run to their end.
    try {
      w.failed = false;
      ComputeChannel(cycle, records, settings, plan, static_cast<int32_t>(c), w);
    } catch (...) {
      w.failed = true;
    }
  });
  // Looks at the first `channels` slots only, as later ones may hold flags from a cycle with more
  // channels.
  return std::none_of(work.begin(), work.begin() + channels, [](const KernelChannelWork& w) { return w.failed; });
}

// Does no range checks of its own: call it only after ComputeChannelsSideBySide has returned true
// for the same table, channels and work.
void StoreCurvesSideBySide(BoundedArray<double>& curves, std::span<const KernelChannelWork> work, int32_t channels,
                           std::vector<const double*>& sources) {
  if (channels <= 0) return;
  const size_t count = static_cast<size_t>(channels);
  const size_t rows = static_cast<size_t>(curves.Count(0));
  // Channel 0's column; ComputeChannelsSideBySide has checked that every channel lies inside the table.
  double* const first = curves.data() + (0 - curves.Lower(0));
  sources.clear();
  // The shortest window bounds the part that every channel can fill, the longest sets how far the
  // table is written.
  size_t shortest = work[0].window.size();
  size_t longest = 0;
  for (size_t c = 0; c < count; ++c) {
    sources.push_back(work[c].window.data());
    shortest = std::min(shortest, work[c].window.size());
    longest = std::max(longest, work[c].window.size());
  }
  // Rounds up so that the last part range is included: 600 samples make 3 ranges, the third from
  // 512 to 599. The ranges do not overlap, so the writers need no lock.
  const size_t ranges = (longest + kCurveRangeSamples - 1) / kCurveRangeSamples;
  RunSideBySide(ranges, [&](size_t r) {
    const size_t from = r * kCurveRangeSamples;
    const size_t to = from + kCurveRangeSamples;
    // Sample by sample, every channel: the table is written in its own order.
    for (size_t i = from; i < std::min(to, shortest); ++i) {
      double* row = first + i * rows;
      for (size_t c = 0; c < count; ++c) row[c] = sources[c][i];
    }
    // Fills in the rest of the longer windows and is skipped when the lengths are equal. With
    // lengths of 500 and 600, the range from 256 to 511 writes both channels up to 499 and then
    // the longer one alone from 500.
    for (size_t c = 0; c < count && shortest < longest; ++c) {
      for (size_t i = std::max(from, shortest); i < std::min(to, work[c].window.size()); ++i) {
        first[i * rows + c] = sources[c][i];
      }
    }
  });
}

}  // namespace ignova
