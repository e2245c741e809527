/*
 * Smooths a curve by summing every window afresh instead of sliding a running sum, so rounding
 * errors do not carry over between samples.
 */
#include "calc/moving_average.h"

#include "shell/errors.h"

#include <string>

namespace ignova {

std::vector<double> MittelwertFilter(std::span<const double> data, int32_t n) {
  if (n < 0) throw Error(err::kInvalidProcedureCall, "Moving average of half width " + std::to_string(n));
  std::vector<double> result(data.begin(), data.end());
  const auto upper = static_cast<int64_t>(data.size()) - 1;
  const float w = 1.0F / static_cast<float>(2 * n + 1);
  // With 10 samples and n 2 this covers samples 2 .. 7.
  for (int64_t i = n; i <= upper - n; ++i) {
    float s = 0.0F;
    for (int64_t j = i - n; j <= i + n; ++j) s = s + static_cast<float>(data[static_cast<size_t>(j)]);
    result[static_cast<size_t>(i)] = static_cast<double>(w * s);
  }
  return result;
}

}  // namespace ignova
