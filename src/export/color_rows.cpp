/*
 * Turns colour settings into dialog rows of caption and colour, and takes edited colours back. The
 * basic colours live in MessParameter's ChannelColor: BasicColorRows reads them, StoreBasicColors
 * overwrites them, and RecolorLayoutsFromBasicColors copies them into the layout records. Store
 * first and recolour afterwards, or the layouts receive the previous colours.
 */
#include "export/color_rows.h"

#include "export/channel_lines.h"
#include "params/parameter_records.h"
#include "shell/texts.h"

#include <algorithm>

namespace ignova {

namespace {

const std::string& ResultNameOf(int32_t kind) {
  static const std::string none;
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  return names.Has(kind) ? names[kind] : none;
}

bool SummaryKind(int32_t k) { return k == 75 || k == 76 || k == 77 || k == 80 || k == 81; }

}  // namespace

std::vector<ColorRow> BasicColorRows() {
  std::vector<ColorRow> rows;
  const int32_t count = MotorData().CylinderCount + MotorData().AdditionalChannels;
  const BoundedArray<Variant>& colors = MessParameter().ChannelColor;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t color = colors.Has(i) ? static_cast<int32_t>(colors[i].NumberOr(0.0)) : 0;
    rows.push_back(ColorRow{GetText(1001) + " " + std::to_string(i + 1), color});
  }
  return rows;
}

std::string LayoutColorCaption(const DisplayChannel& c) {
  const int32_t k = c.ResultKind;
  // Kinds above 50, apart from the summary kinds, name an acquisition channel by k - 50: with
  // three such channels kind 53 reads names[3], while kind 54 gets the fixed text.
  if (k > 50 && !SummaryKind(k)) {
    const int32_t aq = static_cast<int32_t>(MotorGeometry().AQChannelCount.NumberOr(0.0));
    const BoundedArray<std::string>& names = AcquisitionChannels().ChannelName;
    if (k <= 50 + aq && names.Has(k - 50)) return names[k - 50];
    return "AQ_Ch not defined";
  }
  // These kinds show the bare result name; the rest get the channel number appended. Above 50 just
  // the summary kinds get this far.
  if ((k == 7 || k >= 40) && k != 47 && k != 50 && !SummaryKind(k)) return ResultNameOf(k);
  return ResultNameOf(k) + std::to_string(c.ChannelNumber);
}

std::vector<ColorRow> LayoutColorRows(const std::vector<DisplayChannel>& channels) {
  std::vector<ColorRow> rows;
  for (const DisplayChannel& c : channels) rows.push_back(ColorRow{LayoutColorCaption(c), c.Color});
  return rows;
}

void StoreBasicColors(const std::vector<int32_t>& colors) {
  BoundedArray<Variant>& basic = MessParameter().ChannelColor;
  for (size_t i = 0; i < colors.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    // Grows the array up to this index and keeps the earlier colours; elements beyond the given
    // list stay untouched.
    if (!basic.Has(index)) basic.ReDimPreserve(index);
    basic[index] = Variant(colors[i]);
  }
}

void RecolorLayoutsFromBasicColors() {
  const BoundedArray<Variant>& basic = MessParameter().ChannelColor;
  for (DisplayLayout& r : Layouts()) {
    const int32_t count = std::min<int32_t>(r.ChannelCount, static_cast<int32_t>(r.Channels.size()));
    for (int32_t i = 0; i < count; ++i) {
      DisplayChannel& c = r.Channels[r.Channels.Lower() + i];
      const int32_t k = c.ResultKind;
      // Kinds 9 and 30 keep their own colour here, although their captions carry a channel number.
      const bool perChannel = (k < 40 && k != 7 && k != 9 && k != 30) || k == 47 || k == 50 || SummaryKind(k);
      if (perChannel && basic.Has(c.ChannelNumber - 1)) {
        c.Color = static_cast<int32_t>(basic[c.ChannelNumber - 1].NumberOr(0.0));
      }
    }
  }
}

}  // namespace ignova
