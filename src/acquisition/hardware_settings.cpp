#include "acquisition/hardware_settings.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "acquisition/sensor_table.h"
#include "acquisition/settings_writes.h"
#include "acquisition/tachyx_status.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/texts.h"

#include <algorithm>

namespace ignova {
namespace {

constexpr int kMinDemoChannels = 8;

void StopAcquisition() {
  FrmAcquilon& link = frmAcquilon();
  if (acquilon::Application* app = link.Application()) {
    link.CheckMeasure();
    app->Stop();
  } else {
    TolvSetupScreen().StopActivity();
  }
}

void SetupAcquisitionSoftware() {
  if (acquilon::Application* app = frmAcquilon().Application()) app->Setup();
}

void RedetectClockModule(bool wasActive) {
  frmAcquilon().AQReadActTachyx();
  if (Program().TachyxActive != wasActive) {
    SyncActiveSensor();
    SetTXStatusbar();
  }
}

std::string RateSuffix(const std::string& type) {
  if (type == "SPECTRUM") return GetText(61033);
  if (type == "KORVIN") return "(per channel)";
  if (type == "NIMX" && Hardware().NimxFullRate != 0) return "(per channel)";
  return GetText(61032);
}

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

const std::array<BoardButton, 5> kBoardButtons = {{
    {"Demo", "DEMO"},
    {"Spectrum", "SPECTRUM"},
    {"NI", "NI"},
    {"NI mx", "NIMX"},
    {"Korvin", "KORVIN"},
}};

std::vector<int> DemoChannelCounts() {
  std::vector<int> counts;
  for (int i = 1; i <= 8; ++i) counts.push_back(8 * i);
  return counts;
}

void ShowHardwareSettings() {
  const bool wasActive = Program().TachyxActive;
  const std::string oldType = Settings().ADType;
  const int16_t oldChannels = Hardware().HardwareChannels;
  const bool linkActive = frmAcquilon().AQLinkActive();
  StopAcquisition();
  AcqHooks().ShowHardwareDialog();
  if (Settings().ADType == oldType) {
    if (!linkActive) {
      TolvSetupScreen().ApplySetup();
    } else {
      ConfigureHardware(true);
      SetupAcquisitionSoftware();
    }
    if (Hardware().HardwareChannels != oldChannels) AcqHooks().ShowParameterDialog(0);
    RedetectClockModule(wasActive);
    return;
  }
  ConfigureHardware(true);
  if (!linkActive) {
    TolvSetupScreen().ApplySetup();
  } else {
    SetupAcquisitionSoftware();
  }
  Hardware().HardwareTypeChanged = true;
  RedetectClockModule(wasActive);
}

// --- the dialog ---

void FrmHardwareSettings::Load() {
  openedDemoChannels_ = ReadIni(Program().ProgIni, "Settings", "DemoChannels", "");
  openedType_ = Settings().ADType;
  demoChannelsWritten_ = false;
  typeClicked_ = false;
  korvinChecked = ReadSettingNumber(Program().Setup6Ini, "Strmx3", "UseOnBoardRS485", "1") == 1;
  addSlmIndex = std::clamp<int>(Settings().AQAdditionalChannels, 0, 3);
  demoIndex = ShowBoardInfo().demoIndex;
}

BoardInfo FrmHardwareSettings::ShowBoardInfo() const {
  const HardwareState& h = Hardware();
  const std::string& type = Settings().ADType;
  BoardInfo info;
  info.boardName = h.BoardName;
  info.serialLabel = GetText(61029);
  info.serial = h.BoardSerial;
  info.boardsFound = std::to_string(h.BoardCount);
  info.channels = std::to_string(h.HardwareChannels);
  info.maxSpeed = std::to_string(h.MaxSampleRate) + " Hz" + RateSuffix(type);
  info.demoListShown = type == "DEMO";
  if (info.demoListShown) {
    const std::vector<int> counts = DemoChannelCounts();
    const auto it = std::find(counts.begin(), counts.end(), static_cast<int>(h.HardwareChannels));
    info.demoIndex = it == counts.end() ? 0 : static_cast<int>(it - counts.begin());
  } else {
    info.demoIndex = demoIndex;
  }
  info.korvinShown = type == "KORVIN" && AcqHooks().AQEnabled();
  return info;
}

void FrmHardwareSettings::OnBoardButton(const std::string& key, const std::function<void()>& searching) {
  Settings().ADType = key;
  typeClicked_ = true;
  if (searching) searching();
  AcqHooks().DetectHardware();
  demoIndex = ShowBoardInfo().demoIndex;
}

void FrmHardwareSettings::OnDemoSelection(int index) {
  const std::vector<int> counts = DemoChannelCounts();
  if (index < 0 || index >= static_cast<int>(counts.size())) return;
  demoIndex = index;
  Hardware().HardwareChannels = static_cast<int16_t>(std::max(counts[static_cast<size_t>(index)], kMinDemoChannels));
  SettingsWriter ini;
  ini.Write(Program().ProgIni, "Settings", "DemoChannels", std::to_string(Hardware().HardwareChannels));
  demoChannelsWritten_ = true;
}

void FrmHardwareSettings::OnOK() {
  UI().SetBusyPointer(true);
  SaveHardwareSettings();
}

void FrmHardwareSettings::OnCancel() {
  if (!typeClicked_ && !demoChannelsWritten_) return;
  Settings().ADType = openedType_;
  if (demoChannelsWritten_) {
    SettingsWriter ini;
    ini.Write(Program().ProgIni, "Settings", "DemoChannels", openedDemoChannels_);
  }
  AcqHooks().DetectHardware();
}

void FrmHardwareSettings::SaveHardwareSettings() {
  const std::filesystem::path& prog = Program().ProgIni;
  const std::filesystem::path& setup6 = Program().Setup6Ini;
  const bool korvinShown = ShowBoardInfo().korvinShown;
  SettingsWriter ini;
  ini.Write(prog, "Settings", "ADType", Settings().ADType);
  ini.Write(setup6, "Strmx3", "UseOnBoardRS485", Flag(korvinChecked));
  if (korvinShown) {
    for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) ini.Write(setup6, "Hardware", family, "1");
  }
  Settings().AQAdditionalChannels = static_cast<int16_t>(std::clamp(addSlmIndex, 0, 3));
  ini.Write(setup6, "Hardware", "AdditionalChannels", std::to_string(Settings().AQAdditionalChannels));
  ini.Write(setup6, "Strmx3", "UseOnBoardRS485ForAddSLM", Flag(korvinChecked));
  if (Settings().ADType == "DEMO") {
    const std::vector<int> counts = DemoChannelCounts();
    const int selected = counts[static_cast<size_t>(std::clamp(demoIndex, 0, static_cast<int>(counts.size()) - 1))];
    Hardware().HardwareChannels = static_cast<int16_t>(std::max(selected, kMinDemoChannels));
    ini.Write(prog, "Settings", "DemoChannels", std::to_string(Hardware().HardwareChannels));
  }
}

}  // namespace ignova
