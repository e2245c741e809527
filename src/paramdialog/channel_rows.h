// The rows of the channel table while the dialog is open: their count follows the cylinder and
// additional-channel fields within the hardware's channels, input channels stay unique, and the
// per-cylinder geometry working arrays grow and shrink with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

struct ChannelTableRow {
  std::string type;           // "Cyl" or "M"
  int16_t channel = 0;        // input channel of the A/D hardware, 0-based
  std::string name;
  int16_t cylinder = -1;      // 0-based cylinder the channel belongs to; -1 none
  std::string unit;
  float ignitionOffset = 0.0F;
  float crankOffset = 0.0F;
  float pistonOffset = 0.0F;
  std::string setupLabel;     // "Setup " and the channel
  // Filled from the acquisition side.
  float scaleOffset = 0.0F;
  float scaleFactor = 1.0F;
  float moduleGain = 1.0F;
  int16_t moduleType = -1;
  int32_t color = 256;
  float cardOffset = 0.0F;
};

// The eight channel properties the acquisition software or the rack control answers for a channel.
struct ChannelProperties {
  std::string name;
  std::string unit;
  int32_t color = 0;
  float scaleFactor = 1.0F;
  float scaleOffset = 0.0F;
  float moduleGain = 1.0F;
  int16_t moduleType = -1;
  float cardOffset = 0.0F;
};

struct ChannelCounts {
  int cylinders = 1;
  int additional = 0;
  int Total() const { return cylinders + additional; }
};

// At least one cylinder; more channels than the hardware has are taken from the additional channels
// first, then from the cylinders.
ChannelCounts LimitChannelCounts(int cylinders, int additional, int hardwareChannels);

// The input channels of `total` rows: the existing rows keep theirs, each new row takes the smallest
// number no other row uses.
std::vector<int16_t> AssignInputChannels(const std::vector<int16_t>& existing, int total, int hardwareChannels);

std::string SetupLabel(int channel);

// Brings the rows to the counts: surplus rows go from the end, new rows are added at the end; every row
// gets its type by position, its channel from `channels`, and the acquisition-side columns their defaults
// (they are read back from the acquisition side right after).
void ResizeChannelRows(std::vector<ChannelTableRow>& rows, ChannelCounts counts, const std::vector<int16_t>& channels);

// The per-cylinder geometry working arrays, element i for cylinder i + 1.
struct GeometryWork {
  std::vector<float> conRod, stroke, bore, exponent, compression, rodDiameter, clearance;
};

// Sizes every array to cylinders + 1 elements; new cylinders take the values of the last existing one.
void ResizeGeometryWork(GeometryWork& work, int oldCylinders, int newCylinders);

// A new input channel chosen for a row: a row that had it gets the row's old one. The other row, if any.
std::optional<size_t> ChangeInputChannel(std::vector<ChannelTableRow>& rows, size_t row, int16_t newChannel);

// A new cylinder number chosen for a row: on a cylinder row, a row that had it gets the old number; on an
// additional row only that row changes. The other row, if any.
std::optional<size_t> ChangeCylinderNumber(std::vector<ChannelTableRow>& rows, size_t row, int16_t newCylinder);

void ApplyChannelProperties(ChannelTableRow& row, const ChannelProperties& p);
// Whether the answer of a channel set-up differs from the row in any of the eight properties.
bool PropertiesDiffer(const ChannelTableRow& row, const ChannelProperties& p);

// The entries of the reference-cylinder list and the index to select after a rebuild.
std::vector<std::string> ReferenceCylinderEntries(int cylinders);
int ReferenceCylinderSelection(int previousIndex, int cylinders);

}  // namespace ignova
