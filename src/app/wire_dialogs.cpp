// Wiring of the shell's About window and options dialog: the hardware description they show, and the
// commands of the Help and Extras menus.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "acquisition/sensor_table.h"
#include "engine/run_hooks.h"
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

// What the hardware detection found, the driver's and filter's version texts it read, and the rack
// control's description.
AboutHardware HardwareForAbout() {
  const HardwareDescription hw = DetectedHardware();
  const HardwareState& found = Hardware();
  AboutHardware about;
  about.adType = hw.adType;
  about.boardName = found.BoardName;
  about.boardCount = found.BoardCount;
  about.hardwareChannels = hw.channels;
  about.maxSampleRate = hw.maxSampleRate;
  about.nimxFullRate = hw.nimxFullRate;
  about.driverInfoText1 = found.DriverInfoText1;
  about.driverInfoText2 = found.DriverInfoText2;
  about.filterInfoText = found.FilterInfoText;
  about.rackVersion = TolvSetupScreen().Description();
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
