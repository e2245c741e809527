// A display layout record as the display settings dialog stores one: a named window of a type at a place
// and size, over crank angle -360..360, with the given channels.
#pragma once

#include "params/bounded_array.h"
#include "params/layout_records.h"
#include "params/variant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ignova::test {

inline DisplayLayout LayoutRecord(const std::string& name, int16_t type, std::vector<DisplayChannel> channels,
                                  int16_t top = 0, int16_t left = 0, int16_t width = 6000, int16_t height = 4000) {
  DisplayLayout r;
  r.Name = name;
  r.WindowType = type;
  r.Top = top;
  r.Left = left;
  r.Width = width;
  r.Height = height;
  r.XStart = -360;
  r.XEnd = 360;
  r.ChannelCount = static_cast<int16_t>(channels.size());
  r.Channels = channels.empty() ? BoundedArray<DisplayChannel>(0, 0)
                                : BoundedArray<DisplayChannel>::FromValues(std::move(channels));
  r.WindowState = Variant(int16_t{0});
  return r;
}

}  // namespace ignova::test
