/*
 * Gives the time in fractional milliseconds, either from steady_clock or from a stored value that
 * only its callers move.
 */
#include "platform/norn/demo_clock.h"

#include <chrono>

namespace ignova {

double MonotonicDemoClock::NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double TestDemoClock::NowMs() {
  now_ += perReading_;
  return now_;
}

void TestDemoClock::Advance(double ms) {
  if (ms > 0.0) now_ += ms;
}

}  // namespace ignova
