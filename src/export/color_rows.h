// The colour dialog as logic: one row per channel of the display settings dialog's working copy (layout
// colours) or per fast channel (basic colours), and what its OK stores.
#pragma once

#include "params/layout_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct ColorRow {
  std::string caption;
  int32_t color = 0;  // RGB, red in the low byte
};

// Basic colours: "Cylinder n" for every cylinder and additional channel, with MessParameter's colours.
std::vector<ColorRow> BasicColorRows();
// Layout colours: one row per entry, captioned by its result kind and channel.
std::vector<ColorRow> LayoutColorRows(const std::vector<DisplayChannel>& channels);
std::string LayoutColorCaption(const DisplayChannel& channel);

// Stores the colours of the rows into MessParameter's basic colours (element i for channel i + 1).
void StoreBasicColors(const std::vector<int32_t>& colors);
// Gives every per-channel entry of every layout record the basic colour of its channel.
void RecolorLayoutsFromBasicColors();

}  // namespace ignova
