/*
 * Runs the hardware dialog between stopping the acquisition and setting it up again, and holds the
 * dialog's own logic apart from its window. Board clicks and demo selections take effect at once,
 * so the dialog records the opened type and the earlier content of each key it writes, and Cancel
 * goes back to these. OK writes its keys through the same recording step and takes the channel
 * counts over only when all writes succeeded. Load has to run before the other reactions, because
 * it resets this record.
 */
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

// With the acquisition software linked, the measurement check comes before the stop; without it
// the setup screen's own activity is stopped instead.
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

// The old state comes from the caller, since it has to be read before the dialog opens. Sensor and
// status bar are touched only when the module's presence changed.
void RedetectClockModule(bool wasActive) {
  frmAcquilon().AQReadActTachyx();
  if (Program().TachyxActive != wasActive) {
    SyncActiveSensor();
    SetTXStatusbar();
  }
}

// KORVIN rates are always given per channel, those of NIMX only when the driver reported a nonzero
// full-rate value; otherwise NIMX gets the same text as the remaining types.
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

// Position n stands for 8 * (n + 1) channels, so position 2 is 24.
std::vector<int> DemoChannelCounts() {
  std::vector<int> counts;
  for (int i = 1; i <= 8; ++i) counts.push_back(8 * i);
  return counts;
}

void ShowHardwareSettings() {
  // These four values are read before the stop and the dialog, as what follows is decided by
  // comparing with them or by the link as it was at the start.
  const bool wasActive = Program().TachyxActive;
  const std::string oldType = Settings().ADType;
  const int16_t oldChannels = Hardware().HardwareChannels;
  const bool linkActive = frmAcquilon().AQLinkActive();
  StopAcquisition();
  AcqHooks().ShowHardwareDialog();
  // With the type unchanged and no link, applying the setup screen is enough; ConfigureHardware
  // runs only for a linked acquisition software.
  if (Settings().ADType == oldType) {
    if (!linkActive) {
      TolvSetupScreen().ApplySetup();
    } else {
      ConfigureHardware(true);
      SetupAcquisitionSoftware();
    }
    // A demo selection can change the count without changing the type. Going from 8 to 16
    // channels, for example, opens the parameter dialog.
    if (Hardware().HardwareChannels != oldChannels) AcqHooks().ShowParameterDialog(0);
    RedetectClockModule(wasActive);
    return;
  }
  // A new type needs the configuration with or without a link, and it comes before either setup
  // step.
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
  openedType_ = Settings().ADType;
  written_.clear();
  demoChannelsWritten_ = false;
  typeClicked_ = false;
  // A missing key reads as "1", so the box starts checked.
  korvinChecked = ReadSettingNumber(Program().Setup6Ini, "Strmx3", "UseOnBoardRS485", "1") == 1;
  addSlmIndex = std::clamp<int>(Settings().AQAdditionalChannels, 0, 3);
  // For types other than "DEMO" ShowBoardInfo hands back the present demoIndex, so this changes
  // the position only when the list is shown.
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
    // A count that is not in the list shows the first entry: 24 gives position 2, but 20 gives 0.
    info.demoIndex = it == counts.end() ? 0 : static_cast<int>(it - counts.begin());
  } else {
    info.demoIndex = demoIndex;
  }
  info.korvinShown = type == "KORVIN" && AcqHooks().AQEnabled();
  return info;
}

void FrmHardwareSettings::OnBoardButton(const std::string& key, const std::function<void()>& searching) {
  // Set before the detection, which takes the type from the settings.
  Settings().ADType = key;
  typeClicked_ = true;
  if (searching) searching();
  AcqHooks().DetectHardware();
  // The detection may have brought another channel count, so the list position is derived from it
  // again.
  demoIndex = ShowBoardInfo().demoIndex;
}

bool FrmHardwareSettings::OnDemoSelection(int index) {
  const std::vector<int> counts = DemoChannelCounts();
  if (index < 0 || index >= static_cast<int>(counts.size())) return false;
  const int16_t channels = static_cast<int16_t>(std::max(counts[static_cast<size_t>(index)], kMinDemoChannels));
  // The file comes first: when the write fails, neither the position nor the channel count has
  // been touched.
  SettingsWriter ini;
  if (!Write(ini, Program().ProgIni, "Settings", "DemoChannels", std::to_string(channels))) return false;
  demoChannelsWritten_ = true;
  demoIndex = index;
  Hardware().HardwareChannels = channels;
  return true;
}

