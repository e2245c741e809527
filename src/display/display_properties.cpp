#include "display/display_properties.h"

#include "display/display_hooks.h"
#include "shell/call_stack.h"
#include "shell/main_controls.h"

namespace ignova {

void RequestDisplayProperties(const DisplayWindow& window, const char* job, int16_t settingsMode) {
  // Nothing while a stream recording runs (a run whose switch to stream is no longer offered).
  if (DisplayHook().scopeOn() && !Controls().ButtonEnabled("Measure")) return;
  if (DisplayHook().jobsBusy()) {
    CallStack().AddToList(job, window.Tag());
    return;
  }
  const std::optional<int32_t> index = window.TagIndex();
  if (!index || *index < INT16_MIN || *index > INT16_MAX) return;
  DisplayHook().graphSettings(static_cast<int16_t>(*index), settingsMode, false, "c:\\dummy.asc");
}

}  // namespace ignova
