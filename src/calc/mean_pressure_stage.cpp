/*
 * Sums pressure times volume step over each cylinder's curve, divides by the displacement, and
 * from that fills the per-cylinder results and their statistics. The work done ahead runs as
 * Prepare, one task per group of four cylinders, then Finish; the tasks share one
 * MeanPressuresAhead but write separate entries of it. MeanPressureStage takes its two pressures
 * from there when ready is set and otherwise calls Mitteldruck itself.
 * CylinderMeanPressureStatistics reads NMEP, IMEP and PMEP back from the record, so the stage has
 * to run for every cylinder first.
 */
#include "calc/mean_pressure_stage.h"

#include "calc/double2.h"
#include "calc/indicated_results.h"
#include "calc/mean_effective_pressure.h"
#include "calc/worker_pool.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/volume.h"

#include <algorithm>
#include <climits>

namespace ignova {

namespace {

bool FourStroke() { return FourStrokeMeanPressures(MotorData().EngineType); }

// The sums of Mitteldruck for the cylinders first .. first + count - 1 (a lane past them repeats the
// first), over samples 0 .. last and, `withHigh`, also over highFirst .. highLast, which lies inside.
// Every pressure and volume difference is read fresh at every sample (the caller checked that the
// ranges lie inside the curve and the table, whose sample index starts at 0), so the sums are
// Mitteldruck's, operation for operation.
template <size_t L>
void SumLanes(const std::vector<std::vector<double>>& curves, size_t first, size_t count,
              const BoundedArray<double>& volume, int32_t last, bool withHigh, int32_t highFirst, int32_t highLast,
              float* whole, float* high) {
  const int64_t rows = volume.Count(0);
  const double* p[L];
  const double* v[L];
  for (size_t l = 0; l < L; ++l) {
    // With first 4 and count 2 the lanes read cylinders 4, 5, 4, 4; the repeats keep the inner
    // loops at a fixed width and are dropped at the end.
    const size_t c = first + (l < count ? l : 0);
    p[l] = curves[c].data();
    // The cylinder index runs fastest in the table, so one cylinder's samples lie `rows` apart:
    // with 6 rows counted from 0, sample 3 of cylinder 2 is at offset 2 + 3 * 6 = 20.
    v[l] = volume.data() + (static_cast<int64_t>(c) - volume.Lower(0));
  }
  float sum[L] = {};
  float highSum[L] = {};
  auto add = [&](int64_t i, float* s) {
    for (size_t l = 0; l < L; ++l) {
      const auto pressureValue = static_cast<float>(p[l][i]);
      // Subtracted in double and narrowed afterwards; narrowing the two volumes first would lose
      // digits of their small difference and change the sum.
      const auto volumeDifference = static_cast<float>(v[l][(i + 1) * rows] - v[l][i * rows]);
      s[l] = pressureValue * volumeDifference + s[l];
    }
  };
  auto addBoth = [&](int64_t i) {
    for (size_t l = 0; l < L; ++l) {
      const auto pressureValue = static_cast<float>(p[l][i]);
      const auto volumeDifference = static_cast<float>(v[l][(i + 1) * rows] - v[l][i * rows]);
      const float product = pressureValue * volumeDifference;
      sum[l] = product + sum[l];
      highSum[l] = product + highSum[l];
    }
  };
  if (!withHigh) {
    for (int64_t i = 0; i <= last; ++i) add(i, sum);
  } else {
    // Three consecutive ranges keep the samples in ascending order, so `sum` rounds exactly as in
    // the single loop above. With last 9 and a high range of 3 .. 6 they are 0 .. 2, 3 .. 6 and 7
    // .. 9.
    for (int64_t i = 0; i < highFirst; ++i) add(i, sum);
    for (int64_t i = highFirst; i <= highLast; ++i) addBoth(i);
    for (int64_t i = int64_t{highLast} + 1; i <= last; ++i) add(i, sum);
  }
  // Only `count` entries are written, as the last group may have fewer than L left in the output;
  // without `withHigh` the high sums are 0.
  for (size_t l = 0; l < count; ++l) {
    whole[l] = sum[l];
    high[l] = highSum[l];
  }
}

using Float4 = float __attribute__((vector_size(16)));

// SumLanes for four cylinders whose volumes lie side by side in the table (first .. first + 3 are rows
// of it), in vector registers: per lane the same conversions, products and sums.
void SumFourSideBySide(const std::vector<std::vector<double>>& curves, size_t first, size_t count,
                       const BoundedArray<double>& volume, int32_t last, bool withHigh, int32_t highFirst,
                       int32_t highLast, float* whole, float* high) {
  const auto rows = static_cast<size_t>(volume.Count(0));
  const double* p[4];
  // Only the pressure pointer falls back to the first cylinder. The volume lanes still read all
  // four rows, so those must exist even when count is smaller.
  for (size_t l = 0; l < 4; ++l) p[l] = curves[first + (l < count ? l : 0)].data();
  const double* v = volume.data() + (static_cast<int64_t>(first) - volume.Lower(0));
  Float4 sum = {};
  Float4 highSum = {};
  Double2 before01 = Load2(v);
  Double2 before23 = Load2(v + 2);
  // Keeps the volumes of sample i + 1 as the starting point of the next call, which saves loading
  // them twice. It must therefore be called once per sample, in ascending order from 0.
  auto product = [&](size_t i) {
    const Double2 after01 = Load2(v + (i + 1) * rows);
    const Double2 after23 = Load2(v + (i + 1) * rows + 2);
    const Double2 d01 = after01 - before01;
    const Double2 d23 = after23 - before23;
    before01 = after01;
    before23 = after23;
    const Float4 volumeDifference = {static_cast<float>(d01[0]), static_cast<float>(d01[1]),
                                     static_cast<float>(d23[0]), static_cast<float>(d23[1])};
    const Float4 pressureValue = {static_cast<float>(p[0][i]), static_cast<float>(p[1][i]),
                                  static_cast<float>(p[2][i]), static_cast<float>(p[3][i])};
    return pressureValue * volumeDifference;
  };
  const auto end = static_cast<size_t>(last) + 1;
  // Without a high range both bounds equal `end`: the first loop takes every sample and the other
  // two do not run.
  const size_t highBegin = withHigh ? static_cast<size_t>(highFirst) : end;
  const size_t highEnd = withHigh ? static_cast<size_t>(highLast) + 1 : end;
  size_t i = 0;
  for (; i < highBegin; ++i) sum = product(i) + sum;
  for (; i < highEnd; ++i) {
    const Float4 x = product(i);
    sum = x + sum;
    highSum = x + highSum;
  }
  for (; i < end; ++i) sum = product(i) + sum;
  for (size_t l = 0; l < count; ++l) {
    whole[l] = sum[l];
    high[l] = highSum[l];
  }
}

}  // namespace

// Cylinders summed side by side in one task (each lane sums alone, so the grouping does not change the
// values).
constexpr size_t kMeanPressureLanes = 4;

// Checks up front what the tasks take for granted, since they read curves and table through raw
// pointers. A return of 0 leaves `prepared` false, so Finish does nothing and the stage falls back
// to Mitteldruck.
size_t PrepareMeanPressuresAhead(const std::vector<std::vector<double>>& curves, int32_t cylinders,
                                 MeanPressuresAhead& ahead) noexcept {
  // Cleared before any early return, so a reused object cannot offer the values of an earlier
  // cycle.
  ahead.ready = ahead.prepared = false;
  try {
    const VolumeTablesRecord& tables = VolumeTables();
    const BoundedArray<double>& volume = tables.VolumeHalfStep;
    if (cylinders <= 0 || static_cast<size_t>(cylinders) > curves.size() || volume.Rank() != 2) return 0;
    const auto count = static_cast<size_t>(cylinders);
    const size_t n = curves[0].size();
    // Mitteldruck over 0 .. n - 2: a valid range, every sample before the curve's last and inside the table.
    const auto last = static_cast<int32_t>(n) - 2;
    if (n < 3 || n > static_cast<size_t>(INT32_MAX)) return 0;
    // The step of sample `last` reads volume last + 1: a curve of 720 samples gives last 718 and
    // needs the table to reach index 719.
    if (volume.Lower(1) != 0 || last >= volume.Upper(1)) return 0;
    const bool fourStroke = FourStroke();
    const int32_t highFirst = tables.IndexHalfStart;
    const int32_t highLast = tables.IndexHalfEnd - 1;
    if (fourStroke && !(highFirst >= 0 && highLast > highFirst && highLast <= last)) return 0;
    for (size_t c = 0; c < count; ++c) {
      const auto cylinder = static_cast<int32_t>(c);
      // All curves must have the same length because the tasks sum every lane up to the one
      // `last`.
      if (curves[c].size() != n || cylinder < volume.Lower(0) || cylinder > volume.Upper(0)) return 0;
      // Finish divides by this displacement, so a zero is turned away here.
      if (!tables.DisplacementVolume.Has(cylinder) || tables.DisplacementVolume[cylinder] == 0.0F) return 0;
    }
    // Sized before the tasks start, so that they only write into existing entries and nothing is
    // reallocated under them.
    ahead.whole.resize(count);
    ahead.high.resize(count);
    ahead.last = last;
    ahead.fourStroke = fourStroke;
    ahead.highFirst = highFirst;
    ahead.highLast = highLast;
    ahead.prepared = true;
    // Rounded up: 6 cylinders give (6 + 3) / 4 = 2 tasks, the second with two lanes in use.
    return (count + kMeanPressureLanes - 1) / kMeanPressureLanes;
  } catch (...) {
    return 0;
  }
}

// Leaves plain sums in `whole` and `high`; they become pressures only in Finish. Tasks may run at
// the same time because each writes only the entries of its own group.
void MeanPressuresAheadTask(const std::vector<std::vector<double>>& curves, MeanPressuresAhead& ahead,
                            size_t task) noexcept {
  const BoundedArray<double>& volume = VolumeTables().VolumeHalfStep;
  const size_t first = task * kMeanPressureLanes;
  const size_t lanes = std::min(kMeanPressureLanes, ahead.whole.size() - first);
  // The vector version reads rows first .. first + 3 even when fewer lanes count. With 6 cylinders
  // in rows 0 .. 5, task 1 starts at 4, would need row 7 and takes the scalar version.
  if (static_cast<int64_t>(first) + 3 <= volume.Upper(0)) {
    SumFourSideBySide(curves, first, lanes, volume, ahead.last, ahead.fourStroke, ahead.highFirst, ahead.highLast,
                      ahead.whole.data() + first, ahead.high.data() + first);
  } else {
    SumLanes<kMeanPressureLanes>(curves, first, lanes, volume, ahead.last, ahead.fourStroke, ahead.highFirst,
                                 ahead.highLast, ahead.whole.data() + first, ahead.high.data() + first);
  }
}

void FinishMeanPressuresAhead(MeanPressuresAhead& ahead) noexcept {
  if (!ahead.prepared) return;
  // Cleared at once, so a second call cannot divide the same sums again.
  ahead.prepared = false;
  try {
    const VolumeTablesRecord& tables = VolumeTables();
    for (size_t c = 0; c < ahead.whole.size(); ++c) {
      const float displacement = tables.DisplacementVolume[static_cast<int32_t>(c)];
      ahead.whole[c] = ahead.whole[c] / displacement;
      // `whole` is divided first because an engine that is not four-stroke takes the finished
      // value as its high pressure too.
      ahead.high[c] = ahead.fourStroke ? ahead.high[c] / displacement : ahead.whole[c];
    }
    ahead.ready = true;
  } catch (...) {
    ahead.ready = false;
  }
}

void ComputeMeanPressuresAhead(const std::vector<std::vector<double>>& curves, int32_t cylinders,
                               MeanPressuresAhead& ahead) noexcept {
  const size_t tasks = PrepareMeanPressuresAhead(curves, cylinders, ahead);
  if (tasks == 0) return;
  try {
    RunSideBySide(tasks, [&](size_t group) { MeanPressuresAheadTask(curves, ahead, group); });
  } catch (...) {
    // RunSideBySide only wraps what cannot fail here; stay not ready if it ever does.
    ahead.prepared = false;
    return;
  }
  FinishMeanPressuresAhead(ahead);
}

void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder,
                       std::span<const double> pressure) {
  // A default MeanPressuresAhead is not ready, so both pressures are computed from `pressure`.
  MeanPressureStage(record, summary, cylinder, pressure, MeanPressuresAhead{});
}