void FrmHardwareSettings::OnOK() {
  UI().SetBusyPointer(true);
  SaveHardwareSettings();
}

// Every key the dialog wrote (a demo selection, an OK whose other writes failed) goes back to what it
// held before, a key that was missing is taken away again.
void FrmHardwareSettings::OnCancel() {
  SettingsWriter ini;
  for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
    // Putting the keys back has to precede the detection below, because the demo source reads its
    // channel count from the file.
    ini.Restore(it->file, it->section, it->key, it->before);
  }
  written_.clear();
  // Without a board click or a stored demo count, the type and the detected hardware are still
  // those of the opening, so no new detection is needed.
  if (!typeClicked_ && !demoChannelsWritten_) return;
  Settings().ADType = openedType_;
  AcqHooks().DetectHardware();
}

bool FrmHardwareSettings::Write(SettingsWriter& ini, const std::filesystem::path& file, const char* section,
                                const char* key, const std::string& value) {
  // A key is identified by file, section and name together, as the dialog writes to two files.
  const auto same = [&](const WrittenKey& w) { return w.file == file && w.section == section && w.key == key; };
  const bool known = std::any_of(written_.begin(), written_.end(), same);
  std::optional<std::string> before;
  // The old value has to be read before the write, and only the first time. If a count of 8 is
  // changed to 16 and then 32, the record still holds 8, which is what Cancel needs.
  if (!known) before = ReadIniIfPresent(file, section, key);
  if (!ini.Write(file, section, key, value)) return false;  // the file is as it was
  // Recorded only after a successful write, so Cancel does not restore keys this dialog never
  // changed.
  if (!known) written_.push_back({file, section, key, std::move(before)});
  return true;
}

void FrmHardwareSettings::SaveHardwareSettings() {
  const std::filesystem::path& prog = Program().ProgIni;
  const std::filesystem::path& setup6 = Program().Setup6Ini;
  const bool korvinShown = ShowBoardInfo().korvinShown;
  SettingsWriter ini;
  // The results of the single writes are not checked here; the writer keeps track, and AllWritten
  // decides at the end. Keys that did get written are already recorded for Cancel.
  Write(ini, prog, "Settings", "ADType", Settings().ADType);
  Write(ini, setup6, "Strmx3", "UseOnBoardRS485", Flag(korvinChecked));
  // The three families are only ever switched on here; for other boards their keys stay as they
  // are.
  if (korvinShown) {
    for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) Write(ini, setup6, "Hardware", family, "1");
  }
  const int16_t additional = static_cast<int16_t>(std::clamp(addSlmIndex, 0, 3));
  Write(ini, setup6, "Hardware", "AdditionalChannels", std::to_string(additional));
  Write(ini, setup6, "Strmx3", "UseOnBoardRS485ForAddSLM", Flag(korvinChecked));
  const bool demo = Settings().ADType == "DEMO";
  int16_t demoChannels = Hardware().HardwareChannels;
  if (demo) {
    const std::vector<int> counts = DemoChannelCounts();
    // Clamped so that a list without a selection, position -1, gives the first count, 8.
    const int selected = counts[static_cast<size_t>(std::clamp(demoIndex, 0, static_cast<int>(counts.size()) - 1))];
    demoChannels = static_cast<int16_t>(std::max(selected, kMinDemoChannels));
    // Marked even if a later step keeps the dialog open, so that a following Cancel detects the
    // hardware again with the restored count.
    if (Write(ini, prog, "Settings", "DemoChannels", std::to_string(demoChannels))) demoChannelsWritten_ = true;
  }
  // The counts are the program's only once they are stored: after a failed write the dialog stays, and
  // its Cancel leaves the program as it was opened.
  if (!ini.AllWritten()) return;
  Settings().AQAdditionalChannels = additional;
  if (demo) Hardware().HardwareChannels = demoChannels;
}

}  // namespace ignova
