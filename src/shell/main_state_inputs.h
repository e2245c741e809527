// Values that the menu state, the status bar and the main window's commands read from other subsystems.
// Each owner fills its members when it starts; until then every member gives a neutral answer (nothing
// recorded, no speed range, no dialog shown), so the window works on its own. The program settings they
// read ([Options], [Settings], [ZEL]) come from Settings() and the clock module's state from Program().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ignova {

struct MainStateInputs {
  // Measurement engine: the cycle buffer and the hardware's speed range.
  std::function<int32_t()> cyclesRecorded = [] { return 0; };
  // The resolution field (degrees per sample) of the cycle record at CurrentCycle; nothing when the
  // buffer holds no such record (it has not been built yet).
  std::function<std::optional<float>()> currentCycleResolution = [] { return std::optional<float>(0.0f); };
  // GetMinDrehzahl / GetMaxDrehzahl for the given ResolutionIndex, in rpm.
  std::function<float(int16_t)> minSpeed = [](int16_t) { return 0.0f; };
  std::function<float(int16_t)> maxSpeed = [](int16_t) { return 0.0f; };
  // Measurement engine: whether the TDC determination dialog is shown.
  std::function<bool()> tdcDialogVisible = [] { return false; };

  // Parameter set (MessParameter).
  std::function<double()> simulationOn = [] { return 0.0; };        // > 0: a simulation recording plays
  std::function<int32_t()> sensorType = [] { return 0; };           // 0 CDM, 1 crank angle, 2 trigger
  std::function<int16_t()> resolutionIndex = [] { return int16_t{0}; };

  // Acquisition link and crank-angle clock (TachyxActive itself is Program().TachyxActive).
  std::function<std::string()> activeSensorName = [] { return std::string(); };
};

MainStateInputs& StateInputs();

}  // namespace ignova
