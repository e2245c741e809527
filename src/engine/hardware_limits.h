// The run pre-check and the limits of the acquisition hardware: the engine speeds the hardware can
// follow at a sample step, its highest sample rate per channel, and the driver's version as a number.
//
// With C clock pulses per cycle and a pulses per sample, a per-channel rate f [samples/s] is the speed
// f × 60 × R × a / C [rpm] (R revolutions per cycle). The speed functions raise Error 11 (division by
// zero) for C = 0, and for n = 0 fast channels where they divide by n: the caller's failure handling
// takes it.
#pragma once

#include "engine/run_hooks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

// What the limits are worked out from.
struct LimitInputs {
  HardwareDescription hardware;
  int32_t channels = 0;          // n: CylinderCount + AdditionalChannels
  int32_t revsPerCycle = 0;      // R
  int32_t cdmPerCycle = 0;       // C
  int32_t cdmDivisor = 0;        // MessParameter.CdmDivisor (the SPECTRUM lowest speed uses it always)
  bool fixedSpeedSensor = false; // MessParameter.SensorType = 2

  // From the program-wide records and the hardware hook.
  static LimitInputs FromProgram();
};

float MinSpeedFor(const LimitInputs& in, int16_t pulsesPerSample);
float MaxSpeedFor(const LimitInputs& in, int16_t pulsesPerSample);
int32_t MaxFrequencyFor(const LimitInputs& in);

// GetMinDrehzahl / GetMaxDrehzahl / GetMaxFrequenz on the program-wide values.
float GetMinDrehzahl(int16_t pulsesPerSample);
float GetMaxDrehzahl(int16_t pulsesPerSample);
int32_t GetMaxFrequenz();

// The version number a.bb.ccc → a·100000 + bb·1000 + ccc of a version text holding " V" and the version
// ("... V1.02.003" gives 102003); without " V" the text less its first character is read.
int32_t DriverVersionNumber(std::string_view versionText);

// The crank-angle span the displays need: the heat-release range when it is on, widened by the X range
// of every crank-angle diagram in use; nothing when neither defines one.
struct AngleSpan {
  int32_t start = 0;
  int32_t end = 0;
};
std::optional<AngleSpan> DisplayAngleSpan();
// Text 7005 when the measurement window reaches beyond that span, otherwise "".
std::string WindowExceedsSpanText();

// CheckParameter: the run may start. False after a message (text 7001 without hardware and without
// simulation). Traps its own failures ("Parameter-Error", then the error handler, "ClsMessen
// CheckParameter"); a failure gives false.
bool CheckParameter();

// Simulation mode: MessParameter.SimulationOn holds a number that is not 0.
bool SimulationMode();

}  // namespace ignova
