// What the calculations need of the subsystems above them, and the engine's flags they keep.
//
// The calculations sit below the engine and the windows, so they reach them through these members.
// Each does its neutral work until the owner fills it in at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ignova {

struct CalcHooksRecord {
  // The measurement driver's signal filter (the engine's SignalFilter): the curve smoothed at `order`
  // into `out` (resized to the curve's length, its capacity reused: the stages call it every cycle), one
  // value per sample, sample i for sample i. Until the engine installs its filter object the same kernel
  // is used directly (SmoothingLowPass, calc/filters.h).
  std::function<void(std::span<const double> curve, int16_t order, std::vector<double>& out)> signalFilter;
  // The filter may be called from the calculation's worker threads, for several cylinders at once. A
  // filter with state of its own sets this false: the cylinders are then computed one after the other
  // on the calling thread.
  bool signalFilterOnWorkers = true;
  // Enables the main window's menu entry "m_Acquilon" (the result-kind table is rebuilt at start-up).
  std::function<void()> enableAcquilonMenu;

  CalcHooksRecord();
};

CalcHooksRecord& CalcHooks();

// The engine's MaxRiseWarned: the message that the sample rate is too low for the maximum pressure rise
// has been shown in this run. The run start clears it.
bool& MaxRiseWarned();

}  // namespace ignova
