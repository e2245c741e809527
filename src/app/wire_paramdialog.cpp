// Wiring of the parameter dialog: the Settings entries, File > New and the hardware settings open it; the
// result-kind table enables the acquisition software's Settings entry.
#include "app/wiring.h"

#include "calc/calc_hooks.h"
#include "paramdialog/ui/parameter_dialog.h"
#include "params/hooks.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"

namespace ignova::app {

void WireParamDialog() {
  MainCommands().showParameterDialog = [](int16_t page, bool cancelAllowed) {
    ShowParameterDialog(page, cancelAllowed);
  };
  ParamHooks().openParameterDialog = [](int16_t page, bool cancelAllowed) { ShowParameterDialog(page, cancelAllowed); };
  CalcHooks().enableAcquilonMenu = [] { Controls().SetMenuEnabled("m_Acquilon", true); };
}

}  // namespace ignova::app
