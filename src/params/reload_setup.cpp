#include "params/reload_setup.h"

#include "params/cycle_records.h"
#include "params/file_records.h"
#include "params/load_data.h"
#include "shell/menu_state.h"
#include "shell/program.h"
#include "shell/status_bar.h"

namespace ignova {

void ReloadCurrentSetup() {
  ProgramValues& program = Program();
  // The layouts of the autosave file were stored for this main window: no rescaling meanwhile.
  program.SuppressLayoutScaling = true;
  LoadData(LoadRequest{.isSetup = true, .isAutosave = true, .restoreSetup = false, .rebuildDisplays = true});
  program.WindowEndInclusive = 1;
  CyclesRecorded() = 0;
  SetMenuState(true, false);
  LoadedFileHeader() = CurrentFileHeader();
  try {
    UpdateStatusBar();
  } catch (...) {
    // A status bar without a cycle record to read stays as it was.
  }
  program.SuppressLayoutScaling = false;
}

}  // namespace ignova
