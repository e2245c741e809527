/*
 * Fills the callbacks with working defaults, because calling an empty std::function throws
 * std::bad_function_call; callers can therefore go through ParamHooks() without testing a member
 * first.
 */
#include "params/hooks.h"

#include "shell/program.h"

namespace ignova {

// The folder lambdas read ProgramFolder at each call, not here, so they follow a folder set after
// construction.
ParamsHooks::ParamsHooks()
    : defaultColors([] { return std::vector<int32_t>(65, 0); }),
      resetLayouts([] {}),
      saveLayoutSetting([] {}),
      unloadLayouts([] {}),
      updateKanaldaten([] {}),
      initLayouts([](bool, bool, bool) {}),
      closeCursorInfo([] {}),
      rePlotData([](int32_t) {}),
      averageViewOn([] { return false; }),
      addMessage([](const std::string&, bool) {}),
      openParameterDialog([](int16_t, bool) {}),
      acquisitionLinkActive([] { return false; }),
      startNewRackConfiguration([] {}),
      bindAnalysisControls([] {}),
      dataPath([] { return Program().ProgramFolder / "Data"; }),
      exportPath([] { return Program().ProgramFolder / "Data" / "Export"; }),
      setupPath([] { return Program().ProgramFolder / "Setups"; }),
      showZEL([] { return false; }) {}

// Built on the first call; the returned reference lets a subsystem replace members for all later
// callers.
ParamsHooks& ParamHooks() {
  static ParamsHooks hooks;
  return hooks;
}

}  // namespace ignova
