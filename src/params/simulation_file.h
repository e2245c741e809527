// Simulation recordings ("*.cas"): raw engine cycles exactly as the measurement driver delivered them,
// with the engine and measurement records in force while they were recorded. With simulation mode on,
// every run replays the recording in place of the hardware.
//
// The file has no header and no version: MotorDataRecord, MessParameterRecord (its ScopeBuffer N is the
// number of cycle blocks), then N cycle blocks, each: cycle counter (int32), raw data (value: a table
// (channel, sample) of numbers), raw information (value: the block before it, or empty), engine speed
// (float32), status (int16). Byte rules are those of the record writer.
#pragma once

#include "params/bounded_array.h"
#include "params/parameter_records.h"
#include "params/variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

class FileToRead;

// One row of the playback buffer. The tables have the dimensions (channel, sample), both from 0.
struct SimulationCycle {
  BoundedArray<double> rawData;  // the cycle's raw block
  BoundedArray<double> rawInfo;  // the raw block before it; may be empty
  float engineSpeed = 0;         // rpm
  int16_t cycleStatus = 0;       // > 0: a completed cycle, its clock pulses per sample
};

// The playback buffer of the recording opened last (CycleInfo) and its row count (PlaybackCycleCount).
std::vector<SimulationCycle>& CycleInfo();
int32_t& PlaybackCycleCount();

// One cycle block as it is stored.
struct SimulationBlock {
  int32_t cycleCounter = 0;
  Variant rawData;
  Variant rawInfo;
  float engineSpeed = 0;
  int16_t cycleStatus = 0;
};

// The bytes of the two records that open a recording, and of one cycle block.
std::string EncodeSimulationHead(const MotorDataRecord& motorData, const MessParameterRecord& messParameter);
std::string EncodeSimulationBlock(const SimulationBlock& block);

// A recording read whole.
struct SimulationRecording {
  MotorDataRecord motorData;
  MessParameterRecord messParameter;
  std::vector<SimulationCycle> cycles;  // messParameter.ScopeBuffer rows (none when it is 0 or less)
};

// Reads a whole recording. Every count and size is checked against the bytes before anything is
// allocated; a file that ends early, holds impossible sizes or raw data that are no table of numbers
// raises FileFormatError (`what` names the file in its text). Bytes after the last block are ignored.
SimulationRecording DecodeSimulationFile(std::string_view bytes, const std::string& what);
// The same, reading the opened file piece by piece, so that only the decoded recording is held.
SimulationRecording DecodeSimulationFile(const FileToRead& file, const std::string& what);

// A table (channel, sample) of numbers as a stored value (a float64 array).
Variant RawTableValue(const BoundedArray<double>& table);
// A stored raw table as (channel, sample) from 0; an empty value gives an empty table. Raises
// FileFormatError when the value is no two-dimensional array of numbers.
BoundedArray<double> RawTableOf(const Variant& value, const std::string& what);

// LoadBinData(tdcStart): opens the recording named in MessParameter.SimulationFile (or a file of that
// name in the program folder) and fills the playback buffer. With the overwrite switches of the
// parameter set it takes the recording's engine and measurement records over (keeping the simulation
// switch, the file name and both switches), rebuilds the cycle buffer and, unless `tdcStart`, the
// display windows. False after a message when the file is missing (text 5012), holds no completed
// cycle, has fewer channels than the parameter set (texts 6018, 6019) or cannot be read (the error
// handler, "ModCommon LoadBinData"); the live records change only after the whole file was read.
bool LoadBinData(bool tdcStart);

}  // namespace ignova
