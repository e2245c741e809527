/*
 * Smooths a curve through SmoothingLowPass, after first throwing any failure armed by
 * InjectFailure; the mutex guards only that failure state.
 */
#include "platform/norn/norn_signal_filter.h"

#include "calc/filters.h"
#include "shell/errors.h"

namespace ignova {

void NornSignalFilter::Filter(std::span<const double> curve, int16_t order, std::vector<double>& out) {
  {
    // The calculations call the filter from several threads at once.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failures_ > 0) {
      --failures_;
      throw Error(failureNumber_, failureText_);
    }
  }
  // Runs outside the lock, so several threads can smooth at once; each needs its own output
  // vector.
  SmoothingLowPass(curve, order, out);
}

std::string NornSignalFilter::InfoText() const {
  return "Norn signal filter V1.00.000 (binomial, zero-phase)";
}

void NornSignalFilter::InjectFailure(int32_t number, std::string description, int32_t times) {
  const std::lock_guard<std::mutex> lock(mutex_);
  failureNumber_ = number;
  failureText_ = std::move(description);
  failures_ = times;
}

}  // namespace ignova
