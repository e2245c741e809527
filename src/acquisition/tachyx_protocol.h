// The command set of the crank-angle clock module Tachyx: the fixed sequences, the programming for a
// sensor definition, and the reading of its identification and status replies. Pure functions; the
// exchange with the module is the link's.
#pragma once

#include "acquisition/sensor_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

inline constexpr int32_t kModuleCommandTimeout = 100;

std::vector<std::string> TachyxDefaultCommands();
std::vector<std::string> TachyxOffCommands();

// What the programming reads of the parameter set.
struct TachyxProgramInputs {
  int32_t CdmPerCycle = 3600;
  int32_t TriggerPulses = 0;  // 0: one trigger pulse per revolution
  int32_t EngineType = 0;     // 0: four-stroke
};

// The commands that program the module for a sensor, or the reason it cannot be programmed. A sensor is
// refused as a whole, before anything would be sent: flywheel counts that add up to 0, an unknown kind,
// or a value that does not fit its field of the command.
struct TachyxProgram {
  std::vector<std::string> commands;
  std::string refusal;  // empty when the commands can be sent
};

// `index` is the sensor's position in the table (0 CDM sensor, 1 trigger sensor).
TachyxProgram BuildSensorProgram(const SensorDef& sensor, int index, const TachyxOutputRouting& routing,
                                 const TachyxProgramInputs& inputs);

// The routing command with control base b (8 trigger path, 12 otherwise).
std::string RoutingCommand(const TachyxOutputRouting& routing, int32_t base);

// The four words of a valid identification reply ("!SM", 16 hex digits, carriage return; 20 characters).
bool ParseIdentificationReply(std::string_view reply, std::array<int32_t, 4>& words);

// A status reply read: `valid` false when it is not "!SM" + at least one status character + carriage
// return, or when a status character at positions 4 to 11 is neither "0" nor "1"; `result` "operation stopped", else the condition of the lowest flagged position 5..11, else
// empty; `conditions` every flagged condition in order.
struct TachyxStatus {
  bool valid = false;
  bool stopped = false;
  std::string result;
  std::vector<std::string> conditions;
};
TachyxStatus ParseStatusReply(std::string_view reply);

// The text of a status position 5..11.
std::string TachyxConditionText(int position);

}  // namespace ignova
