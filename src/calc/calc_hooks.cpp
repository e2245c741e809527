/*
 * Keeps program-wide state in function-local statics, created on first use and shared by
 * reference.
 */
#include "calc/calc_hooks.h"

#include "calc/filters.h"

namespace ignova {

// Calling an empty std::function throws, so the menu hook starts as a do-nothing lambda.
CalcHooksRecord::CalcHooksRecord()
    : signalFilter([](std::span<const double> curve, int16_t order, std::vector<double>& out) {
        SmoothingLowPass(curve, order, out);
      }),
      enableAcquilonMenu([] {}) {}

CalcHooksRecord& CalcHooks() {
  static CalcHooksRecord hooks;
  return hooks;
}

bool& MaxRiseWarned() {
  static bool warned = false;
  return warned;
}

}  // namespace ignova
