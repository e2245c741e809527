#include "display/graph_settings.h"

#include "display/channel_captions.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"

namespace ignova {

namespace {

constexpr int16_t kMaximumPressure = 10;

}  // namespace

bool PlaceholderGraphSettings(int16_t index, int16_t mode, bool isNew, const std::string& fileName) {
  UpdateWindowRange();
  std::vector<DisplayLayout>& layouts = Layouts();
  if (index < 0 || index >= static_cast<int32_t>(layouts.size())) return false;
  DisplayLayout& record = layouts[index];
  if (record.ChannelCount < 1) {
    DisplayChannel first;
    first.ChannelNumber = 1;
    first.ResultKind = mode == kSettingsDiagram ? kind::kCylinderPressure : kMaximumPressure;
    first.Autoscale = true;
    first.AxisVisible = true;
    // Both default kinds are shown in the channel's own unit. Set here rather than left to
    // UpdateKanaldaten, whose pass ends at a free record without channels ahead of this one.
    const MotorDataRecord& md = MotorData();
    if (md.Unit.Has(0)) first.Caption = Variant(md.Unit[0]);
    if (md.ChannelName.Has(0)) first.CaptionSource = Variant(md.ChannelName[0]);
    record.Channels = BoundedArray<DisplayChannel>(0, 0, first);
    record.ChannelCount = 1;
    // A new table shows at least its channel's value.
    if (mode == kSettingsTable) record.ShowActual = 1;
  }
  if (mode == kSettingsBarChart) record.WindowType = 7;
  UpdateKanaldaten();
  UpdateWindowRange();
  InitLayouts(index, true, false, false);
  return false;
}

}  // namespace ignova
