/*
 * Connects the dialog's hooks to the real acquisition, rack, display and engine operations and
 * keeps the one shared set of them. The wrappers look up their target when called, not when the
 * hooks are built. Members the constructor does not list keep the do-nothing defaults from the
 * struct.
 */
#include "paramdialog/dialog_hooks.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/rack_setup.h"
#include "display/layout_registry.h"
#include "display/table_window.h"
#include "engine/messen.h"
#include "params/layout_records.h"
#include "params/save_data.h"

namespace ignova {
namespace {

void InitOpenTableWindows() {
  const auto count = static_cast<int32_t>(Layouts().size());
  for (int32_t i = 0; i < count; ++i) {
    // The cast gives null for a null pointer or a window of another kind, so those positions are
    // skipped.
    if (auto* table = dynamic_cast<TableWindow*>(FindLayout(i))) table->INITArrays();
  }
}

// The rack control shows its channel set-up with the name, unit and colour it is given; the control
// keeps the channel's scaling, so the settings it is handed are the channel's own.
void RackChannelSetup(int32_t channel, const std::string& name, const std::string& unit, int32_t colour) {
  rack::SetupScreen& screen = TolvSetupScreen();
  // Reading the channel first lets the write below hand back its remaining properties unchanged.
  ChannelSetupValues settings = screen.ReadChannel(channel);
  settings.name = name;
  settings.unit = unit;
  settings.colour = colour;
  screen.WriteChannel(channel, settings);
}

}  // namespace

ParamDialogHooks::ParamDialogHooks()
    : aqLinkActive([] { return frmAcquilon().AQLinkActive(); }),
      aqGetChannel([](int32_t channel, ChannelSetupValues& out) { return AQGetChannel(channel, out); }),
      aqSetChannelSetupScreen([](int32_t channel, const std::string& name, const std::string& unit, int32_t colour,
                                 ChannelSetupValues& out) {
        return AQSetChannelSetupScreen(channel, name, unit, colour, out);
      }),
      rackReadChannel([](int32_t channel) { return TolvSetupScreen().ReadChannel(channel); }),
      rackChannelSetup(RackChannelSetup),
      estimateMemory([](const MemoryEstimateInput& input) { return EstimateMemory(input); }),
      hideAllLayouts([] { HideAllLayouts(); }),
      showAllLayouts([] { ShowAllLayouts(); }),
      initTableWindows(InitOpenTableWindows),
      saveAutosave([] { SaveData(true, true, "", false); }),
      updateWindowRange([] { UpdateWindowRange(); }),
      posVolBerechnung([] { Messen().PosVolBerechnung(); }) {}

ParamDialogHooks& ParamDialogHook() {
  static ParamDialogHooks hooks;
  return hooks;
}

// Assigns into the existing object, so references from ParamDialogHook() stay valid, but every
// replaced member is lost, including acquisition operations the application installed.
void ResetParamDialogHooks() { ParamDialogHook() = ParamDialogHooks{}; }

}  // namespace ignova
