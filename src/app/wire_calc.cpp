/*
 * Connects the result calculations with the start-up, the engine's signal filter and the display
 * windows. The filter is looked up at each call, so the calculations hold no reference to the
 * engine.
 */
#include "app/wiring.h"

#include "calc/calc_hooks.h"
#include "calc/result_kinds.h"
#include "calc/result_values.h"
#include "display/display_hooks.h"
#include "engine/messen.h"
#include "shell/startup.h"

namespace ignova::app {

void WireCalc() {
  Startup().InitResultKindTable = [](bool debugMode) { InitResultKindTable(debugMode ? 1 : 0); };
  CalcHooks().signalFilter = [](std::span<const double> curve, int16_t order, std::vector<double>& out) {
    Messen().SignalFilter().Filter(curve, order, out);
  };
  // The display's 16-bit kind is widened to a double, which holds each such value exactly.
  DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
    return GetResultValue(static_cast<double>(kind), channel, cycle);
  };
  DisplayHook().getResultUnit = [](int16_t kind) { return GetResultUnit(kind); };
}

}  // namespace ignova::app
