// The signal filter of the Norn driver library: one operation, a curve smoothed at a given order.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace ignova {

class NornSignalFilter {
 public:
  // The curve smoothed by the driver's low-pass of `order` (SmoothingLowPass, calc/filters.h) into `out`
  // (resized; its capacity is reused): as many samples as the curve, sample i for sample i. A negative
  // order throws error 5.
  void Filter(std::span<const double> curve, int16_t order, std::vector<double>& out);

  // Version text shown by the About window.
  std::string InfoText() const;

  // Tests: the next `times` calls of Filter throw Error(number, description).
  void InjectFailure(int32_t number, std::string description, int32_t times = 1);

 private:
  std::mutex mutex_;
  int32_t failures_ = 0;
  int32_t failureNumber_ = 0;
  std::string failureText_;
};

}  // namespace ignova
