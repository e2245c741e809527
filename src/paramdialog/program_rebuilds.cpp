// The program's side of the parameter dialog's store: its environment and its rebuilds.
#include "display/channel_captions.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "paramdialog/check_and_store.h"
#include "paramdialog/store_environment.h"
#include "params/cycle_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/menu_state.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/shell_hooks.h"

namespace ignova {

// The values are copied at the moment of the call, so a later change of the settings does not
// reach an environment taken earlier. All four fields are assigned, so none of the struct's
// defaults remains.
StoreEnvironment ProgramStoreEnvironment() {
  StoreEnvironment env;
  env.hardwareChannels = ShellHook().hardwareChannels();
  env.tachyxActive = Program().TachyxActive;
  env.adType = Settings().ADType;
  env.showZEL = Settings().ShowZEL;
  return env;
}

// The callbacks capture nothing and ask the program only when they are called, so their answers
// follow its state at that time.
StoreRebuilds ProgramStoreRebuilds() {
  StoreRebuilds r;
  r.runActive = [] { return Messen().ScopeOn(); };
  r.initStructures = [] { InitStructures(false); };
  r.startMeasureAllLayouts = [] { StartMeasureAllLayouts(); };
  r.setMenuState = [] { SetMenuState(true, false); };
  r.posVolBerechnung = [] { PosVolBerechnung(); };
  // The test for an empty list must come first, as there is no element 0 to read then. A first
  // record with a SampleStep of 0 also counts as no stored cycles.
  r.storedCyclesExist = [] { return !Cycles().empty() && Cycles()[0].SampleStep >= 1; };
  r.reCalculateAll = [] { Messen().ReCalculate(kRecalcFull, -1); };
  r.updateKanaldaten = [] { return UpdateKanaldaten(); };
  r.initLayouts = [] { InitLayouts(std::nullopt, true, false, false); };
  return r;
}

}  // namespace ignova
