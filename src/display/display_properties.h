// The display-properties button of a display window: the display-settings dialog for the window's record,
// now or, while the engine is inside its tick, through the job queue.
#pragma once

#include "display/display_window.h"

#include <cstdint>

namespace ignova {

// Nothing while a stream recording runs (a run is active and the main toolbar's "Measure" is disabled);
// queued as `job` ("Display property call SCOPE" / "... TABLE") with the window's Tag as its source while
// the engine's JobsBusy is set; otherwise the dialog in `settingsMode` for the window's record at once,
// with the file name "c:\dummy.asc". A Tag that names no record opens nothing.
void RequestDisplayProperties(const DisplayWindow& window, const char* job, int16_t settingsMode);

}  // namespace ignova
