// Wiring of the parameter dialog: the Settings entries, File > New and the hardware settings open it; the
// result-kind table enables the acquisition software's Settings entry.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_setup.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "calc/calc_hooks.h"
#include "paramdialog/dialog_hooks.h"
#include "paramdialog/ui/parameter_dialog.h"
#include "params/hooks.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"

namespace ignova::app {

// Both openers lead to the same ShowParameterDialog with page and cancel permission passed on
// unchanged, so the dialog behaves alike whether a command or the parameter code asks for it.
void WireParamDialog() {
  MainCommands().showParameterDialog = [](int16_t page, bool cancelAllowed) {
    ShowParameterDialog(page, cancelAllowed);
  };
  ParamHooks().openParameterDialog = [](int16_t page, bool cancelAllowed) { ShowParameterDialog(page, cancelAllowed); };
  CalcHooks().enableAcquilonMenu = [] { Controls().SetMenuEnabled("m_Acquilon", true); };
  ParamDialogHooks& h = ParamDialogHook();
  h.aqDaqTypeCheckOk = [](bool showMessage) { return AQDaqTypeCheckOk(showMessage); };
  // CheckMeasure comes first and Stop second, on the application object fetched beforehand.
  // Without such an object both steps are skipped.
  h.aqReset = [] {
    if (acquilon::Application* app = frmAcquilon().Application()) {
      frmAcquilon().CheckMeasure();
      app->Stop();
    }
  };
  h.aqChangeADType = [](int16_t code, int16_t channels, bool flag) { AQChangeADType(code, channels, flag); };
  h.aqSaveSetup = [](const std::string& file) { AQSaveSetup(file); };
  // Saving and reloading use the rack screen that start-up applies and a new parameter set clears,
  // so the dialog works on the same rack set-up.
  h.rackSaveSetup = [] { TolvSetupScreen().SaveSetup(); };
  h.rackReloadSetup = [] { TolvSetupScreen().LoadSetup(); };
}

}  // namespace ignova::app
