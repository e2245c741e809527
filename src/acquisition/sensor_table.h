// The program-wide table of crank-angle sensor definitions, the sensor in use and the clock module's
// output routing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// Sensor kinds (SensorDef::Mode).
enum SensorKind : int32_t {
  kSensorMissingTeeth = 0,
  kSensorCdmA = 1,
  kSensorCdmB = 2,
  kSensorEncoder = 3,
  kSensorDoubleTeeth = 4,
  kSensorTrigger = 5,
};

struct SensorDef {
  std::string Name;
  int32_t Mode = kSensorMissingTeeth;
  int32_t Weigthing_Alpha = 7;
  int32_t Weigthing_Beta = 100;
  int32_t Source = 0;        // 0 "CA Pickup", 1 "CA TTL (CDMA)"
  int32_t Edge = 0;          // 0 rising, 1 falling, 2 both
  int32_t Filter = 1;
  int32_t CA_Hystersis = 1;  // 0 small, 1 large
  int32_t CA_Teeth1 = 0;
  int32_t CA_Hole1 = 0;
  int32_t CA_Teeth2 = 0;
  int32_t CA_Hole2 = 0;
  int32_t CA_Teeth3 = 0;
  int32_t CA_Hole3 = 0;
  int32_t CDM_Trg_Edge = 0;  // 0 rising, 1 falling
  int32_t Encoder_Mode = 0;
  int32_t CdmCount = 0;      // clock pulses per engine cycle the module is to produce
  int32_t CDM_Multiplier = 0;
  int32_t CDM_Divider = 1;
};

// Output routing of the clock module. The enable flags are kept as the files hold them: -1 true, 0 false.
struct TachyxOutputRouting {
  int32_t Mux_Aux1 = 0;
  int16_t Enable_Aux1 = 0;
  int32_t Mux_Aux2 = 0;
  int16_t Enable_Aux2 = 0;
  int32_t Mux_DI6 = 8;  // 8: disabled
  int32_t Mux_DI7 = 8;
};

struct SensorTableState {
  std::vector<SensorDef> Sensors;        // the four fixed sensors at 0..3, user sensors from 4
  std::string ActiveSensorName;          // may name no entry: every lookup then uses index 0
  TachyxOutputRouting TachyxOutputs;
  std::array<int32_t, 4> TachyxWords{};  // serial number, board, FPGA and processor revision
};

SensorTableState& SensorTable();

inline constexpr int kFixedSensorCount = 4;
inline constexpr const char* kFixedSensorNames[kFixedSensorCount] = {"CDM Sensor", "TRG Sensor", "60-2 Sensor",
                                                                     "36-2 Sensor"};

// Sensor names are compared without letter case, as the INI sections that carry them are.
bool SameSensorName(std::string_view a, std::string_view b);

// Index of the entry with that name; 0 when there is none or the table is empty.
int16_t FindSensor(std::string_view name);
bool SensorExists(std::string_view name);
// The entry FindSensor gives for ActiveSensorName; the built-in "CDM Sensor" while the table is empty.
const SensorDef& ActiveSensor();

// Why a name cannot name a sensor (it is the section name in "Sensors.ini"), or empty when it can.
std::string SensorNameProblem(std::string_view name);

// The built-in part of a fixed sensor (index 0..3): name, kind and flywheel counts.
SensorDef FixedSensor(int index);

bool IsSpectrumBoard();

// After the module's presence may have changed: brings ActiveSensorName and the parameter set's sensor
// type into line.
void SyncActiveSensor();

}  // namespace ignova
