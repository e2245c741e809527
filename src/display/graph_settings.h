// The stand-in for the display-settings dialog (frmGraphSettings_Init) until the dialog itself exists.
#pragma once

#include <cstdint>
#include <string>

namespace ignova {

// Modes of the display-settings dialog.
inline constexpr int16_t kSettingsDiagram = 1;
inline constexpr int16_t kSettingsTable = 2;
inline constexpr int16_t kSettingsExport = 3;
inline constexpr int16_t kSettingsBarChart = 4;

// Confirms at once, as the real dialog does on OK: a record without channels gets one channel (channel 1,
// cylinder pressure on a diagram, maximum pressure on a table or bar chart, default colour, automatic
// scale, axis shown; a table shows the "Actual" column), a bar chart becomes window type 7, the units and
// names are brought up to date and the record's window is rebuilt and shown. Returns the dialog's Cancelled flag: false.
bool PlaceholderGraphSettings(int16_t index, int16_t mode, bool isNew, const std::string& fileName);

}  // namespace ignova
