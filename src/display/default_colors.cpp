/*
 * Holds the program's shared colour palette and splits colour values into red, green and blue.
 * InitDefaultColors copies the built-in table into the palette, whose entries are all 0 until
 * then. Entries may be system colour references, which ToRgb replaces with fixed values.
 */
#include "display/default_colors.h"

#include <cstddef>

namespace ignova {

namespace {

// The position in the table is the palette index, so reordering entries changes the colour behind
// each index.
constexpr std::array<int32_t, 64> kTable = {
    Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(255, 0, 255),   Rgb(0, 0, 255),
    Rgb(0, 128, 128),   Rgb(128, 128, 0),   Rgb(0, 128, 0),     Rgb(128, 128, 255), Rgb(255, 128, 255),
    Rgb(0, 255, 128),   Rgb(128, 255, 255), Rgb(214, 218, 214), Rgb(177, 171, 129), Rgb(199, 99, 207),
    Rgb(146, 205, 101), Rgb(239, 231, 67),  Rgb(213, 213, 94),  Rgb(201, 58, 149),  Rgb(156, 154, 241),
    Rgb(166, 230, 175), Rgb(235, 173, 160), Rgb(185, 202, 85),  Rgb(230, 230, 19),  Rgb(203, 203, 16),
    Rgb(138, 115, 234), Rgb(238, 4, 46),    Rgb(210, 94, 77),   Rgb(162, 159, 159), Rgb(98, 115, 198),
    Rgb(98, 115, 198),  Rgb(124, 2, 170),   Rgb(124, 2, 170),   Rgb(237, 255, 189), Rgb(255, 255, 255),
    Rgb(227, 13, 94),   Rgb(97, 141, 143),  Rgb(170, 228, 33),  Rgb(211, 73, 44),   Rgb(179, 5, 188),
    Rgb(190, 3, 46),    Rgb(240, 253, 147), Rgb(88, 100, 2),    Rgb(81, 65, 188),   Rgb(147, 162, 64),
    Rgb(105, 101, 101), Rgb(21, 112, 179),  Rgb(203, 219, 2),   Rgb(243, 254, 33),  Rgb(154, 176, 64),
    Rgb(223, 255, 140), Rgb(254, 139, 154), Rgb(77, 111, 113),  Rgb(254, 73, 91),   Rgb(154, 7, 51),
    Rgb(61, 218, 1),    Rgb(210, 13, 2),    Rgb(46, 133, 116),  Rgb(160, 65, 63),   Rgb(112, 112, 114),
    Rgb(255, 255, 0),   Rgb(192, 192, 192), SystemColor(2),     SystemColor(15)};

}  // namespace

// Callers get the palette itself, so a change made through the reference is seen everywhere.
std::array<int32_t, kDefaultColorCount>& DefaultColors() {
  static std::array<int32_t, kDefaultColorCount> colors{};
  return colors;
}

void InitDefaultColors() {
  std::array<int32_t, kDefaultColorCount>& colors = DefaultColors();
  for (std::size_t i = 0; i < kTable.size(); ++i) colors[i] = kTable[i];
  // The table ends at index 63, so this entry is set separately. Running the function again
  // restores it too.
  colors[64] = 0;
}

RgbColor ToRgb(int32_t color) {
  // Tested first because the low byte of a system colour is an index, not a red value.
  if ((color & kSystemColorFlag) != 0) {
    switch (color & 0xFF) {
      case 2: return {10, 36, 106};    // active title bar
      case 15: return {212, 208, 200};  // face of three-dimensional elements
      default: return {128, 128, 128};
    }
  }
  // Red is in the lowest byte: 0x00FFFF gives 255, 255, 0, which is yellow.
  return {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
}

}  // namespace ignova
