// Rules of the parameter dialog's dependent controls: the zero-correction controls and channel list, the
// arguments of the storable-cycles estimate, the enabled and visible state that options derive, and
// the conversion of clock pulses and correction position when the engine type changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/memory_estimate.h"
#include "paramdialog/channel_rows.h"

namespace ignova {

enum class ZeroCorrType { ThermodynamicZero = 0, Known = 1, Measured = 2 };

struct ZeroCorrVisibility {
  bool knownFrame = false;       // frmZeroCorrKnown
  bool measuredFrame = false;    // frmZeroCorrMeas
  bool channelList = false;      // lblZeroCorrChannel, cmbZeroCorrChannel
  bool correctionPos = false;    // lblManDriftPos, txtManDriftPos and its unit
  bool referencePoints = false;  // lblBZP1, txtTKP1, lblBZP2, txtTKP2, lblTEinheit2
};
ZeroCorrVisibility ZeroCorrVisibilityFor(ZeroCorrType type);

// The entries of the correction channel list: the input channels of the additional rows, at least two
// digits; the single entry "Empty" when there is none.
std::vector<std::string> ZeroCorrChannelEntries(const std::vector<ChannelTableRow>& rows, ChannelCounts counts);
// The entry whose number equals the one selected before the rebuild (its text's leading number), else 0.
int ZeroCorrChannelSelection(const std::vector<std::string>& entries, std::string_view previousEntry);
// At opening: the stored position, or the last entry when the list is shorter.
int StoredZeroCorrSelection(int entryCount, int storedChoice);
// The message when "measured" is chosen without additional channels.
std::string NoAdditionalChannelMessage();

// The texts and selections of the dialog the storable-cycles estimate is made from.
struct MaxCyclesFields {
  std::string cylinders, additional, resolution, windowStart, windowEnd;
  int sensorType = 0;
  int engineType = 0;  // 0 four-stroke
  bool knock = false, derivative = false, maxRise = false, heatRelease = false;
};
// Each of the first cylinders + additional rows' channels followed by ";".
std::string EstimateChannelList(const std::vector<ChannelTableRow>& rows, int count);
MemoryEstimateInput MaxCyclesInput(const MaxCyclesFields& fields, const std::vector<ChannelTableRow>& rows);

// The state the options derive for the controls that depend on them.
struct ControlInputs {
  bool simulation = false, heatRelease = false, meanPressures = false, knock = false, zeroCorrection = false;
  int engineType = 0;
  int sensorType = 0;
  bool clockModuleActive = false;
  bool analyzeMode = false;
  int mediumType = -1;
  std::string adType;
  int clockModuleSensor = -1;
};
struct ControlStates {
  bool simulationControls = false;      // simulation file, its button, overwrite options
  bool heatReleaseControls = false;     // the heat-release settings and their frame
  bool misfireControls = false;         // the misfire threshold with its labels
  bool rodDiameterColumn = false;       // piston-rod diameter column of the geometry grid
  bool knockControls = false;           // the knock settings and their frame
  bool zeroCorrectionControls = false;  // reference points, correction type, channel and position
  bool triggerPulseOptions = false;     // one trigger pulse per revolution / per cycle
  bool tdcButton = false;
  std::optional<std::string> suggestion;  // the polytropic-exponent hint; nothing leaves it as it is
  bool bothEdgesOption = false;
  bool clockModuleSensors = false;      // the sensor list, its frame and add/remove buttons
  bool removeSensorEnabled = false;
};
ControlStates DeriveControlStates(const ControlInputs& in);

// A change of the engine type: the clock pulses and the correction position are converted between a
// 720° and a 360° cycle when the cycle length the fields refer to changes.
struct EngineTypeFields {
  std::string clockPulses;
  std::string correctionPos;
  int degreesPerCycle = 720;
};
EngineTypeFields SwitchEngineType(const EngineTypeFields& fields, int engineType);

// A single-precision value as the dialog writes it back (7 significant digits, no trailing zeros).
std::string SingleText(float value);

}  // namespace ignova
