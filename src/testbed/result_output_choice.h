// What the result-output settings edit, without the window: the chosen and the offered results with their
// item numbers (CCNNSS: result code, number, slot or 99), the rebuild of the result-output table from the
// chosen results and the analog-output grid, the serial line settings of [ResultsOutput], and the
// analog-output channels found on the devices.
#pragma once

#include "params/bounded_array.h"
#include "params/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

inline constexpr int32_t kOutputSlots = 51;  // slots 0..50
inline constexpr int32_t kOfferedSlot = 99;

struct OutputChoice {
  std::string text;
  int32_t item = 0;  // CCNNSS
  bool operator==(const OutputChoice&) const = default;
};

int32_t ChoiceItem(int32_t code, int32_t number, int32_t slot);
int32_t ChoiceCode(int32_t item);
int32_t ChoiceNumber(int32_t item);

// The chosen results as the table holds them, in slot order (nothing without a table).
std::vector<OutputChoice> ChosenFromTable();
// The results on offer under the current parameter set, without those whose text is chosen already.
std::vector<OutputChoice> OfferedChoices(const std::vector<OutputChoice>& chosen);
// Drops chosen entries whose result code is below 10 or above 100.
void RemoveForeignChoices(std::vector<OutputChoice>& chosen);

// One record of the analog-output grid.
struct AnalogAssignment {
  std::string deviceChannel;  // "device;channel from 1", empty: none
  std::string text;           // the chosen entry's text
  std::optional<float> zero, ten, init;
};

// The table rebuilt from the chosen entries (at most 51). With `grid` (page 2 was shown) the analog
// columns come from its records when `channelsFound`; without it they are taken over from `before` for
// every result that stays chosen.
BoundedArray<Variant> RebuildOutputTable(const std::vector<OutputChoice>& chosen, const BoundedArray<Variant>& before,
                                         std::vector<AnalogAssignment>* grid, bool channelsFound);

// The grid's records for the chosen entries, with the assignments of the table restored where their
// channel is among `channelValues`.
std::vector<AnalogAssignment> AssignmentsFromTable(const std::vector<OutputChoice>& chosen,
                                                   const std::vector<std::string>& channelValues);

// The serial line as [ResultsOutput] holds it; values no button shows are kept as read.
struct SerialLineSettings {
  std::string port = "5", baud = "9600", parity = "N", data = "8", stopBits = "1", shake = "0", echo = "0";
  // False while "Shake" is absent from the file: the dialog shows "0" (no handshake) but the port opener
  // then uses Xon/Xoff, so the key is written only once the handshake was chosen.
  bool shakeStored = true;
};
SerialLineSettings ReadSerialLine();

// The switches of the settings, each "0" or "1".
struct OutputSwitches {
  bool seriell = false, log = false, aot = false, seriellControl = false, alternativeSaveName = false,
       schenkControlMode = false, acquilon = false;
};
OutputSwitches ReadOutputSwitches();
// Writes the serial line and the switches, in the order the settings dialog writes them, in one write of
// "Ignova.ini": all of them or, when the file cannot be written (told to the user), none.
bool WriteResultOutputKeys(const SerialLineSettings& line, const OutputSwitches& switches);

// An analog-output channel on offer: value "n;c" (c from 1), text "n: <information>AO-Channel:<c - 1>".
struct AnalogChannelItem {
  std::string value, text;
};
// Every channel of every device that answers the query, devices from 1 up to the first that does not.
std::vector<AnalogChannelItem> FindAnalogChannels();
// The number of channels of `device` (0..16). While a run is active it is the device's own count, so no
// output changes under the run; otherwise each channel is probed by writing 0 V until one fails.
int32_t GetAOTCount(int32_t device);

}  // namespace ignova
