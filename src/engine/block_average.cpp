#include "engine/block_average.h"

#include "params/cycle_records.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/stopwatch.h"

#include <cstddef>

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
  ShowTime();
}

void BlockAverageDivide(int32_t count) {
  CalcTimer().Start();
  if (count < 1) throw Error(err::kDivisionByZero, "Division by zero");
  CycleRecord& average = Cycles()[AverageIndex()];
  const double factor = 1.0 / count;
  for (double& v : average.Curves.values()) v = v * factor + 0.0;
  average.Speed = Variant(static_cast<float>(average.Speed.NumberOr(0) / count));
  ShowTime();
}

}  // namespace ignova
