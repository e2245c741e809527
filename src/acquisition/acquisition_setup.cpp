/*
 * Moves the set-up between the parameter record and its owner, which is the acquisition software
 * while the link is active and the rack control otherwise. Reading has the owner save a file and
 * takes the bytes into the record; storing writes the bytes to a file, has the owner load it and
 * then refreshes the channel scaling. The remaining functions keep the software's hardware
 * settings in step with the analyser's through the same ini file, stopping the software before
 * they change its card or port.
 */
#include "acquisition/acquisition_setup.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_channels.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "acquisition/settings_writes.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <chrono>
#include <thread>

namespace ignova {
namespace {

constexpr const char* kLoadingText = "load and set TolvModules";
constexpr int kProgressPolls = 1000;

std::filesystem::path Setup6() { return Program().Setup6Ini; }

const BoundedArray<uint8_t>* SetupBytes() { return MotorData().AQSetupBlob.ArrayIf<uint8_t>(); }

void WriteSetupFile(const std::filesystem::path& file, const BoundedArray<uint8_t>& bytes) {
  const std::string data(bytes.begin(), bytes.end());
  std::string error;
  if (!WriteFileAtomically(file, data, &error)) {
    throw Error(err::kPathFileAccess, "The acquisition set-up could not be written to " + file.string() + ": " + error);
  }
}

// The progress window goes away however the load ends.
struct ProgressShown {
  ~ProgressShown() { HideStatus(); }
};

// The factor stretches the three fixed steps over the bar. With waiting it is 1.0, giving 10, 20
// and 30, and the polling fills the rest; without waiting it is 3.3, giving 33, 66 and 99.
void LoadIntoRack(bool wait, double factor) {
  rack::SetupScreen& control = TolvSetupScreen();
  control.SetBusy(true);
  ShowStatus(kLoadingText, 10 * factor);
  control.LoadSetup();
  ShowStatus(kLoadingText, 20 * factor);
  control.ApplySetup();
  ShowStatus(kLoadingText, 30 * factor);
  control.SetBusy(false);
  if (!wait) return;
  // The sleeps add up to about ten seconds at most, after which the load returns without an error
  // even if the rack has not reported completion. A progress of 0.5 shows as 65.
  for (int i = 0; i < kProgressPolls; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const float p = control.Progress();
    if (p >= 1.0F) break;
    ShowStatus(kLoadingText, 30 + 70 * static_cast<double>(p));
  }
}

bool IsModulePort(std::string_view port) { return port == "1" || port == "2" || port == "3" || port == "4"; }

}  // namespace

void AQSaveSetup(const std::string& file) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  app->SaveSetup(file.empty() ? AQSetupFile().string() : file);
}

void AQLoadModuleSetup(const std::string& file) {
  acquilon::Application* app = frmAcquilon().Application();
  if (app == nullptr) return;
  // The measuring check and the stop come before the new set-up is loaded, and Setup follows once
  // it is in place.
  frmAcquilon().CheckMeasure();
  app->Stop();
  app->LoadSetup(file.empty() ? AQSetupFile().string() : file);
  app->Setup();
}

void ReadAcquisitionSetup() {
  const bool linkActive = frmAcquilon().AQLinkActive();
  const std::filesystem::path file = linkActive ? AQSetupFile() : TolvConfigSetupFile();
  if (linkActive) {
    AQSaveSetup();
  } else {
    TolvSetupScreen().SaveSetup();
  }
  WaitMs(200);
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes || bytes->empty()) {
    throw Error(err::kFileIo, "The acquisition set-up could not be read whole from " + file.string());
  }
  // The upper bound is inclusive, so 5 bytes give the bounds 0 to 4. An empty file has already
  // been refused above, as it would give an upper bound of -1.
  BoundedArray<uint8_t> blob(0, static_cast<int32_t>(bytes->size()) - 1);
  std::copy(bytes->begin(), bytes->end(), blob.begin());
  // Replaced only after the whole file was read, so a failed read leaves the previous set-up in
  // the record.
  MotorData().AQSetupBlob = Variant::Array(std::move(blob));
  WaitMs(200);
}

void StoreAcquisitionSetup(bool wait, bool& useSoftware) {
  ProgressShown progress;
  if (const BoundedArray<uint8_t>* bytes = SetupBytes(); bytes != nullptr && !bytes->empty()) {
    WriteSetupFile(useSoftware ? AQSetupFile() : TolvConfigSetupFile(), *bytes);
    WaitMs(200);
  }
  const double factor = wait ? 1.0 : 3.3;
  if (!frmAcquilon().AQLinkActive()) useSoftware = false;
  if (!useSoftware) {
    LoadIntoRack(wait, factor);
  } else {
    std::error_code ec;
    // An empty file is created when none exists, so that the load below has a file to open.
    if (!std::filesystem::exists(AQSetupFile(), ec)) WriteSetupFile(AQSetupFile(), {});
    WaitMs(20);
    AQLoadModuleSetup();
  }
  // Must come last, because the scaling is taken from the set-up that was just loaded.
  ReadChannelScaling();
}

