// The clock-sensor area of the parameter dialog's measurement page: sensor type, resolution, pulse count,
// trigger pulse, both-edge clocking and, with the clock module present, the module's sensor list with the
// option rows of the chosen sensor.
//
// The controls are held here as plain values; the window shows them and hands the user's clicks to the
// handlers below. A handler that changes a selection by code runs that control's click as the window
// would (so selecting a resolution runs ResolutionClick), which keeps the order of effects in one place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

struct PageList {
  std::vector<std::string> items;
  int selected = -1;
  bool visible = true;
  bool enabled = true;
  std::string SelectedText() const;
};

struct SensorOptionRow {
  std::string label;
  PageList list;  // visible: the row (label and list) is shown
};

inline constexpr int kSensorOptionRows = 8;
inline constexpr int kSensorOptionFrames = 3;

struct ClockSensorPage {
  // Controls.
  PageList SensorType;
  std::string txtCDMCount;
  bool txtCDMCountEnabled = true;
  PageList Resolution;
  std::array<bool, 2> chkTrgPulsType{true, false};
  bool trgPulsTypeVisible = true;
  bool chkCDMBothEdges = false;
  bool bothEdgesVisible = false;
  bool bothEdgesEnabled = true;
  PageList TachyxCombo;               // visible: the module group (list, frames, "+" and "-")
  bool removeSensorEnabled = false;
  std::array<std::string, kSensorOptionFrames> frameCaption{" Clock ", " Trigger ", " Interpolation weighting "};
  std::array<bool, kSensorOptionFrames> frameVisible{};
  std::array<SensorOptionRow, kSensorOptionRows> rows;

  // Dialog state the page shares with the dialog.
  bool DialogReady = false;
  int16_t FieldDegreesPerCycle = 720;  // cycle length of the engine type being edited
  bool UpdatingRows = false;           // set while a handler changes the trigger pair by code
  int engineTypePosition = 0;          // selected position of the dialog's engine-type list

  // What the page calls in the rest of the dialog; empty members do nothing.
  std::function<void()> EnableControls;
  std::function<void()> UpdateMaxCycles;
  // The add-sensor dialog, modal.
  std::function<void()> ShowAddSensor;
};

// Position numbers of the sensor-type list with the module present.
enum SensorTypePosition : int { kPosCdm = 0, kPosTrg = 1, kPosTachyxCa = 2, kPosTachyxCdm = 3, kPosTachyxEncoder = 4 };

// The entries of the sensor-type list for a hardware type, with or without the clock module.
std::vector<std::string> SensorTypeEntries(const std::string& adType, bool modulePresent);

// Whether the count in the box is clocked on both edges of a CDM sensor, so that twice as many pulses
// reach the acquisition. A count loaded so is shown halved with the box ticked. Where the box can be
// changed (a KORVIN board's CDM sensor) it decides; where it is locked or hidden (data view, other
// hardware) it still shows the loaded flag, so that an unchanged OK gives back the count as loaded.
bool CountOnBothEdges(bool ticked, bool visible, bool enabled, std::string_view adType);

// The position in SensorType that matches the stored sensor type (module absent) or the kind of the
// sensor chosen in TachyxCombo (module present).
int16_t GetSensorTypeIndex(const ClockSensorPage& page);
// The sensor type code of the selected entry: 0 CDM, 1 CA, 2 TRG; 0 for the module's types and no
// selection.
int16_t SetSensorTypeIndex(const ClockSensorPage& page);

// Rebuilds the resolution list for the selected sensor type and selects the entry nearest to the
// previous resolution.
void SensorType_Click(ClockSensorPage& page);
void ResolutionClick(ClockSensorPage& page);
// The user clicked trigger box `index`; its new state is already in chkTrgPulsType.
void TrgPulsTypeClick(ClockSensorPage& page, int index);

// The dialog applies an edited pulse count: limited to 120..32000, then the lists follow.
void ApplyPulseCountEdit(ClockSensorPage& page);
// A click on chkCDMBothEdges (its new state already in the page).
void BothEdgesClick(ClockSensorPage& page);

// The page's share of EnableControls.
void EnableSensorPageControls(ClockSensorPage& page);

// Module group.
void SelectSensorType(ClockSensorPage& page, int position);
void SelectTachyxSensor(ClockSensorPage& page, int position);
void TachyxCombo_Click(ClockSensorPage& page);
// Fills one option row from the table entry `sensor`; an unknown tag does nothing.
void FillSensorCombo(ClockSensorPage& page, const std::string& tag, int row, int sensor);
void SensorRowClick(ClockSensorPage& page, int row);
// Writes the option rows into the chosen sensor (module present only); for a CDM sensor row 5 sets the
// parameter set's trigger pulses. A row without a selection leaves its field as it is.
void StoreSensorSettings(const ClockSensorPage& page);
float GetSensorBaseResolution(const ClockSensorPage& page);
void AddSensorClick(ClockSensorPage& page);
void RemoveSensorClick(ClockSensorPage& page);
// The module's sensor names in table order.
std::vector<std::string> SensorNames();

// The resolution selected, read as the page reads it (0 with no selection).
double SelectedResolution(const ClockSensorPage& page);

}  // namespace ignova
