/*
 * Keeps the channel table's rows consistent while counts, input channels and cylinder numbers
 * change. The functions hold no state and work on what the caller passes in. For a new count,
 * LimitChannelCounts gives the totals, AssignInputChannels the channel numbers for them, and
 * ResizeChannelRows applies both, so it needs at least as many channels as rows. Single edits swap
 * values between two rows, and the returned index names the second row to update.
 */
#include "paramdialog/channel_rows.h"

#include <algorithm>

#include "shell/texts.h"

namespace ignova {

ChannelCounts LimitChannelCounts(int cylinders, int additional, int hardwareChannels) {
  ChannelCounts c{cylinders <= 0 ? 1 : cylinders, additional};
  // With 8 hardware channels, 6 cylinders and 4 additional become 6 and 2; with 4 hardware
  // channels they become 4 and 0.
  if (hardwareChannels < c.Total()) {
    if (hardwareChannels <= c.cylinders) {
      c.cylinders = hardwareChannels;
      c.additional = 0;
    } else {
      c.additional = hardwareChannels - c.cylinders;
    }
  }
  return c;
}

std::vector<int16_t> AssignInputChannels(const std::vector<int16_t>& existing, int total, int hardwareChannels) {
  const size_t size = static_cast<size_t>(std::max({64, hardwareChannels, total}));
  std::vector<int16_t> work(size, -1);
  std::copy_n(existing.begin(), std::min(existing.size(), size), work.begin());
  const auto used = [&](int16_t c) { return std::find(work.begin(), work.begin() + total, c) != work.begin() + total; };
  // Existing {0, 2} with a total of 4 becomes {0, 2, 1, 3}: each number is stored before the next
  // search, so new rows can't collide either. Unfilled places hold -1 and never match.
  for (int i = static_cast<int>(existing.size()); i < total; ++i) {
    int16_t c = 0;
    while (used(c)) ++c;
    work[static_cast<size_t>(i)] = c;
  }
  work.resize(static_cast<size_t>(std::max(total, 0)));
  return work;
}

std::string SetupLabel(int channel) { return "Setup " + std::to_string(channel); }

void ResizeChannelRows(std::vector<ChannelTableRow>& rows, ChannelCounts counts, const std::vector<int16_t>& channels) {
  rows.resize(static_cast<size_t>(counts.Total()));
  // Kept rows are reset as well as new ones, but their name, unit and cylinder survive.
  for (size_t i = 0; i < rows.size(); ++i) {
    ChannelTableRow& r = rows[i];
    r.type = static_cast<int>(i) < counts.cylinders ? GetText(52) : GetText(53);
    r.channel = channels[i];
    r.setupLabel = SetupLabel(r.channel);
    r.scaleOffset = 0.0F;
    r.scaleFactor = 1.0F;
    r.moduleGain = 1.0F;
    r.moduleType = -1;
    r.color = 256;
  }
}

void ResizeGeometryWork(GeometryWork& work, int oldCylinders, int newCylinders) {
  for (std::vector<float>* a : {&work.conRod, &work.stroke, &work.bore, &work.exponent, &work.compression,
                                &work.rodDiameter, &work.clearance}) {
    const size_t before = a->size();
    a->resize(static_cast<size_t>(newCylinders) + 1);
    // Going from 2 to 4 cylinders gives 5 elements, and elements 2 to 4 copy element 1. An array
    // too short to hold the last old cylinder is only resized.
    if (newCylinders > oldCylinders && oldCylinders >= 1 && before >= static_cast<size_t>(oldCylinders)) {
      const float last = (*a)[static_cast<size_t>(oldCylinders) - 1];
      std::fill(a->begin() + oldCylinders, a->end(), last);
    }
  }
}

std::optional<size_t> ChangeInputChannel(std::vector<ChannelTableRow>& rows, size_t row, int16_t newChannel) {
  const int16_t old = rows[row].channel;
  rows[row].channel = newChannel;
  rows[row].setupLabel = SetupLabel(newChannel);
  // Stops at the first match, which suffices while channels are unique. Channels {0, 1, 2} with
  // row 0 set to 2 become {2, 1, 0}, and 2 is returned.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == row || rows[i].channel != newChannel) continue;
    rows[i].channel = old;
    rows[i].setupLabel = SetupLabel(old);
    return i;
  }
  return std::nullopt;
}

std::optional<size_t> ChangeCylinderNumber(std::vector<ChannelTableRow>& rows, size_t row, int16_t newCylinder) {
  const int16_t old = rows[row].cylinder;
  rows[row].cylinder = newCylinder;
  // Several rows may have no cylinder, so a negative number is never swapped.
  if (rows[row].type != GetText(52) || newCylinder < 0) return std::nullopt;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == row || rows[i].cylinder != newCylinder) continue;
    rows[i].cylinder = old;
    return i;
  }
  return std::nullopt;
}

void ApplyChannelProperties(ChannelTableRow& row, const ChannelProperties& p) {
  row.name = p.name;
  row.unit = p.unit;
  row.color = p.color;
  row.scaleFactor = p.scaleFactor;
  row.scaleOffset = p.scaleOffset;
  row.moduleGain = p.moduleGain;
  row.moduleType = p.moduleType;
  row.cardOffset = p.cardOffset;
}

// Floats are compared exactly, so even a rounding difference counts as a change.
bool PropertiesDiffer(const ChannelTableRow& row, const ChannelProperties& p) {
  return row.name != p.name || row.unit != p.unit || row.color != p.color || row.scaleFactor != p.scaleFactor ||
         row.scaleOffset != p.scaleOffset || row.moduleGain != p.moduleGain || row.moduleType != p.moduleType ||
         row.cardOffset != p.cardOffset;
}

std::vector<std::string> ReferenceCylinderEntries(int cylinders) {
  std::vector<std::string> entries;
  for (int i = 1; i <= std::max(cylinders, 1); ++i) entries.push_back(std::to_string(i));
  return entries;
}

int ReferenceCylinderSelection(int previousIndex, int cylinders) {
  const int previous = previousIndex < 0 ? 0 : previousIndex;
  // Index 3 stays with 4 cylinders but falls back to 0 with 3; entry 0 exists for any count.
  return previous <= cylinders - 1 ? previous : 0;
}

}  // namespace ignova
