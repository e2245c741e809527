/*
 * Gives the start-up its main window, messages, caption and toolbar. LoadMainWindow is assigned
 * outright here, so this must run before the acquisition and display wiring, which wrap it.
 */
#include "app/wiring.h"

#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/startup.h"
#include "shell/ui/install_main_window.h"

namespace ignova::app {

void WireMainWindow() {
  StartupHooks& hooks = Startup();
  hooks.LoadMainWindow = [] { InstallMainWindow(); };
  hooks.InitMessages = [] { frmMessagesInit(); };
  hooks.AddMessage = [](const std::string& text, bool show) { AddMessage(text, show); };
  hooks.ShowMainWindow = [] { Controls().ShowMainWindow(); };
  hooks.EnableToolbar = [] { Controls().SetToolbarEnabled(true); };
  hooks.UpdateMainCaption = [](const std::string& text) { UpdateMainCaption(text); };
  hooks.SetStartupToolbarButtons = [](bool showZel, bool showDebug) {
    MainControls& c = Controls();
    // The two project buttons are shown and enabled together, whereas the debug button below only
    // changes its visibility.
    for (const char* key : {"ZEL_SetProject", "ZEL_Compare"}) {
      c.SetButtonVisible(key, showZel);
      c.SetButtonEnabled(key, showZel);
    }
    c.SetButtonVisible("VARNOKS", showDebug);
  };
}

}  // namespace ignova::app
