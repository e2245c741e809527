#include "platform/norn/norn_signal_filter.h"

#include <gtest/gtest.h>

#include "calc/filters.h"
#include "shell/errors.h"

namespace ignova {
namespace {

TEST(NornSignalFilterTest, FiltersWithTheDriversLowPassAndFailsOnDemand) {
  NornSignalFilter filter;
  const std::vector<double> curve = {1, 4, 2, 8, 5, 7, 3};
  EXPECT_EQ(filter.Filter(curve, 3), SmoothingLowPass(curve, 3));
  EXPECT_EQ(filter.Filter(curve, 0), curve);
  EXPECT_THROW(filter.Filter(curve, -1), Error);
  EXPECT_FALSE(filter.InfoText().empty());

  filter.InjectFailure(err::kSubscriptOutOfRange, "Subscript out of range");
  try {
    filter.Filter(curve, 2);
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
  EXPECT_EQ(filter.Filter(curve, 2).size(), curve.size());
}

}  // namespace
}  // namespace ignova
