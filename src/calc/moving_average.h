// The engine's centred moving average of a curve (MittelwertFilter), in single precision.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

// Sample i for i = n .. size-1-n becomes the mean of samples i-n .. i+n, summed and stored in single
// precision; the first and the last n samples keep their values. A curve of fewer than 2n + 1 samples
// comes back unchanged; a negative half width raises Error 5.
std::vector<double> MittelwertFilter(std::span<const double> data, int32_t n);

}  // namespace ignova