void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder, std::span<const double> pressure,
                       const MeanPressuresAhead& ahead) {
  const VolumeTablesRecord& tables = VolumeTables();
  const bool fourStroke = FourStroke();
  const auto upper = static_cast<int32_t>(pressure.size()) - 1;
  const auto c = static_cast<size_t>(cylinder);
  const bool useAhead = ahead.ready && cylinder >= 0 && c < ahead.whole.size();
  // The range ends at upper - 1 because each step also needs the volume of the following sample.
  const float nmep = useAhead ? ahead.whole[c] : Mitteldruck(pressure, tables.VolumeHalfStep, 0, upper - 1, cylinder);
  float highPressure = nmep;
  if (useAhead) {
    highPressure = ahead.high[c];
  } else if (fourStroke) {
    highPressure =
        Mitteldruck(pressure, tables.VolumeHalfStep, tables.IndexHalfStart, tables.IndexHalfEnd - 1, cylinder);
  }
  const IndicatedResults r =
      CombineMeanPressures(nmep, highPressure, fourStroke, MessParameter().MisfireThreshold.NumberOr(0.0),
                           tables.DisplacementVolume[cylinder], record.Speed.NumberOr(0.0));

  // Checked before the first assignment, so a record without the array is left as it was.
  BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: Misfire holds no array");
  record.NMEP[cylinder] = r.nmep;
  record.IMEP[cylinder] = r.imep;
  record.PMEP[cylinder] = r.pmep;
  (*misfire)[cylinder] = Variant(r.misfire);
  summary.IndicatedWork[cylinder] = r.work;
  summary.IndicatedPower[cylinder] = r.power;
  summary.IndicatedTorque[cylinder] = r.torque;
}

void CylinderMeanPressureStatistics(const CycleRecord& record, CycleSummary& summary) {
  const auto cylinders = static_cast<size_t>(MotorData().CylinderCount);
  // The spans below are built from raw pointers and would not notice a short array. Longer arrays
  // are accepted, and only their first `cylinders` entries count.
  if (record.IMEP.size() < cylinders || record.PMEP.size() < cylinders || record.NMEP.size() < cylinders) {
    ThrowSubscriptOutOfRange();
  }
  const MeanAndSpread imep = MeanAndSpreadOfValid(std::span<const float>(record.IMEP.data(), cylinders));
  const MeanAndSpread pmep = MeanAndSpreadOfValid(std::span<const float>(record.PMEP.data(), cylinders));
  const MeanAndSpread nmep = MeanAndSpreadOfValid(std::span<const float>(record.NMEP.data(), cylinders));
  summary.IMEPMean = imep.mean;
  summary.PMEPMean = pmep.mean;
  summary.NMEPMean = nmep.mean;
  summary.IMEPStdDev = imep.spread;
  summary.PMEPStdDev = pmep.spread;
  summary.NMEPStdDev = nmep.spread;
}

}  // namespace ignova
