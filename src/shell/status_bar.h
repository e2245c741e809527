// The working-mode panels of the main status bar: sensor, resolution, measuring or analysing, and the
// engine-speed range the hardware can follow. Panels 1 to 3 belong to their writers (engine, display
// refresh, clock module) and are written directly through Controls().SetPanelText.
#pragma once

#include <string>

namespace ignova {

// Called after a file was loaded or the set-up reloaded, after a new parameter set, and whenever the
// options or the parameter dialog closes. When the cycle buffer holds no record at CurrentCycle, raises
// Error (subscript out of range) to the caller's guarded procedure, leaving panels 4, 6 and 7 as they
// were.
void UpdateStatusBar();

// The parts of the panels, for the writers that need them alone.
std::string SensorText();                      // panel 4
std::string HardwarePrefix(const std::string& adType);  // start of panel 7
std::string SpeedRangeText(float minRpm, float maxRpm, const std::string& adType);  // panel 7 while measuring

}  // namespace ignova
