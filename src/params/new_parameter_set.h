// Defaults of the whole parameter set.
#pragma once

#include <filesystem>

namespace ignova {

// Gives the whole parameter set its defaults: one cylinder of a four-stroke engine, the measurement and
// knock settings, the calculation settings, the acquisition window placement, the cycle buffer and the
// per-channel arrays, the global header, the export settings and the customer project.
// `loaderCall` is true when the parameter-file loader calls it because the autosave file is missing:
// the layout array then becomes one free record and nothing is opened. Otherwise (the main window's new
// parameter set command) the layouts are reset and the parameter dialog opens on its first page.
// Failures go to the error handler ("ModCommon NewParameterSet").
void NewParameterSet(bool loaderCall);

// Puts BerechnungsParameter into its default state (zero-point settings, medium, smoothing, trigger
// offset, clock edges and the injection table seeded from the legacy settings of MessParameter).
// ManualDriftPos follows the CycleEndAngle in force. Raises errors to the caller.
void ResetBerechnungsParameter();
// The name the file loader and the new parameter set know the same reset by.
inline void ResetAveraging() { ResetBerechnungsParameter(); }

// The demo recording offered as the simulation file of a new parameter set: "DemoData.cab" in the
// "Data" folder of the program folder.
std::filesystem::path DemoRecordingPath();

}  // namespace ignova
