// What a measurement run needs of the subsystems above the engine: the display windows, the result
// output, the saving of data files, the acquisition link with its clock module and module rack, the main
// window as the owner of the progress window, the TDC detection, and the hardware description.
//
// The engine sits below all of them, so it reaches them through these members. Each does nothing (or
// gives the neutral answer of a working installation without that part) until its owner fills it in at
// start-up (src/app/wire_runs.cpp).
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <functional>
#include <string>

class QObject;

namespace ignova {

// The acquisition hardware as the hardware detection found it.
struct HardwareDescription {
  std::string adType = "DEMO";      // "SPECTRUM", "NI", "NIMX", "KORVIN" or "DEMO"
  bool present = true;              // HardwarePresent
  int16_t channels = 32;            // HardwareChannels
  int32_t maxSampleRate = 1000000;  // MaxSampleRate [samples/s], all channels together
  bool nimxFullRate = false;        // NimxFullRate
  int16_t boardChannelLimit = 0;    // BoardChannelLimit: 0 or -1
  double sampleDelay = 0;           // HardwareSampleDelay: samples the acquisition lags the clock
};

struct RunHooks {
  // ---- Display windows ----
  std::function<void()> startMeasureAllLayouts = [] {};
  std::function<void()> stopMeasureAllLayouts = [] {};
  // RePlotData(cycle, mode, layout name, window type, quiet): the display refresh of record `cycle`.
  std::function<void(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType, bool quiet)>
      rePlotData = [](int32_t, int32_t, const std::string&, int32_t, bool) {};
  // Around a recalculation: every open window hidden (the diagrams over cycles cleared), and shown again.
  std::function<void()> hideLayoutsForRecalculation = [] {};
  std::function<void()> showLayoutsAfterRecalculation = [] {};
  // The cursor read-out window frmCursorInfo.
  std::function<bool()> cursorInfoVisible = [] { return false; };
  std::function<void(bool)> setCursorInfoVisible = [](bool) {};

  // ---- Result output ----
  std::function<void()> resultatausgabeInit = [] {};
  std::function<void(int32_t cycle)> resultateTransferData = [](int32_t) {};

  // ---- Files ----
  // SaveDataChecked(remote): the data save with its header step.
  std::function<void(bool remote)> saveDataChecked = [](bool) {};

  // ---- Acquisition link, clock module and module rack ----
  std::function<bool()> aqLinkActive = [] { return false; };
  // Programs the clock module for the active sensor; false: it could not (the user was told).
  std::function<bool()> aqSetTachyxActSensor = [] { return true; };
  // The clock module's status, "" when there is nothing to report.
  std::function<std::string()> aqReadStatusTachyx = [] { return std::string(); };
  std::function<bool()> aqCheckSLMChannelsActive = [] { return false; };
  // False when the acquisition software uses the same A/D card as the program.
  std::function<bool(bool showMessage)> aqDaqTypeCheckOk = [](bool) { return true; };
  std::function<void(int16_t type, int16_t channels, bool flag)> aqChangeADType = [](int16_t, int16_t, bool) {};
  // The acquisition software's measure (argument 0) and stop operations.
  std::function<void()> aqMeasure = [] {};
  std::function<void()> aqStop = [] {};
  // GetData: the newest values of the acquisition software's channels (up to 25), a numeric array.
  std::function<Variant()> aqGetData = [] { return Variant(); };
  // The module rack control: operation 24; and property 40 false, operation 23, property 40 true.
  std::function<void()> rackOperation24 = [] {};
  std::function<void()> rackRestart = [] {};
  // Mode (sensor kind) of the active entry of the crank-angle sensor table.
  std::function<int32_t()> activeSensorMode = [] { return 0; };

  // ---- Hardware ----
  std::function<HardwareDescription()> hardware;  // default: the demo source, HardwarePresent from start-up

  // ---- Main window ----
  // The owner the progress window disables while it is shown; nullptr: none.
  std::function<QObject*()> mainWindow = []() -> QObject* { return nullptr; };
  // Enabled and shown again after a stream recording was fetched.
  std::function<void()> enableAndShowMainWindow = [] {};
  // The window operation after a stream or armed-only start: refresh and focus.
  std::function<void()> activateMainWindow = [] {};

  // ---- TDC detection ----
  // OTBestimmung(channel, loss angle, cycles): runs the whole detection and returns when it is over.
  std::function<void(int16_t channel, float lossAngle, int32_t& cycles)> otBestimmung =
      [](int16_t, float, int32_t&) {};

  RunHooks();
};

RunHooks& RunHook();

}  // namespace ignova
