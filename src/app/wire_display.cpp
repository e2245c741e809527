/*
 * Connects the display windows, the graph and colour dialogs and the export with the commands,
 * file code and start-up that use them.
 */
#include "app/wiring.h"

#include "display/install_display.h"
#include "display/display_hooks.h"
#include "display/ui/display_windows.h"
#include "export/export_confirm.h"
#include "export/ui/colors_dialog.h"
#include "export/ui/graph_settings_dialog.h"
#include "params/file_hooks.h"
#include "shell/main_commands.h"
#include "shell/startup.h"
#include "shell/ui/install_main_window.h"

namespace ignova::app {

void WireDisplay() {
  InstallDisplayHooks();
  DisplayHook().graphSettings = RunGraphSettings;
  MainCommands().showColors = [] { RunColors(-1, nullptr); };
  MainCommands().showExportSettings = [] { RunGraphSettings(-1, kSettingsExport, false, std::string()); };
  MainCommands().defineDefaultExport = [] { RunGraphSettings(-2, kSettingsExport, false, std::string()); };
  ExportOkHandler() = ConfirmExport;
  FileHooks().autoExport = RunAutoExport;
  StartupHooks& s = Startup();
  // The earlier callback runs first because it creates the main window, whose MDI area receives
  // the display windows.
  auto loadMainWindow = s.LoadMainWindow;
  s.LoadMainWindow = [loadMainWindow] {
    if (loadMainWindow) loadMainWindow();
    InstallDisplayWindows(MainMdiArea());
  };
}

// Called by main() after the event loop has ended and before the main window is released, because
// the display windows were installed into that window's area.
void ReleaseDisplay() { ReleaseDisplayWindows(); }

}  // namespace ignova::app
