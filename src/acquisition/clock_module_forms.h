// frmTXOptions and frmTXSettings as values: what their lists offer and select, and what OK stores and
// sends. The windows show these forms and hand their OK here.
#pragma once

#include "acquisition/sensor_table.h"

#include <array>
#include <string>
#include <vector>

namespace ignova {

// Lists the module's settings share: the input filters and the numbers 0..last as text.
std::vector<std::string> FilterEntries();
std::vector<std::string> NumberEntries(int last);

// Routing of AUX1, AUX2, DI6 and DI7.
std::vector<std::string> DirectionEntries();
std::vector<std::string> AuxSignalEntries();
std::vector<std::string> DiSignalEntries();

// The lists of frmTXOptions: 0 AUX1 direction, 1 AUX1 signal, 2 AUX2 direction, 3 AUX2 signal, 4 DI6
// signal, 5 DI7 signal. A position of -1 is a stored value the list cannot show; storing keeps it.
using RoutingPositions = std::array<int, 6>;
RoutingPositions RoutingToPositions(const TachyxOutputRouting& routing);
void PositionsToRouting(const RoutingPositions& positions, TachyxOutputRouting& routing);

// OK of frmTXOptions: stores the routing, programs the module for the active sensor and writes
// "Sensors.ini", under the hourglass.
void TXOptionsOk(const RoutingPositions& positions);

// frmTXSettings: three frames, eight rows (rows 0-3 in frame 0, 4-5 in frame 1, 6-7 in frame 2).
struct SettingRow {
  std::string label;
  std::vector<std::string> entries;
  int selected = -1;
  bool visible = false;
};

struct TXSettingsForm {
  std::array<std::string, 3> frameCaption{" Clock ", "", ""};
  std::array<bool, 3> frameVisible{};
  std::array<SettingRow, 8> rows;
};

// Fills one row from the table entry `sensorIndex`; an unknown setting name fills nothing.
void FillSettingCombos(TXSettingsForm& form, const std::string& setting, int row, int sensorIndex);
// The form for the active sensor, as the window shows it when it opens.
TXSettingsForm LoadTXSettings();
// Writes the rows into the active sensor (and the trigger pulses of the parameter set).
void SaveTXSettings(const TXSettingsForm& form);
// OK of frmTXSettings after the window closed: stores, programs the module, refreshes the status panels.
void TXSettingsOk(const TXSettingsForm& form);

// Programs the module for the active sensor after one of these dialogs' OK. A failure goes to the error
// handler with `source`: Retry programs again, any other answer goes on.
void ReprogramAfterDialog(const char* source);

}  // namespace ignova
