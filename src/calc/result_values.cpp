/*
 * Maps a result code to the place where its value is kept and returns it as a variant. Codes are
 * filtered first, then the cycle record is looked up, and a switch reads from the record, its
 * summary or ResultSlots. The slot values are those that the statistics functions stored earlier
 * for the same cycle, so a code read before that step yields what the slot held until then. Codes
 * 41 to 46 are the exception: they are combined from the slots of the cylinders on each call.
 */
#include "calc/result_values.h"

#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"

#include <cmath>

namespace ignova {

namespace {

// Both the start value of the search and the result when no cylinder supplies a larger number.
constexpr int16_t kNoMaximum = -9999;

// Checks the index by hand, because the buffer is a std::vector whose operator[] does not check
// it; a wrong index raises the same error as the bounded arrays do.
const CycleRecord& RecordAt(int32_t cycle) {
  std::vector<CycleRecord>& cycles = Cycles();
  if (cycle < 0 || static_cast<size_t>(cycle) >= cycles.size()) ThrowSubscriptOutOfRange();
  return cycles[static_cast<size_t>(cycle)];
}

const CycleSummary& SummaryAt(int32_t cycle) {
  std::vector<CycleSummary>& summaries = CycleSummaries();
  if (cycle < 0 || static_cast<size_t>(cycle) >= summaries.size()) ThrowSubscriptOutOfRange();
  return summaries[static_cast<size_t>(cycle)];
}

// Element `channel` of a field that holds a variant array.
Variant ElementOf(const Variant& field, int32_t channel) {
  if (const BoundedArray<Variant>* a = field.ArrayIf<Variant>()) return (*a)[channel];
  if (const BoundedArray<double>* a = field.ArrayIf<double>()) return Variant((*a)[channel]);
  if (const BoundedArray<float>* a = field.ArrayIf<float>()) return Variant((*a)[channel]);
  if (const BoundedArray<int16_t>* a = field.ArrayIf<int16_t>()) return Variant((*a)[channel]);
  throw Error(err::kTypeMismatch, "Type mismatch: the result field holds no array");
}

enum class Statistic { Mean, Max, Min, StdDev };

const Variant& SlotValue(int16_t slot, int32_t channel, Statistic which, int32_t cycle) {
  const ResultSlot& s = ResultSlots()(slot, channel);
  switch (which) {
    case Statistic::Mean:
      return s.Mean(cycle);
    case Statistic::Max:
      return s.Max(cycle);
    case Statistic::Min:
      return s.Min(cycle);
    case Statistic::StdDev:
      // StdDev leaves the switch and is returned after it, so that the function ends in a return
      // on each path.
      break;
  }
  return s.StdDev(cycle);
}

// Each cylinder counts once, however many cycles lie behind its slot value. Cylinders without a
// number are left out of the sum and the divisor: 10, Empty and 14 give 12.
Variant MeanOverCylinders(int16_t slot, Statistic which, int32_t cycle) {
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 0; i < MotorData().CylinderCount; ++i) {
    const Variant& v = SlotValue(slot, i, which, cycle);
    if (!v.IsNumeric()) continue;
    sum += v.ToDouble();
    ++count;
  }
  if (count == 0) return Variant();
  return Variant(sum / count);
}

Variant MaxOverCylinders(int16_t slot, Statistic which, int32_t cycle) {
  // The variant is kept beside its number so that the winner is returned with its own type instead
  // of as a converted double.
  Variant best(kNoMaximum);
  double bestValue = kNoMaximum;
  for (int32_t i = 0; i < MotorData().CylinderCount; ++i) {
    const Variant& v = SlotValue(slot, i, which, cycle);
    if (!v.IsNumeric()) continue;
    const double d = v.ToDouble();
    // A NaN fails this comparison and can never become the maximum.
    if (d > bestValue) {
      bestValue = d;
      best = v;
    }
  }
  return best;
}

}  // namespace