void AQChangeADType(int16_t typeCode, int16_t channels, bool force) {
  FrmAcquilon& link = frmAcquilon();
  acquilon::Application* app = link.Application();
  if (app == nullptr) return;
  const int32_t current = ReadSettingNumber(Setup6(), "Hardware", "DaqType", "0");
  // A missing DaqType counts as 0, so type code 0 changes nothing then unless forced.
  if (current == typeCode && !force) return;
  SettingsWriter ini;
  ini.Write(Setup6(), "Hardware", "NoAD_MaxChannels", std::to_string(channels));
  ini.Write(Setup6(), "Hardware", "DaqType", std::to_string(typeCode));
  link.CheckMeasure();
  app->Stop();
  // Cleared before the switch, so the test after Setup sees only a change flagged since this
  // point. If one was flagged, the analyser gives up its module port and the port text is rebuilt
  // to match.
  link.SetHardwareChanged(false);
  try {
    app->SetDaqType(typeCode);
  } catch (const std::exception&) {
    // The software's own switching errors are not the analyser's to report.
  }
  app->Setup();
  if (!link.HardwareChanged()) {
    ini.Write(Setup6(), "Hardware", "DaqType", std::to_string(typeCode));
  } else {
    Settings().ComPort = "None";
    Program().ComSettings = ComSettingsText(Settings());
  }
}

void AQChangeCOM(const std::string& port) {
  FrmAcquilon& link = frmAcquilon();
  acquilon::Application* app = link.Application();
  if (app == nullptr) return;
  SettingsWriter ini;
  ini.Write(Setup6(), "ModulesGeneral", "ComPort", port);
  link.CheckMeasure();
  app->Stop();
  link.SetHardwareChanged(false);
  app->SetModuleComPort(static_cast<int32_t>(LeadingValue(port)));
  app->Setup();
  // A missing UseOnBoardRS485 counts as 1. With the KORVIN card, port "0" therefore still leaves
  // the module families switched on and the analyser's port setting untouched.
  const bool onBoard =
      Settings().ADType == "KORVIN" && ReadSettingNumber(Setup6(), "Strmx3", "UseOnBoardRS485", "1") == 1;
  const bool chosen = IsModulePort(port) || onBoard;
  for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) ini.Write(Setup6(), "Hardware", family, chosen ? "1" : "0");
  if (!chosen) {
    Settings().ComPort = "None";
    Program().ComSettings = ComSettingsText(Settings());
  }
}

void SetAcquisitionComPort() {
  const ProgramSettings& s = Settings();
  if (!frmAcquilon().AQLinkActive()) {
    TolvSetupScreen().SetPortSettings(Program().ComSettings);
    return;
  }
  // While the link is active the rack control gets "NONE" in place of a port name, with the line
  // parameters unchanged, and the port itself goes to the software.
  TolvSetupScreen().SetPortSettings("NONE:" + s.BaudRate + "," + s.DataBits + "," + s.Parity + "," + s.StopBits);
  // Only the last character is examined: "COM3" gives "3", while "None" gives "e", which is no
  // module port and is passed on as "0".
  const std::string last = s.ComPort.empty() ? std::string() : s.ComPort.substr(s.ComPort.size() - 1);
  AQChangeCOM(IsModulePort(last) ? last : "0");
}

bool AQDaqTypeCheckOk(bool /*showMessage*/) {
  const auto d = static_cast<int16_t>(ReadSettingNumber(Setup6(), "Hardware", "DaqType", "0"));
  const std::string& type = Settings().ADType;
  bool clash = false;
  if (type == "SPECTRUM") {
    clash = d == 3;
  } else if (type == "NI") {
    clash = d == 1;
  } else if (type == "NIMX") {
    clash = d == 7;
  } else if (type == "KORVIN" && d == 8) {
    // This card type clashes only if at least one board is marked as used. A missing entry counts
    // as used, the search ends at the first hit, and with no boards there is no clash.
    for (int16_t n = 0; n < Hardware().BoardCount && !clash; ++n) {
      clash = ReadSettingNumber(Setup6(), "Strmx3", "Card" + std::to_string(n) + "Used", "1") == 1;
    }
  }
  return !clash;
}

}  // namespace ignova
