/*
 * Compares the filter with SmoothingLowPass and checks its refusal of bad input and its one-time
 * injected failure.
 */
#include "platform/norn/norn_signal_filter.h"

#include <gtest/gtest.h>

#include "calc/filters.h"
#include "shell/errors.h"

namespace ignova {
namespace {

TEST(NornSignalFilterTest, FiltersWithTheDriversLowPassAndFailsOnDemand) {
  NornSignalFilter filter;
  const std::vector<double> curve = {1, 4, 2, 8, 5, 7, 3};
  std::vector<double> out(20, -1.0);  // a longer buffer of an earlier call: resized, not appended to
  filter.Filter(curve, 3, out);
  EXPECT_EQ(out, SmoothingLowPass(curve, 3));
  // Zero hands the curve back unchanged, while minus one is refused with an Error.
  filter.Filter(curve, 0, out);
  EXPECT_EQ(out, curve);
  EXPECT_THROW(filter.Filter(curve, -1, out), Error);
  EXPECT_FALSE(filter.InfoText().empty());

  // The failure is used up by the next call: the same Filter call throws once and then succeeds.
  filter.InjectFailure(err::kSubscriptOutOfRange, "Subscript out of range");
  try {
    filter.Filter(curve, 2, out);
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
  filter.Filter(curve, 2, out);
  EXPECT_EQ(out.size(), curve.size());
}

}  // namespace
}  // namespace ignova
