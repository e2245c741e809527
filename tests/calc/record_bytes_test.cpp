/*
 * Checks the estimate of the memory that cycle records take, computed from their shape alone. Each
 * case varies one part of a base shape, so a wrong term shows up by name.
 */
#include "calc/record_bytes.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

TEST(EstimateRecordBytes, CountsEachTableOfTheRecords) {
  struct Case {
    const char* name;
    RecordShape shape;
    int64_t bytes;
  };
  // With 4 cylinders and 120 points there are 480 cylinder points: knock adds 16 × 480 = 7680
  // bytes, the derivative 8 × 480 = 3840. A second record adds 6264 bytes, not another 14936,
  // because the remaining tables count once.
  const Case cases[] = {
      {"4 cylinders, 120 points, no stages", {1, 4, 4, 5, 120, false, false, false}, 14936},
      {"... with knock, derivative and heat release", {1, 4, 4, 5, 120, true, true, true}, 34184},
      {"knock alone adds 16 bytes per cylinder point", {1, 4, 4, 5, 120, true, false, false}, 14936 + 7680},
      {"derivative alone adds 8 bytes per cylinder point", {1, 4, 4, 5, 120, false, true, false}, 14936 + 3840},
      {"heat release adds 16 per cylinder point and 48", {1, 4, 4, 5, 120, false, false, true}, 14936 + 7728},
      {"the channel count without the extra one is not used", {1, 4, 99, 5, 120, false, false, false}, 14936},
      {"two records: the per-record parts twice, the tables once",
       {2, 4, 4, 5, 120, false, false, false}, 14936 + 4840 + 672 + 752},
      {"an empty shape still has the record's fixed part", {1, 0, 0, 0, 0, false, false, false}, 752},
      {"a large buffer beyond 32 bits", {40000, 24, 24, 33, 1440, true, true, true}, 70706804672},
  };
  for (const auto& c : cases) EXPECT_EQ(EstimateRecordBytes(c.shape), c.bytes) << c.name;
}

}  // namespace
}  // namespace ignova
