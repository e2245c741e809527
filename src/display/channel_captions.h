// Names and captions of the channels shown in the display windows: the result-kind prefixes that name
// axes and plots, the captions of diagram axes, and the update of the units and source names that the
// layout channels carry.
#pragma once

#include "params/layout_records.h"

#include <cstdint>
#include <string>

namespace ignova {

// Result kinds the display singles out.
namespace kind {
constexpr int16_t kCylinderPressure = 0;
constexpr int16_t kDerivative = 1;
constexpr int16_t kIntegratedHeat = 2;
constexpr int16_t kHeatRate = 3;
constexpr int16_t kLowPass = 4;
constexpr int16_t kHighPass = 5;
constexpr int16_t kVolume = 6;
constexpr int16_t kSpeed = 7;
constexpr int16_t kAdditionalChannel = 9;
constexpr int16_t kAdditionalAverage = 30;
constexpr int16_t kInjectionStart = 48;
constexpr int16_t kInjectionEnd = 49;
constexpr int16_t kFirstAcquisition = 51;
constexpr int16_t kLastAcquisition = 74;
}  // namespace kind

// ResultNames(kind) of the measurement parameters; Error 9 for a kind outside the list.
const std::string& ResultName(int32_t kind);

// The name of a diagram channel's axis and plot: the prefix followed by the channel number, the prefix
// alone for the engine speed (kind 7).
std::string DiagramElementName(const DisplayChannel& channel);
// The name of a bar-chart channel's axis and plot: the prefix followed by the channel number, every kind.
std::string BarElementName(const DisplayChannel& channel);

// The caption of a diagram channel's Y axis (channel name or prefix, cylinder label, unit).
std::string DiagramAxisCaption(const DisplayChannel& channel);

// Brings the unit and source name of every layout channel up to date: pressures, additional channels and
// the mean pressures show their channel's unit, every other kind the unit of its result kind. True when a
// text was changed. A failing step is skipped; a record without a channel list, or an earlier failure,
// ends the pass (texts changed up to then stay changed, and the answer then still says so).
bool UpdateKanaldaten();

}  // namespace ignova
