/*
 * Measures elapsed time as the difference of two stored monotonic counts, less the cost of reading
 * the clock, with three timers shared program-wide.
 */
#include "shell/stopwatch.h"

#include <chrono>

namespace ignova {
namespace {
int64_t Counter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

CTimer::CTimer() : Frequency(1'000'000'000) {}

void CTimer::Calibrieren() {
  // Overwrites both counts, so calibrate before Start, not during a measurement.
  StartCount = Counter();
  StopCount = Counter();
  Overhead = static_cast<double>(StopCount - StartCount) / static_cast<double>(Frequency) * 1000.0;
}

void CTimer::Start() { StartCount = Counter(); }
void CTimer::Halt() { StopCount = Counter(); }

double CTimer::RunTime() const {
  // 2,500,000 counts give 2.5 ms before the overhead is taken off.
  return static_cast<double>(StopCount - StartCount) / static_cast<double>(Frequency) * 1000.0 - Overhead;
}

CTimer& CalcTimer() {
  static CTimer t;
  return t;
}
CTimer& RunTimer() {
  static CTimer t;
  return t;
}
CTimer& WaitTimer() {
  static CTimer t;
  return t;
}

}  // namespace ignova
