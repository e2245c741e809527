/*
 * Checks how injection start and end are found as crossings of a limit, first on bare signals,
 * then as crank angles in a cycle record. The first test hands short curves to FindInjection and
 * compares sample indices. The second stores a synthetic cycle, runs InjectionStage for each
 * injection stage and reads the record's start and end tables.
 */
#include "calc/injection.h"

#include "calc_test_support.h"

namespace ignova::test {
namespace {

TEST(FindInjectionTest, Crossings) {
  const struct {
    const char* name;
    std::vector<double> signal;
    double limit;
    bool startFound;
    int32_t start;
    bool endFound;
    int32_t end;
  } cases[] = {
      {"never crosses", {0, 1, 1, 0}, 2, false, 0, false, 0},
      {"rises and falls", {0, 0, 3, 4, 3, 0, 0}, 2, true, 2, true, 5},
      {"rises without return", {0, 3, 3}, 2, true, 1, false, 0},
      {"starts above: falls, then rises", {3, 3, 1, 1, 4, 1}, 2, true, 2, true, 4},
      {"first sample equal to the limit starts below", {2, 2, 3, 1}, 2, true, 2, true, 3},
      {"equal samples cross in neither direction", {0, 2, 2, 3, 2, 1}, 2, true, 3, true, 5},
      {"empty", {}, 2, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InjectionTiming t = FindInjection(c.signal, c.limit);
    EXPECT_EQ(t.startFound, c.startFound);
    EXPECT_EQ(t.endFound, c.endFound);
    // An index is compared only if its crossing is expected, so the zeros in the table's not-found
    // rows are mere fillers.
    if (c.startFound) {
      EXPECT_EQ(t.startIndex, c.start);
    }
    if (c.endFound) {
      EXPECT_EQ(t.endIndex, c.end);
    }
  }
}

class InjectionTest : public CalcTest {};

TEST_F(InjectionTest, AnglesOrTheWindowStart) {
  EngineConfig config;
  config.cylinders = 1;
  config.additional = 2;
  config.windowStart = -30;
  config.windowEnd = 90;
  ConfigureEngine(config);
  BerechnungsParameter().SoiLimit[0] = 1.0F;
  BerechnungsParameter().SoiLimit[1] = 1.0F;
  // Samples lie one degree apart from -30 °CA, so index 12 is -18 °CA and index 50 is 20 °CA.
  StoreCycle(0, 2000, [](int32_t ch, int32_t i) {
    if (ch == 1) return (i >= 12 && i < 20) ? 5.0 : 0.0;  // needle lift from -18 to -10 °CA
    if (ch == 2) return i >= 50 ? 5.0 : 0.0;               // opens at 20 °CA and stays open
    return 10.0;
  });
  CycleRecord& rec = Cycles()[0];
  InjectionStage(rec, 0);
  InjectionStage(rec, 1);
  const BoundedArray<Variant>& start = *rec.InjectionStart.ArrayIf<Variant>();
  const BoundedArray<Variant>& end = *rec.InjectionEnd.ArrayIf<Variant>();
  EXPECT_EQ(start[0], Variant(-18.0));
  EXPECT_EQ(end[0], Variant(-10.0));
  EXPECT_EQ(start[1], Variant(20.0));
  // Without a closing crossing the end holds the window start, as an int16_t.
  EXPECT_EQ(end[1], Variant(int16_t{-30}));
  EXPECT_THROW(InjectionStage(rec, 3), Error);  // beyond the injection table
}

}  // namespace
}  // namespace ignova::test
