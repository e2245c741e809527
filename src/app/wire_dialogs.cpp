// Wiring of the shell's About window and options dialog: the hardware description they show, and the
// commands of the Help and Extras menus.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/sensor_table.h"
#include "engine/messen.h"
#include "engine/run_hooks.h"
#include "platform/norn/norn_driver.h"
#include "platform/norn/norn_signal_filter.h"
#include "params/ui/compare_dialog.h"
#include "params/ui/project_dialog.h"
#include "shell/dialog_hooks.h"
#include "shell/main_commands.h"
#include "shell/startup.h"
#include "shell/ui/about_window.h"
#include "shell/ui/options_dialog.h"

namespace ignova::app {
namespace {

HardwareDescription DetectedHardware() { return RunHook().hardware ? RunHook().hardware() : HardwareDescription{}; }

// Until the hardware detection reports board name, board count and the rack control's version, the
// About window shows the demo board: "Demo", one board, no rack version.
AboutHardware HardwareForAbout() {
  const HardwareDescription hw = DetectedHardware();
  AboutHardware about;
  about.adType = hw.adType;
  about.hardwareChannels = hw.channels;
  about.maxSampleRate = hw.maxSampleRate;
  about.nimxFullRate = hw.nimxFullRate;
  if (MessenExists()) {
    about.driverInfoText1 = Messen().Driver().InfoText1();
    about.driverInfoText2 = Messen().Driver().InfoText2();
    about.filterInfoText = Messen().SignalFilter().InfoText();
  }
  about.acquilonVersion = frmAcquilon().AQGetVersionString();
  about.tachyxWords = SensorTable().TachyxWords;
  return about;
}

}  // namespace

void WireDialogs() {
  DialogHooks& d = DialogHook();
  d.aboutHardware = HardwareForAbout;
  d.boardChannelLimit = [] { return DetectedHardware().boardChannelLimit; };

  StartupHooks& s = Startup();
  s.PrepareAbout = [] { ShowAbout(true); };
  s.HideSplash = [] { HideSplash(); };

  MainCommandHooks& c = MainCommands();
  c.showAbout = [] { ShowAbout(false); };
  c.showOptions = [] { frmOptionen_Init(); };
  c.showProject = [] { frmZEL_Project_Init(); };
  c.showCompare = [] { frmZEL_Compare_Init(); };
}

}  // namespace ignova::app
