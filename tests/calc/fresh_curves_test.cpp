// The calculation takes the curves a kernel offers only where they are exactly what reading the record's
// Curves would give: then its results are those of the offered curves, otherwise those of the table.
#include "calc/berechnungen.h"
#include "calc/fresh_curves.h"
#include "calc_test_support.h"

#include <cmath>
#include <functional>
#include <vector>

namespace ignova::test {
namespace {

// Everything a calculation writes; the curves it reads are left out.
struct Calculated {
  std::vector<CycleRecord> cycles;
  std::vector<CycleSummary> summaries;
  BoundedArray<ResultSlot> slots;
  bool operator==(const Calculated&) const = default;
};

Calculated WhatWasCalculated() {
  Calculated out{Cycles(), CycleSummaries(), ResultSlots()};
  for (CycleRecord& record : out.cycles) record.Curves = BoundedArray<double>();
  return out;
}

// Cycle `variant`: fired cylinders whose burn starts later with each variant, and an injector needle
// on the additional channels open for a span that grows with it.
double ChannelValue(int variant, int32_t ch, int32_t i) {
  const double a = AngleAt(i);
  if (ch >= MotorData().CylinderCount) return (a > -20 - variant && a < -12 + 3 * variant) ? 3.0 : 0.0;
  const double start = -10.0 + 4.0 * variant + ch;
  const double burned = a > start ? 1 - std::exp(-6.9 * std::pow((a - start) / 55, 3)) : 0.0;
  return MotoredPressure(ch, i) * (1 + 2.5 * burned) + 0.01 * std::sin(1.3 * i + variant);
}

constexpr int32_t kRecord = 1;
constexpr int kInTable = 0;
constexpr int kOffered = 1;

class FreshCurvesTest : public CalcTest {
 protected:
  // 3 cylinders and 2 additional channels over the whole cycle at 1 °CA, every stage on; record 1 holds
  // cycle `variant` and the statistics start anew.
  static void Configure(int variant) {
    EngineConfig config;
    config.cylinders = 3;
    config.additional = 2;
    config.scopeBuffer = 4;
    ConfigureEngine(config);
    EveryStageOn(config.additional);
    ResetResultStatistics();
    StoreCycle(kRecord, 2000, [variant](int32_t ch, int32_t i) { return ChannelValue(variant, ch, i); });
  }

  // What a plain calculation of cycle `variant` gives.
  static Calculated ReadFromTheTable(int variant) {
    Configure(variant);
    Berechnungen(kRecord);
    return WhatWasCalculated();
  }

  // The curves of cycle `variant`, one row per channel plus `extraRows`, as long as Curves' rows.
  static std::vector<std::vector<double>> CurvesOf(int variant, int32_t extraRows = 0) {
    const BoundedArray<double>& table = Cycles()[kRecord].Curves;
    const int32_t channels = MotorData().CylinderCount + MotorData().AdditionalChannels + extraRows;
    std::vector<std::vector<double>> rows(static_cast<size_t>(channels));
    for (int32_t ch = 0; ch < channels; ++ch) {
      for (int32_t i = 0; i < table.Count(1); ++i) rows[static_cast<size_t>(ch)].push_back(ChannelValue(variant, ch, i));
    }
    return rows;
  }
};

// How an offer is spoiled: its table, its rows (pointers into `curves`) or the curves themselves.
struct OfferCase {
  const char* name;
  std::function<void(FreshCurves&, std::vector<std::vector<double>*>&, std::vector<std::vector<double>>&)> spoil;
  bool taken;
};

TEST_F(FreshCurvesTest, AnOfferIsTakenOnlyWhenItFitsTheRecordsTable) {
  using Rows = std::vector<std::vector<double>*>;
  using Curves = std::vector<std::vector<double>>;
  const OfferCase cases[] = {
      {"one row per channel, each as long as the table's", [](FreshCurves&, Rows&, Curves&) {}, true},
      {"no table", [](FreshCurves& f, Rows&, Curves&) { f.table = nullptr; }, false},
      {"another record's table", [](FreshCurves& f, Rows&, Curves&) { f.table = &Cycles()[0].Curves; }, false},
      {"one row fewer than channels", [](FreshCurves&, Rows& rows, Curves&) { rows.pop_back(); }, false},
      {"the table's extra row as well", [](FreshCurves&, Rows& rows, Curves& curves) { rows.push_back(&curves.back()); },
       false},
      {"a row one sample short", [](FreshCurves&, Rows&, Curves& curves) { curves[2].pop_back(); }, false},
      {"a row one sample long", [](FreshCurves&, Rows&, Curves& curves) { curves[0].push_back(1.0); }, false},
      {"an additional channel's row one sample short",
       [](FreshCurves&, Rows&, Curves& curves) { curves[4].pop_back(); }, false},
  };
  const Calculated fromTable = ReadFromTheTable(kInTable);
  const Calculated fromOffer = ReadFromTheTable(kOffered);
  ASSERT_FALSE(fromTable == fromOffer) << "the two cycles must give different results";
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(kInTable);
    Curves curves = CurvesOf(kOffered, 1);  // the last one stands for the table's extra row
    Rows rows;
    for (size_t ch = 0; ch + 1 < curves.size(); ++ch) rows.push_back(&curves[ch]);
    FreshCurves fresh{&Cycles()[kRecord].Curves, {}};
    c.spoil(fresh, rows, curves);
    fresh.rows = rows;
    Berechnungen(kRecord, fresh);
    EXPECT_TRUE(WhatWasCalculated() == (c.taken ? fromOffer : fromTable));
  }
}

}  // namespace
}  // namespace ignova::test
