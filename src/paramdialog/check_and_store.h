// OK of the parameter dialog: check the dialog, store it into the parameter records as a whole, and
// run the rebuilds the change asks for.
#pragma once

#include "paramdialog/clock_sensor_area.h"
#include "paramdialog/dialog_snapshot.h"
#include "paramdialog/store_environment.h"

#include <functional>

namespace ignova {

// The rebuilds after a store, and what they ask of the engine. The program's are ProgramStoreRebuilds.
struct StoreRebuilds {
  std::function<bool()> runActive;              // Messen().ScopeOn()
  std::function<void()> initStructures;         // InitStructures(false)
  std::function<void()> startMeasureAllLayouts;
  std::function<void()> setMenuState;           // SetMenuState(true, false)
  std::function<void()> posVolBerechnung;
  std::function<bool()> storedCyclesExist;      // the first record of the cycle buffer holds a cycle
  std::function<void()> reCalculateAll;         // Messen().ReCalculate(kRecalcFull, -1)
  std::function<bool()> updateKanaldaten;
  std::function<void()> initLayouts;            // InitLayouts(none, true, false, false)
};

StoreRebuilds ProgramStoreRebuilds();

struct OkResult {
  bool stored = false;
  int page = -1;               // the page to show after a refusal by the checks, -1 to stay
  int16_t fieldDegreesPerCycle = 720;
};

// CheckAndStoreParameter. A refusal shows one box listing every failure; a store that cannot be built
// goes to the error handler ("frmParameter SaveData"), Retry building again; OK while a run is active
// refuses a change that would rebuild the cycle buffer or shift the stored cycles. The records change
// only when the whole store was built. The snapshot's repaired scale factors stay in it either way.
// A change of what the calculations use (their switches and settings, the geometry) that keeps the
// buffer recalculates the stored cycles, as a shift of the post-trigger offset does; not while a run
// fills the buffer, whose next cycles are calculated with the new settings anyway.
OkResult CheckAndStoreParameter(ParamDialogSnapshot& dialog, const StoreEnvironment& env,
                                ClockSensorArea& sensorArea, const StoreRebuilds& rebuilds);

}  // namespace ignova
