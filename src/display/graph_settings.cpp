#include "display/graph_settings.h"

#include "display/channel_captions.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "params/layout_records.h"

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
    record.Channels = BoundedArray<DisplayChannel>(0, 0, first);
    record.ChannelCount = 1;
  }
  if (mode == kSettingsBarChart) record.WindowType = 7;
  UpdateKanaldaten();
  UpdateWindowRange();
  InitLayouts(index, true, false, false);
  return false;
}

}  // namespace ignova
