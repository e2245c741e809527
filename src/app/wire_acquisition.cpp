/*
 * Fills the callback tables through which the acquisition code, the start-up, the main commands
 * and the parameter files reach one another. Nothing is called while wiring; each callback looks
 * up its window, record or link when it runs, so those objects may be created later. Callbacks
 * that need the main window do nothing, return 0 or pass on a null pointer as long as there is
 * none. The start-up part extends a callback assigned earlier, so the main window has to be wired
 * first.
 */
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_entries.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/acquilon_window.h"
#include "acquisition/acquisition_channels.h"
#include "acquisition/acquisition_setup.h"
#include "acquisition/com_port_settings.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/hardware_settings.h"
#include "acquisition/rack_setup.h"
#include "acquisition/sensor_table.h"
#include "acquisition/sensors_ini.h"
#include "acquisition/tachyx_status.h"
#include "acquisition/ui/acquilon_window_widget.h"
#include "acquisition/ui/clock_module_dialogs.h"
#include "acquisition/ui/hardware_windows.h"
#include "display/layout_registry.h"
#include "engine/messen.h"
#include "params/file_hooks.h"
#include "params/hooks.h"
#include "shell/shell_hooks.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/startup.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

#include <QLabel>
#include <QMdiArea>

#include <algorithm>

