// CTimer: a stopwatch on the monotonic clock, in milliseconds minus a calibrated overhead.
#pragma once

#include <cstdint>

namespace ignova {

class CTimer {
 public:
  CTimer();
  void Calibrieren();
  void Start();
  void Halt();
  // (StopCount - StartCount) in ms minus the overhead; negative when Halt has not followed Start.
  double RunTime() const;

  int64_t StartCount = 0;
  int64_t StopCount = 0;
  int64_t Frequency = 0;
  double Overhead = 0;
};

CTimer& CalcTimer();
CTimer& RunTimer();
CTimer& WaitTimer();

}  // namespace ignova
