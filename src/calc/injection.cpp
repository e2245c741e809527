/*
 * Locates the two limit crossings of an injector curve and stores their crank angles in the cycle
 * record. The overload without a signal reads the channel's row and delegates to the other, which
 * takes a timing found earlier or obtains one through ChannelInjection. The search yields sample
 * indices; they become angles only when the record is written, through the shared angle axis.
 */
#include "calc/injection.h"

#include "calc/curve_rows.h"
#include "params/parameter_records.h"
#include "params/volume.h"

#include <vector>

namespace ignova {

namespace {

// First index from `from` on where `crosses` holds, or -1.
template <typename Pred>
int32_t FirstFrom(std::span<const double> s, size_t from, Pred crosses) {
  for (size_t i = from; i < s.size(); ++i) {
    if (crosses(s[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// Gives access to the array inside a record field; a field that holds none raises a type mismatch
// here instead of being dereferenced as null.
BoundedArray<Variant>& Elements(Variant& field) {
  BoundedArray<Variant>* a = field.ArrayIf<Variant>();
  if (a == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: the injection field holds no array");
  return *a;
}

}  // namespace

InjectionTiming FindInjection(std::span<const double> signal, double limit) {
  InjectionTiming t;
  if (signal.empty()) return t;
  // The first sample alone decides the polarity. With limit 5, the signal 8, 8, 2, 2, 9 starts at
  // index 2 and ends at index 4.
  const bool startsAbove = signal[0] > limit;
  auto below = [limit](double v) { return v < limit; };
  auto above = [limit](double v) { return v > limit; };
  const int32_t start = startsAbove ? FirstFrom(signal, 0, below) : FirstFrom(signal, 0, above);
  if (start < 0) return t;
  t.startFound = true;
  t.startIndex = start;
  // Searching from the start sample itself is harmless: it lies strictly on one side of the limit,
  // so it cannot satisfy the opposite test.
  const int32_t end = startsAbove ? FirstFrom(signal, static_cast<size_t>(start), above)
                                  : FirstFrom(signal, static_cast<size_t>(start), below);
  if (end >= 0) {
    t.endFound = true;
    t.endIndex = end;
  }
  return t;
}

void InjectionStage(CycleRecord& record, int32_t channel) {
  // One buffer serves all calls and keeps its capacity, so calls of this overload must not overlap
  // on different threads.
  static std::vector<double> signal;
  ReadTableRow(record.Curves, MotorData().CylinderCount + channel, signal);
  InjectionStage(record, channel, signal);
}

InjectionTiming ChannelInjection(int32_t channel, std::span<const double> signal) {
  return FindInjection(signal, BerechnungsParameter().SoiLimit[channel]);
}

void InjectionStage(CycleRecord& record, int32_t channel, std::span<const double> signal,
                    const InjectionTiming* found) {
  const InjectionTiming t = found != nullptr ? *found : ChannelInjection(channel, signal);

  const BoundedArray<double>& axis = VolumeTables().AngleAxis;
  const Variant windowStart(MessParameter().WindowStart);
  // Both elements are written on every call, so no angle of an earlier cycle survives. The axis
  // must cover every index of the signal.
  Elements(record.InjectionStart)[channel] = t.startFound ? Variant(axis[t.startIndex]) : windowStart;
  Elements(record.InjectionEnd)[channel] = t.endFound ? Variant(axis[t.endIndex]) : windowStart;
}

}  // namespace ignova
