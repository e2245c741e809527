/*
 * Gives the display windows one shared set of replaceable callbacks, each preset so that it can be
 * called before an owner assigns its own. DisplayHook creates the set on first use and returns the
 * same object to all callers, so a replaced callback takes effect from the next call.
 */
#include "display/display_hooks.h"

#include "display/cursor_info.h"
#include "display/cursors.h"
#include "display/graph_settings.h"
#include "params/parameter_records.h"

namespace ignova {

DisplayHooks::DisplayHooks()
    : getResultValue([](int16_t, int32_t, int32_t) { return Variant(); }),
      getResultUnit([](int16_t) { return std::string(); }),
      channelLabel(DefaultChannelLabel),
      remoteStarted([] { return false; }),
      scopeOn([] { return false; }),
      jobsBusy([] { return false; }),
      graphSettings(PlaceholderGraphSettings),
      cursorInfoVisible(CursorInfoVisible),
      showCursor(ShowCursor),
      refreshCursorInfo([](GraphModel& graph) { CursorInfoRefresh(graph, 1); }),
      unloadCursorInfo(UnloadCursorInfo),
      showAcquisitionWindow([] {}) {}

DisplayHooks& DisplayHook() {
  static DisplayHooks hooks;
  return hooks;
}

// Channel 3 looks up index 2: a stored 0 gives "1", while a negative or absent entry gives "3".
std::string DefaultChannelLabel(int16_t channel) {
  const BoundedArray<int16_t>& cylinders = MotorGeometry().CylinderOfChannel;
  const int32_t index = channel - 1;
  if (cylinders.Has(index) && cylinders[index] >= 0) return std::to_string(cylinders[index] + 1);
  return std::to_string(channel);
}

}  // namespace ignova
