/*
 * Checks the centred moving average: samples without a full set of neighbours keep their value,
 * and results pass through single precision.
 */
#include "calc/moving_average.h"

#include "shell/errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace ignova::test {
namespace {

TEST(MovingAverageTest, Examples) {
  // Half width 1 averages three samples: (1 + 5 + 3) / 3 = 3 and (5 + 3 + 10) / 3 = 6.
  const struct {
    std::vector<double> data;
    int32_t halfWidth;
    std::vector<double> expected;
  } cases[] = {
      {{1, 2, 3, 4}, 1, {1, 2, 3, 4}},
      {{1, 5, 3, 10}, 1, {1, 3, 6, 10}},
      {{1, 2, 3, 4}, 2, {1, 2, 3, 4}},          // shorter than the kernel: unchanged
      {{1, 2, 3, 4, 10}, 2, {1, 2, 4, 4, 10}},  // only the middle sample has both neighbours
      {{}, 1, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MittelwertFilter(c.data, c.halfWidth), c.expected);
}

TEST(MovingAverageTest, SinglePrecision) {
  const std::vector<double> data = {0.1, 1.0 / 3.0};
  // Half width 0 averages nothing, which leaves the rounding to float as the only change.
  const std::vector<double> out = MittelwertFilter(data, 0);
  EXPECT_EQ(out[0], static_cast<double>(0.1F));
  EXPECT_EQ(out[1], static_cast<double>(1.0F / 3.0F));
  EXPECT_THROW(MittelwertFilter(data, -1), Error);
}

}  // namespace
}  // namespace ignova::test
