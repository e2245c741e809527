#include "engine/block_average.h"

#include "calc/indicated_results.h"
#include "calc/result_sentinel.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/stopwatch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ignova {
namespace {

constexpr int kBlockAverageRow = 13;

size_t AverageIndex() {
  if (Cycles().empty()) ThrowSubscriptOutOfRange();
  return Cycles().size() - 1;
}

CycleRecord& Record(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= Cycles().size()) ThrowSubscriptOutOfRange();
  return Cycles()[static_cast<size_t>(index)];
}

// What the kernel computes per cycle and the calculations cannot compute again from the average's
// curves: the zero offsets and, with a window shorter than the engine cycle, the whole-cycle mean
// effective pressures (the curves hold the window only). Both are linear in a cycle's pressure curve, so
// the mean of the cycles' values is the value of their mean curve - but only over the same cycles: every
// record the mean curve holds is summed here, per cylinder beside the curves. A cycle whose value is
// invalid (-888) stays in the curve and leaves the average's value invalid, as a mean over fewer cycles
// would be the value of another curve than the one shown.
struct ValueSum {
  double sum = 0;
  bool invalid = false;  // a record held the invalid marker

  void Add(float value) {
    if (IsInvalidResult(value)) {
      invalid = true;
    } else {
      sum += value;
    }
  }
  float Mean(int32_t records) const {
    return invalid || records < 1 ? kInvalidResult : static_cast<float>(sum / records);
  }
};

struct KernelValueSums {
  std::vector<ValueSum> zeroOffset;
  std::vector<ValueSum> nmep;
  std::vector<ValueSum> imep;
  int32_t records = 0;
  bool whole = true;  // every record held every cylinder's values; otherwise the copy stays
};

KernelValueSums& Sums() {
  static KernelValueSums sums;
  return sums;
}

bool WholeCycleMeanPressures() { return VolumeTables().FullCycleMode && MessParameter().XmepOn; }

void AddValue(const BoundedArray<float>& values, size_t c, ValueSum& sum, bool& whole) {
  const auto i = static_cast<int32_t>(c);
  if (!values.Has(i)) {
    whole = false;
    return;
  }
  sum.Add(values[i]);
}

void AddKernelValues(const CycleRecord& source) {
  KernelValueSums& s = Sums();
  const bool pressures = WholeCycleMeanPressures();
  for (size_t c = 0; c < s.zeroOffset.size(); ++c) {
    AddValue(source.ZeroOffset, c, s.zeroOffset[c], s.whole);
    if (!pressures) continue;
    AddValue(source.NMEP, c, s.nmep[c], s.whole);
    AddValue(source.IMEP, c, s.imep[c], s.whole);
  }
  ++s.records;
}

void StartKernelValues(const CycleRecord& source) {
  KernelValueSums& s = Sums();
  const auto cylinders = static_cast<size_t>(std::max<int32_t>(0, MotorData().CylinderCount));
  s.zeroOffset.assign(cylinders, ValueSum{});
  s.nmep.assign(cylinders, ValueSum{});
  s.imep.assign(cylinders, ValueSum{});
  s.records = 0;
  s.whole = true;
  AddKernelValues(source);
}

