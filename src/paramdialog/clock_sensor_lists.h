// The resolution lists of the clock-sensor page and the choice of the entry nearest to a resolution.
// Pure functions over numbers: the page fills its list from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// A resolution as its list entry shows it: up to 15 significant digits (7 for single-precision lists),
// no trailing zeros, "." as the decimal point.
std::string ResolutionText(double value);
std::string ResolutionTextSingle(float value);

// `cycleDegrees` is the edited engine type's cycle length, `pulses` the pulse count per cycle, `edges`
// 2 when both edges of the clock are counted.
std::vector<double> CdmSensorResolutions(int pulses, int cycleDegrees, int edges);
std::vector<double> CaSensorResolutions();
std::vector<double> TrgSensorResolutions();
// A flywheel on the clock module: the fractions of its base resolution that read as short decimals.
std::vector<float> TachyxCaResolutions(float baseResolution);
// A CDM sensor on the clock module: the divisor resolutions and, above them, the finer multiples the
// module can make.
std::vector<double> TachyxCdmResolutions(int pulses, int cycleDegrees, int edges);
// An encoder on the clock module; `factor` 1, 2 or 4 after its mode.
std::vector<double> EncoderResolutions(int pulses, int cycleDegrees, int factor);

// The position to select for the previous resolution `r0`; -1 for an empty list. An equal distance
// selects the larger value.
int NearestEntry(const std::vector<double>& values, float r0);

// The pulse count box read as the page reads it: its leading number rounded; text beyond the 16-bit range
// reads as 32000 (the dialog limits the count to that when it applies the edit).
int16_t PulseCountOf(std::string_view text);

// The number rounded to `decimals` places, halves to the even neighbour.
double RoundDecimals(double value, int decimals);

}  // namespace ignova
