// The time base of the demo source: the monotonic clock in the program, a clock moved by hand in tests, so
// that cycles arrive exactly when a test says and engine tests are deterministic.
#pragma once

namespace ignova {

class DemoClock {
 public:
  virtual ~DemoClock() = default;
  // Milliseconds since an arbitrary start; never decreasing.
  virtual double NowMs() = 0;
};

class MonotonicDemoClock : public DemoClock {
 public:
  double NowMs() override;
};

class TestDemoClock : public DemoClock {
 public:
  explicit TestDemoClock(double startMs = 0.0) : now_(startMs) {}
  double NowMs() override;
  // Moves the time on; negative steps are ignored.
  void Advance(double ms);
  // Every reading of the time first moves it on by `ms`, so a caller that polls in a loop until a cycle
  // arrives (the TDC detection does) gets one without anybody advancing the clock. 0 switches it off.
  void SetAdvancePerReading(double ms) { perReading_ = ms > 0.0 ? ms : 0.0; }

 private:
  double now_;
  double perReading_ = 0.0;
};

}  // namespace ignova
