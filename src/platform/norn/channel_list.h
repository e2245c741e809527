// The channel list the engine sends the driver: one entry per fast channel, in the order of the raw
// block's rows, "input( module type; module gain; card offset)", entries joined by "#".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

struct NornChannelEntry {
  std::string input;  // a channel number or a name, as the acquisition side calls the input
  int32_t moduleType = 0;
  double moduleGain = 0.0;
  double cardOffset = 0.0;
};

// The entries of the list, or nothing with `error` describing the first malformed entry. An empty text
// is a list without entries.
std::optional<std::vector<NornChannelEntry>> ParseChannelList(std::string_view text, std::string* error);

}  // namespace ignova