// The code arrives as a double so that a fraction can be told apart from a code and rejected
// rather than rounded.
Variant GetResultValue(double code, int32_t channel, int32_t cycle) {
  // Written as a negated range so that NaN, for which both comparisons are false, is turned away
  // before the cast to int. A code such as 46.5 passes the range but fails the floor test.
  if (!(code >= 10 && code <= 87) || std::floor(code) != code) return Variant();
  const int c = static_cast<int>(code);
  if (c > 50 && c < 75) return Variant();
  // Looked up for the slot and summary codes as well, so a cycle outside the buffer raises the
  // error for each remaining code. The codes turned away above return Empty whatever the cycle is.
  const CycleRecord& rec = RecordAt(cycle);
  switch (c) {
    case 10: return rec.PressureMax[channel];
    case 11: return rec.PressureMaxAngle[channel];
    case 12: return Variant(rec.ZeroOffset[channel]);
    // The knock and burn-point fields of the record are single-cycle values; the codes from 17 to
    // 29 give the running statistics built from them up to this cycle.
    case 13: return ElementOf(rec.BurnPointUser, channel);
    case 14: return Variant(rec.KnockFactor[channel]);
    case 15: return Variant(rec.KnockRefAngle[channel]);
    case 16: return Variant(rec.KnockEvent[channel]);
    // The sequence mean, maximum, minimum, standard deviation must agree with the SlotCodes passed
    // in calc/result_statistics.cpp, which name the slots by these same codes.
    case 17: return SlotValue(kSlotBurnPointUser, channel, Statistic::Mean, cycle);
    case 18: return SlotValue(kSlotBurnPointUser, channel, Statistic::Max, cycle);
    case 19: return SlotValue(kSlotBurnPointUser, channel, Statistic::Min, cycle);
    case 20: return SlotValue(kSlotBurnPointUser, channel, Statistic::StdDev, cycle);
    case 21: return SlotValue(kSlotKnockFactor, channel, Statistic::Mean, cycle);
    case 22: return SlotValue(kSlotKnockFactor, channel, Statistic::Max, cycle);
    case 23: return SlotValue(kSlotKnockFactor, channel, Statistic::Min, cycle);
    case 24: return SlotValue(kSlotKnockFactor, channel, Statistic::StdDev, cycle);
    case 25: return SlotValue(kSlotKnockEvent, channel, Statistic::Mean, cycle);
    case 26: return SlotValue(kSlotKnockEvent, channel, Statistic::Max, cycle);
    case 27: return SlotValue(kSlotKnockEvent, channel, Statistic::Min, cycle);
    case 28: return SlotValue(kSlotKnockEvent, channel, Statistic::StdDev, cycle);
    case 29: return SlotValue(kSlotKnockFrequency, channel, Statistic::Mean, cycle);
    // Here `channel` is the channel row, so the first additional channel of a 4-cylinder engine is
    // 4, not 0.
    case 30: return SlotValue(kSlotAdditionalMean, channel, Statistic::Mean, cycle);
    case 31: return rec.PressureRiseMax[channel];
    case 32: return rec.PressureRiseMaxAngle[channel];
    case 33: return Variant(rec.IMEP[channel]);
    case 34: return Variant(rec.PMEP[channel]);
    case 35: return Variant(rec.NMEP[channel]);
    case 36: return ElementOf(rec.Misfire, channel);
    case 37: return ElementOf(rec.E05, channel);
    case 38: return Variant(rec.E10[channel]);
    case 39: return Variant(rec.E50[channel]);
    case 40: return rec.Speed;
    case 41: return MeanOverCylinders(kSlotBurnPointUser, Statistic::Mean, cycle);
    // The mean of the cylinders' own standard deviations, not the spread between cylinders:
    // deviations of 1 and 3 give 2.
    case 42: return MeanOverCylinders(kSlotBurnPointUser, Statistic::StdDev, cycle);
    case 43: return MeanOverCylinders(kSlotKnockFactor, Statistic::Mean, cycle);
    // Takes the largest of the running maxima, whereas code 46 takes the largest of the
    // frequencies, which stand in the Mean field of their slot.
    case 44: return MaxOverCylinders(kSlotKnockFactor, Statistic::Max, cycle);
    case 45: return MeanOverCylinders(kSlotKnockFrequency, Statistic::Mean, cycle);
    case 46: return MaxOverCylinders(kSlotKnockFrequency, Statistic::Mean, cycle);
    case 47: return Variant(rec.E90[channel]);
    case 48: return ElementOf(rec.InjectionStart, channel);
    case 49: return ElementOf(rec.InjectionEnd, channel);
    // From code 50 on, apart from the slow-module range, values come from the summary, whose index
    // is checked separately from that of the record.
    case 50: return Variant(SummaryAt(cycle).CombustionStart[channel]);
    case 75: return Variant(SummaryAt(cycle).IndicatedWork[channel]);
    case 76: return Variant(SummaryAt(cycle).IndicatedPower[channel]);
    case 77: return Variant(SummaryAt(cycle).IndicatedTorque[channel]);
    case 78: return Variant(SummaryAt(cycle).KhmaxLimitFlag);
    case 79: return Variant(SummaryAt(cycle).ExaveLimitFlag);
    case 80: return Variant(SummaryAt(cycle).CombustionEnd[channel]);
    case 81: return Variant(SummaryAt(cycle).CombustionDuration[channel]);
    case 82: return Variant(SummaryAt(cycle).IMEPMean);
    case 83: return Variant(SummaryAt(cycle).PMEPMean);
    case 84: return Variant(SummaryAt(cycle).NMEPMean);
    case 85: return Variant(SummaryAt(cycle).IMEPStdDev);
    case 86: return Variant(SummaryAt(cycle).PMEPStdDev);
    case 87: return Variant(SummaryAt(cycle).NMEPStdDev);
    default: return Variant();
  }
}

Variant GetResultValue(const Variant& code, const Variant& channel, int32_t cycle) {
  // Tested before the channel is converted, so an unusable code yields Empty even if the channel
  // could not be converted.
  if (!code.IsNumeric()) return Variant();
  return GetResultValue(code.ToDouble(), channel.ToInt32(), cycle);
}

ResultWithUnit GetResultValueWithUnit(int16_t code, int32_t channel, int32_t cycle) {
  // The unit depends on the code alone and is given even when the value is Empty, as for curve
  // code 1.
  return {GetResultValue(static_cast<double>(code), channel, cycle), GetResultUnit(code)};
}

}  // namespace ignova