// The average record's kernel values from the sums, its whole-cycle results as the kernel derives them
// from its mean effective pressures and its mean speed.
void StoreKernelValues(CycleRecord& average, CycleSummary& summary) {
  const KernelValueSums& s = Sums();
  if (s.records < 1 || !s.whole) return;
  const size_t cylinders = s.zeroOffset.size();
  for (size_t c = 0; c < cylinders; ++c) {
    average.ZeroOffset(static_cast<int32_t>(c)) = s.zeroOffset[c].Mean(s.records);
  }
  if (!WholeCycleMeanPressures()) return;
  BoundedArray<Variant>* misfire = average.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) return;
  const bool fourStroke = FourStrokeMeanPressures(MotorData().EngineType);
  const double threshold = MessParameter().MisfireThreshold.NumberOr(0.0);
  for (size_t c = 0; c < cylinders; ++c) {
    const auto cylinder = static_cast<int32_t>(c);
    if (!misfire->Has(cylinder) || !summary.IndicatedWork.Has(cylinder) || !summary.IndicatedPower.Has(cylinder) ||
        !summary.IndicatedTorque.Has(cylinder) || !VolumeTables().DisplacementVolume.Has(cylinder)) {
      continue;
    }
    const IndicatedResults r =
        CombineMeanPressures(s.nmep[c].Mean(s.records), s.imep[c].Mean(s.records), fourStroke, threshold,
                             VolumeTables().DisplacementVolume[cylinder], average.Speed.NumberOr(0.0));
    average.NMEP(cylinder) = r.nmep;
    average.IMEP(cylinder) = r.imep;
    average.PMEP(cylinder) = r.pmep;
    (*misfire)(cylinder) = Variant(r.misfire);
    summary.IndicatedWork(cylinder) = r.work;
    summary.IndicatedPower(cylinder) = r.power;
    summary.IndicatedTorque(cylinder) = r.torque;
  }
}

void ShowTime() {
  CalcTimer().Halt();
  SetPerformanceTime(kBlockAverageRow, CalcTimer().RunTime());
}

}  // namespace

void BlockAverageStart(int32_t from) {
  CalcTimer().Start();
  const size_t n = AverageIndex();
  const CycleRecord& source = Record(from);
  CycleRecord& average = Cycles()[n];
  StartKernelValues(source);
  if (&source == &average) return;
  Variant injectionStart = std::move(average.InjectionStart);
  Variant injectionEnd = std::move(average.InjectionEnd);
  const auto spare25 = average.Spare25;
  const auto spare30 = average.Spare30;
  Variant spare41 = std::move(average.Spare41);
  average = source;
  average.InjectionStart = std::move(injectionStart);
  average.InjectionEnd = std::move(injectionEnd);
  average.Spare25 = spare25;
  average.Spare30 = spare30;
  average.Spare41 = std::move(spare41);
  average.CycleNumber = static_cast<int32_t>(n);
  // The sum of the speeds is kept in double precision until the divide.
  average.Speed = Variant(source.Speed.NumberOr(0));

  std::vector<CycleSummary>& summaries = CycleSummaries();
  if (static_cast<size_t>(from) < summaries.size() && n < summaries.size()) {
    const CycleSummary& s = summaries[static_cast<size_t>(from)];
    CycleSummary& a = summaries[n];
    a.IndicatedWork = s.IndicatedWork;
    a.IndicatedPower = s.IndicatedPower;
    a.IndicatedTorque = s.IndicatedTorque;
    a.CombustionStart = s.CombustionStart;
    a.CombustionEnd = s.CombustionEnd;
  }
}

void BlockAverageAdd(int32_t record) {
  CalcTimer().Start();
  const CycleRecord& source = Record(record);
  CycleRecord& average = Cycles()[AverageIndex()];
  if (source.Curves.dims() != average.Curves.dims()) ThrowSubscriptOutOfRange();
  const std::vector<double>& add = source.Curves.values();
  std::vector<double>& sum = average.Curves.values();
  for (size_t k = 0; k < sum.size(); ++k) sum[k] += add[k];
  average.Speed = Variant(average.Speed.NumberOr(0) + source.Speed.NumberOr(0));
  AddKernelValues(source);
  ShowTime();
}

void BlockAverageDivide(int32_t count) {
  CalcTimer().Start();
  if (count < 1) throw Error(err::kDivisionByZero, "Division by zero");
  CycleRecord& average = Cycles()[AverageIndex()];
  const double factor = 1.0 / count;
  for (double& v : average.Curves.values()) v = v * factor + 0.0;
  average.Speed = Variant(static_cast<float>(average.Speed.NumberOr(0) / count));
  const size_t n = AverageIndex();
  if (n < CycleSummaries().size()) StoreKernelValues(average, CycleSummaries()[n]);
  ShowTime();
}

}  // namespace ignova
