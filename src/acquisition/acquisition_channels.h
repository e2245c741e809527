// The channel data exchanged with the acquisition software: result channels (math channels filled once
// per cycle), acquisition channels (slow-module channels read on every tick) and the scaling of the fast
// input channels from the software's channel set-ups, or from the module rack while the link is off.
//
// Everything here does nothing while the link is inactive (GetData returns zeros, the value list is still
// emptied), except AddSLMChannelsInConfigMode and AQCheckSLMChannelsActive, which are called only while
// it is active. Failures of the software outside a probe throw ignova::Error to the caller.
#pragma once

#include "platform/rack/rack_control.h"
#include "shell/grid_columns.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

// Values the data files hold per cycle: the first 25 acquisition channels.
constexpr int32_t kRecordedAcquisitionChannels = 25;

// The scaling of one fast input channel (name, unit, colour, scale factor, scale offset, module gain,
// module type, card offset), as the parameter dialog and ReadChannelScaling take it over; the rack
// control reads and writes the same values.
using ChannelSetupValues = rack::ChannelSettings;

// Result channels.
void SendData(const std::string& name, float value);
void DelAllChannels();
void AddChannel(const std::string& name);

// The newest value of acquisition channels 1..25 by their ChannelType (0 Actual, 1 Ave, 2 Max, 3 Min,
// 4 RMS); ChannelInfo of every channel is updated, also beyond the 25th. A channel the software does not
// know, an unknown type or a failing read gives 0. The first call after AQMeasure with more than 25
// channels tells the user that only 25 are recorded.
std::array<float, kRecordedAcquisitionChannels> GetData();
// The software starts measuring for a run (Measure 0); the next GetData is the run's first.
void AQMeasure();

// The channel names of the software, each as value and text; `items` is emptied first.
void AQGetAvailChannelList(std::vector<GridValueItem>& items);

// The scaling of channel set-up `index`: false (and `out` untouched) while the link is inactive.
bool AQGetChannel(int32_t index, ChannelSetupValues& out);
// Puts name, unit and colour on set-up `index`, opens the software's channel set-up screen for it and,
// once the user closed it, reads its scaling like AQGetChannel.
bool AQSetChannelSetupScreen(int32_t index, const std::string& name, const std::string& unit, int32_t colour,
                             ChannelSetupValues& out);

// After configuration mode: the used slow-module channels become the acquisition channel list (all
// "Actual"); every other channel is set unused in the software.
void AddSLMChannelsInConfigMode();
bool AQCheckSLMChannelsActive();

// The scaling of every fast channel row of MotorData from the software (link active) or the rack.
void ReadChannelScaling();

}  // namespace ignova
