#include "app/wiring.h"

#include "display/install_display.h"
#include "display/ui/display_windows.h"
#include "shell/startup.h"
#include "shell/ui/install_main_window.h"

namespace ignova::app {

void WireDisplay() {
  InstallDisplayHooks();
  StartupHooks& s = Startup();
  auto loadMainWindow = s.LoadMainWindow;
  s.LoadMainWindow = [loadMainWindow] {
    if (loadMainWindow) loadMainWindow();
    InstallDisplayWindows(MainMdiArea());
  };
}

void ReleaseDisplay() { ReleaseDisplayWindows(); }

}  // namespace ignova::app
