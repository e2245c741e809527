// The program's table of default trace colours, and how a stored colour value becomes red, green, blue.
#pragma once

#include <array>
#include <cstdint>

namespace ignova {

inline constexpr int kDefaultColorCount = 65;  // entries 0..64; entry 64 stays 0

// Colour values are red + 256 x green + 65536 x blue; a value with the top bit set names a system colour
// by the index in its low byte.
inline constexpr int32_t kSystemColorFlag = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t SystemColor(int index) { return kSystemColorFlag | index; }
inline constexpr int32_t Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// DefaultColors: the default colour of measured channel i (0-based) is entry i.
std::array<int32_t, kDefaultColorCount>& DefaultColors();
// Fills entries 0 to 63; called once at program start.
void InitDefaultColors();

struct RgbColor {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const RgbColor&) const = default;
};
// The colour a value shows: its own parts, or for a system colour the classic desktop colour of that
// index (2 active title bar, 15 face of three-dimensional elements; other indices a neutral grey).
RgbColor ToRgb(int32_t color);

}  // namespace ignova
