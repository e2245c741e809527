// Wiring the display windows into the rest of the program.
#pragma once

namespace ignova {

// Fills what other subsystems call of the displays: the parameter set's hooks (default colours, reset,
// save, unload and rebuild of the layouts, the channel captions, the standard redraw), the main window's
// commands (new diagram, table and bar chart, clear all, hide and show all) and start-up's
// InitDefaultColors. Call once at start-up, before the autosave file is loaded.
void InstallDisplayHooks();

}  // namespace ignova