namespace ignova::app {
namespace {

constexpr int kSensorPanel = 4;

void WireAcquisitionHooks() {
  AcquisitionHooks& h = AcqHooks();
  h.AQEnabled = [] { return Settings().AQEnabled; };
  h.DebugMode = [] { return Settings().DebugMode; };
  h.TXDebug = [] { return Settings().TXDebug; };
  h.ADType = [] { return Settings().ADType; };
  h.AddMessage = [](const std::string& text, bool show) { AddMessage(text, show); };
  h.StartEnabled = [] { return StartEnabled(); };
  h.ShowMenuEntry = [](const std::string& name, bool visible) { Controls().SetMenuVisible(name, visible); };
  h.EnableMainToolbar = [](bool enabled) { Controls().SetToolbarEnabled(enabled); };
  h.EnableMainMenus = [](bool enabled) {
    for (const char* menu : {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"}) {
      Controls().SetMenuEnabled(menu, enabled);
    }
  };
  // The configuration screen takes the display windows' place and is centred over the main window's
  // client area, which lies below the toolbar already.
  h.HideAllLayouts = [] { HideAllLayouts(); };
  h.ShowAllLayouts = [] { ShowAllLayouts(); };
  // The acquisition side reckons in twips and Qt in pixels, so sizes are multiplied by
  // kTwipsPerPixel on the way out and divided by it in SetStatusPanelWidth. Without a main window
  // area the size is 0.
  h.MainInnerWidthTwips = [] {
    const QMdiArea* area = MainMdiArea();
    return area != nullptr ? area->width() * kTwipsPerPixel : 0;
  };
  h.MainInnerHeightTwips = [] {
    const QMdiArea* area = MainMdiArea();
    return area != nullptr ? area->height() * kTwipsPerPixel : 0;
  };
  h.MainToolbarHeightTwips = [] { return 0; };
  // Sets a lower bound only, so a panel can still grow with its text. An absent window or panel is
  // skipped.
  h.SetStatusPanelWidth = [](int panel, int twips) {
    if (MainWindow* w = TheMainWindow()) {
      if (QLabel* label = w->Panel(panel)) label->setMinimumWidth(twips / kTwipsPerPixel);
    }
  };
  h.ShowTXOptions = [] { ShowTXOptionsDialog(TheMainWindow()); };
  h.ShowTXSettings = [] { ShowTXSettingsDialog(TheMainWindow()); };
  h.EnableMainWindow = [](bool enabled) {
    if (MainWindow* w = TheMainWindow()) w->setEnabled(enabled);
  };
  // The driver and the filter's version text are fetched at each detection, so a repeated
  // detection works with the driver in use at that time.
  h.DetectHardware = [] { DetectHardware(Messen().Driver(), Messen().SignalFilter().InfoText()); };
  h.ShowParameterDialog = [](int16_t page) { MainCommands().showParameterDialog(page, false); };
  h.InitSetupScreen = [] { InitSetupScreen(); };
  h.AddSLMChannelsInConfigMode = [] { AddSLMChannelsInConfigMode(); };
  // An empty text leaves the panel's text standing, but the tooltip is replaced in either case,
  // even by an empty one. Carriage returns become line feeds so that the tooltip breaks its lines:
  // "A\rB" is shown as two lines.
  h.SetSensorPanel = [](const std::string& text, const std::string& tooltip) {
    std::string tip = tooltip;
    std::replace(tip.begin(), tip.end(), '\r', '\n');
    if (!text.empty()) Controls().SetPanelText(kSensorPanel, text);
    Controls().SetPanelToolTip(kSensorPanel, tip);
  };
}

void WireAcquisitionStartup() {
  StartupHooks& s = Startup();
  // The callback assigned so far is copied before the member is overwritten, and it runs first: it
  // creates the main window that both installers below take as their argument. A plain assignment
  // to LoadMainWindow after this point would drop both installations.
  auto loadMainWindow = s.LoadMainWindow;
  s.LoadMainWindow = [loadMainWindow] {
    if (loadMainWindow) loadMainWindow();
    InstallAcquilonWindow(TheMainWindow());
    InstallHardwareWindows(TheMainWindow());
  };
  // Goes through the acquisition hook rather than calling the detection directly, so that start-up
  // and the acquisition code share one path and the driver and filter arguments are put together
  // in one place.
  s.DetectHardware = [] { AcqHooks().DetectHardware(); };
  s.HardwarePresent = [] { return Hardware().HardwarePresent; };
  s.ShowHardwareSettings = [] { ShowHardwareSettings(); };
  s.ModuleRackOperation23 = [] { TolvSetupScreen().ApplySetup(); };
  s.StartAcquisitionLink = [] { frmAcquilon().frmAcquilon_Init(); };
  s.AcquisitionLinkActive = [] { return frmAcquilon().AQLinkActive(); };
  s.InitSetupScreen = [] { AcqHooks().InitSetupScreen(); };
  s.LoadSensors = [] { LoadSensors(); };
  s.DetectClockModule = [] { frmAcquilon().AQReadActTachyx(); };
  s.SetTXStatusbar = [] { SetTXStatusbar(); };
  // The third Boolean property of the application interface, which the link's start and the end of a
  // run set: cleared once start-up is through.
  s.ClearAcquisitionRunFlag = [] {
    // Without an application object there is no flag to clear, and start-up simply goes on.
    if (acquilon::Application* app = frmAcquilon().Application()) app->SetEmbeddedFlagB(false);
  };
}

void WireAcquisitionCommands() {
  MainCommandHooks& c = MainCommands();
  c.aqLinkActive = [] { return frmAcquilon().AQLinkActive(); };
  c.aqRunAsConfig = [] { frmAcquilon().AQRunAsConfig(); };
  c.aqHardwareScreen = [] { frmAcquilon().AQSETHardwareScreen(); };
  c.readActTachyx = [] { frmAcquilon().AQReadActTachyx(); };
  c.setTxStatusbar = [] { SetTXStatusbar(); };
  c.readTachyxStatus = [] { frmAcquilon().AQReadStatusTachyx(); };
  c.showTxOptions = [] { AcqHooks().ShowTXOptions(); };
  c.showTxSettings = [] { AcqHooks().ShowTXSettings(); };
  // The index is checked while still signed, before the cast to size_t. With 3 sensors, 0 to 2
  // give a name, while -1 and 3 give an empty string, so a caller can ask for names until one
  // comes back empty.
  c.sensorName = [](int index) {
    const auto& sensors = SensorTable().Sensors;
    return index >= 0 && index < static_cast<int>(sensors.size()) ? sensors[static_cast<size_t>(index)].Name
                                                                   : std::string();
  };
  c.setActiveSensorName = [](const std::string& name) { SensorTable().ActiveSensorName = name; };
  StateInputs().activeSensorName = [] { return SensorTable().ActiveSensorName; };
  c.showRackConfig = [] { frmTolvConfig().Init(); };
  c.showComPortDialog = [] { return RunComPortDialog(); };
  c.setAcquisitionComPort = [] { SetAcquisitionComPort(); };
  c.showHardwareSettings = [] {
    // Cleared before the dialog opens, so that the value returned tells of this visit only; a
    // change left over from an earlier visit would otherwise be reported again. The dialog is
    // modal, so the flag is read after it has closed.
    Hardware().HardwareTypeChanged = false;
    ShowHardwareSettings();
    return Hardware().HardwareTypeChanged;
  };
}

// The acquisition set-up inside parameter files, the rack of a new parameter set and the channel list of
// the acquisition channel grid.
void WireAcquisitionSetup() {
  FileHooks().readAcquisitionSetup = [] { ReadAcquisitionSetup(); };
  FileHooks().storeAcquisitionSetup = [](bool isAutosave, bool toAcquisitionSoftware) {
    // The call works on this local variable, and whatever value it holds afterwards is dropped,
    // since the hook returns nothing to its caller.
    bool useSoftware = toAcquisitionSoftware;
    StoreAcquisitionSetup(isAutosave, useSoftware);
  };
  ParamHooks().startNewRackConfiguration = [] { TolvSetupScreen().ClearRack(); };
  ShellHook().availableChannels = [](std::vector<GridValueItem>& items) { AQGetAvailChannelList(items); };
}

}  // namespace

// The four groups can run in any order among themselves, because none reads a callback that
// another one sets. Only the LoadMainWindow chain depends on wiring done before this call.
void WireAcquisition() {
  WireAcquisitionHooks();
  WireAcquisitionStartup();
  WireAcquisitionCommands();
  WireAcquisitionSetup();
}

}  // namespace ignova::app
