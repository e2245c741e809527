/*
 * Keeps running statistics per slot and channel beside the result buffer and writes their state
 * into ResultSlots at the cycle just calculated. KnockStatistics and BurnPointStatistics pick the
 * value from the cycle record and hand it to GetChannelStatistics, which enters it into a
 * RunningStatistic; they then read a result over the cylinders back through GetResultValue to set
 * the cycle's limit flag. One static state object serves these calls and is rebuilt when the
 * buffer's dimensions change or its contents no longer match. The means of the additional channels
 * take a separate path without running state.
 */
#include "calc/result_statistics.h"

#include "calc/analysis_ops.h"
#include "calc/curve_rows.h"
#include "calc/result_values.h"
#include "calc/running_statistic.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace ignova {

namespace {

constexpr int16_t kRunningSlots = 3;  // slots 0..2 keep running statistics

// Remembers the latest entry into the running statistics, so that the next call can check whether
// the buffer still holds it. Slot -1 means nothing has been entered since the last reset.
struct EnteredPosition {
  int16_t slot = -1;
  int32_t channel = 0;
  int32_t position = 0;
};

struct StatisticsState {
  int32_t ring = -1;      // ring records 0..ring-1; index `ring` is the block-average record
  int32_t channels = -1;
  // With 6 channels, slot 1 and channel 2 lie at index 1 * 6 + 2 = 8.
  std::vector<RunningStatistic> stats;  // [slot * channels + channel]
  EnteredPosition last;
};

StatisticsState& State() {
  static StatisticsState state;
  return state;
}

// Drops the statistics of all running slots and channels, not just those of the one being written.
void Resize(StatisticsState& s, int32_t ring, int32_t channels) {
  s.ring = ring;
  s.channels = channels;
  s.stats.assign(static_cast<size_t>(kRunningSlots) * static_cast<size_t>(channels), RunningStatistic{});
  for (RunningStatistic& st : s.stats) st.Reset(ring);
  s.last = {};
}

RunningStatistic& StatisticOf(StatisticsState& s, int16_t slot, int32_t channel) {
  return s.stats[static_cast<size_t>(slot) * static_cast<size_t>(s.channels) + static_cast<size_t>(channel)];
}

std::optional<double> Available(const Variant& v) {
  if (!v.IsNumeric()) return std::nullopt;
  // Converted in the same way as in StillEntered, so that the exact comparison there holds for an
  // unchanged value.
  const double d = v.NumberOr(std::numeric_limits<double>::quiet_NaN());
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// True when what the slot stores at `position` is still what was entered there. The buffer may have
// been rebuilt (every Values entry emptied) or reordered since.
bool StillEntered(StatisticsState& s, int16_t slot, int32_t channel, int32_t position) {
  const std::optional<double> entered = StatisticOf(s, slot, channel).ValueAt(position);
  // A position without an entered value has nothing to contradict, so it counts as unchanged. An
  // emptied buffer entry reads as NaN below, which equals nothing and therefore reports a change.
  if (!entered) return true;
  const double stored = ResultSlots()(slot, channel).Values(position).NumberOr(std::numeric_limits<double>::quiet_NaN());
  return stored == *entered;
}

std::string NameOf(int16_t code, int32_t channel) {
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  return (names.Has(code) ? names[code] : std::string()) + std::to_string(channel + 1);
}

void SetName(std::string& name, int16_t code, int32_t channel) {
  std::string wanted = NameOf(code, channel);
  if (name != wanted) name = std::move(wanted);
}

// Record and summary `cycle`; an index outside the buffer raises Error 9 like any other subscript.
CycleRecord& RecordAt(int32_t cycle) {
  if (cycle < 0 || static_cast<size_t>(cycle) >= Cycles().size()) ThrowSubscriptOutOfRange();
  return Cycles()[static_cast<size_t>(cycle)];
}

CycleSummary& SummaryAt(int32_t cycle) {
  if (cycle < 0 || static_cast<size_t>(cycle) >= CycleSummaries().size()) ThrowSubscriptOutOfRange();
  return CycleSummaries()[static_cast<size_t>(cycle)];
}

}  // namespace

void ResetResultStatistics() { State() = StatisticsState{}; }

// The order matters: dimensions are checked first because StatisticOf indexes with the stored
// channel count, then the old contents are compared, and after that the new value overwrites them.
// The statistics at `cycle` are written last, so they include the value just entered.
void GetChannelStatistics(int16_t slot, int32_t cycle, int32_t channel, const Variant& value, const SlotCodes& codes) {
  if (slot < 0 || slot >= kRunningSlots) ThrowSubscriptOutOfRange();
  BoundedArray<ResultSlot>& slots = ResultSlots();
  ResultSlot& target = slots(slot, channel);
  // The top index of Values is the block-average record, so the ring has as many records as this
  // index says: an upper bound of 100 means records 0..99 plus the average at 100.
  const int32_t ring = target.Values.Upper();
  if (cycle < 0 || cycle > ring) ThrowSubscriptOutOfRange();

  StatisticsState& s = State();
  if (s.ring != ring || s.channels != slots.Count(1)) Resize(s, ring, slots.Count(1));
  // Two positions are compared: the one about to be replaced and the one entered last. The second
  // catches an emptied buffer even when the first never held a value. This must happen before
  // Values(cycle) is overwritten.
  const bool consistent =
      (cycle >= ring || StillEntered(s, slot, channel, cycle)) &&
      (s.last.slot < 0 || StillEntered(s, s.last.slot, s.last.channel, s.last.position));
  if (!consistent) Resize(s, ring, slots.Count(1));

  SetName(target.NameMean, codes.mean, channel);
  SetName(target.NameMax, codes.max, channel);
  SetName(target.NameMin, codes.min, channel);
  SetName(target.NameStdDev, codes.stdDev, channel);

  target.Values(cycle) = value;
  RunningStatistic& st = StatisticOf(s, slot, channel);
  // The block-average record is not entered, yet the statistics below are still written at its
  // index.
  if (cycle < ring) {
    st.Set(cycle, Available(value));
    s.last = {slot, channel, cycle};
  }
  // Mean and StdDev divide by the count, so an empty set has to leave here.
  if (st.Count() == 0) {
    target.Mean(cycle) = Variant();
    target.Max(cycle) = Variant();
    target.Min(cycle) = Variant();
    target.StdDev(cycle) = Variant();
    return;
  }
  target.Min(cycle) = Variant(st.Min());
  target.Max(cycle) = Variant(st.Max());
  target.Mean(cycle) = Variant(st.Mean());
  target.StdDev(cycle) = Variant(st.StdDev());
}

void KnockStatistics(int32_t cycle, int32_t cylinder) {
  const CycleRecord& rec = RecordAt(cycle);
  const float event = rec.KnockEvent[cylinder];
  // An event of exactly -1 marks both knock values as not available; they are then stored as
  // Empty.
  const bool valid = event != -1.0F;
  GetChannelStatistics(kSlotKnockFactor, cycle, cylinder, valid ? Variant(rec.KnockFactor[cylinder]) : Variant(),
                       {21, 22, 23, 24});
  GetChannelStatistics(kSlotKnockEvent, cycle, cylinder, valid ? Variant(event) : Variant(), {25, 26, 27, 28});

  BoundedArray<ResultSlot>& slots = ResultSlots();
  const Variant& eventMean = slots(kSlotKnockEvent, cylinder).Mean(cycle);
  // Event values 0, 1, 1 and 0 have the mean 0.5 and give a frequency of 50. This must be written
  // before result 46 is read below, which takes the maximum of slot 3 over the cylinders.
  slots(kSlotKnockFrequency, cylinder).Mean(cycle) =
      eventMean.IsEmpty() ? Variant() : Variant(100.0 * eventMean.ToDouble());

  const double khmax = GetResultValue(46, cylinder, cycle).NumberOr(0.0);
  // The flag is set anew for each cylinder of the cycle, so the last call decides it. Without any
  // frequency result 46 is -9999, which leaves the flag at 0 for limits from -9999 up.
  SummaryAt(cycle).KhmaxLimitFlag =
      khmax > static_cast<double>(BerechnungsParameter().KhmaxLimit) ? 1 : 0;
}

void BurnPointStatistics(int32_t cycle, int32_t cylinder, bool reached) {
  const CycleRecord& rec = RecordAt(cycle);
  Variant value;
  // The array is demanded only for a reached point; otherwise `value` stays Empty and
  // BurnPointUser is not looked at.
  if (reached) {
    const BoundedArray<Variant>* points = rec.BurnPointUser.ArrayIf<Variant>();
    if (points == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: BurnPointUser holds no array");
    value = (*points)[cylinder];
  }
  GetChannelStatistics(kSlotBurnPointUser, cycle, cylinder, value, {17, 18, 19, 20});

  // Read after the slot has been updated, so the mean includes this cylinder. Empty gives flag 0
  // without a conversion.
  const Variant exave = GetResultValue(41, cylinder, cycle);
  SummaryAt(cycle).ExaveLimitFlag =
      !exave.IsEmpty() && exave.ToDouble() > static_cast<double>(BerechnungsParameter().ExaveLimit) ? 1 : 0;
}

void AdditionalChannelAverages(int32_t cycle) {
  // The buffer is kept between calls to reuse its memory and is shared by all threads, so this
  // overload must not run on two threads at once.
  static std::vector<std::vector<double>> rows;
  ReadTableRows(RecordAt(cycle).Curves, rows);
  AdditionalChannelAverages(cycle, rows);
}

void AdditionalChannelMeans(const std::vector<std::vector<double>>& channelCurves, std::vector<double>& means) {
  const int32_t cylinders = MotorData().CylinderCount;
  const int32_t channels = MotorData().AdditionalChannels;
  thread_local std::vector<std::span<const double>> curves;
  curves.clear();
  for (int32_t n = 0; n < channels; ++n) {
    const auto row = static_cast<size_t>(cylinders + n);
    // Stopping at the first gap keeps means[n] matched to additional channel n; skipping the gap
    // would shift the later ones.
    if (row >= channelCurves.size() || channelCurves[row].empty()) break;
    curves.emplace_back(channelCurves[row]);
  }
  means.resize(curves.size());
  ArrayMeans(curves, means);
}

void AdditionalChannelAverages(int32_t cycle, const std::vector<std::vector<double>>& channelCurves,
                               const std::vector<double>* meansAhead) {
  const int32_t cylinders = MotorData().CylinderCount;
  const int32_t channels = MotorData().AdditionalChannels;
  // The means of the channels that exist, side by side; written (and a missing channel or a failing
  // mean reported) channel by channel.
  thread_local std::vector<double> own;
  if (meansAhead == nullptr) AdditionalChannelMeans(channelCurves, own);
  const std::vector<double>& means = meansAhead != nullptr ? *meansAhead : own;
  for (int32_t n = 0; n < channels; ++n) {
    // Additional channels follow the cylinders: with 4 cylinders and 3 channels the rows are 4, 5
    // and 6. A missing row raises the error after the means of the earlier channels have been
    // stored.
    const auto row = static_cast<size_t>(cylinders + n);
    if (row >= channelCurves.size()) ThrowSubscriptOutOfRange();
    const auto k = static_cast<size_t>(n);
    // From the first gap on, `means` has no entry and the channel is averaged here by itself.
    const double mean = k < means.size() ? means[k] : ArrayMean(channelCurves[row]);
    ResultSlots()(kSlotAdditionalMean, cylinders + n).Mean(cycle) = Variant(mean);
  }
}

}  // namespace ignova
