// The display settings dialog as logic over plain data: the values, enabled and visible states of its
// controls, its working copy of the channels, and every rule that opens, fills and applies it. The window
// (export/ui) only mirrors this form and feeds the user's input back, so the automatic export and the
// tests run the same rules without a window.
//
// Modes: 1 diagram, 2 table, 3 export, 4 bar chart. The layout index is that of the edited record of
// Layouts, or -1 export, -2 define the default export, -3 automatic export.
#pragma once

#include "display/graph_settings.h"
#include "params/layout_records.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ignova {

struct FormControl {
  bool visible = true;
  bool enabled = true;
};

struct FormListLine {
  std::string text;
  int32_t key = 0;
  bool selected = false;
};

struct FormList {
  std::vector<FormListLine> lines;
  int32_t current = -1;  // the line with the focus rectangle; -1 none
  bool AnySelected() const;
  int32_t FirstSelected() const;  // -1 when none
  std::vector<std::string> Texts() const;
};

// Key codes of the Y boxes' key-up rule.
namespace key {
constexpr int16_t kBackspace = 8;
constexpr int16_t kEnter = 13;
constexpr int16_t kEscape = 27;
}  // namespace key

struct GraphSettingsForm {
  // Dialog state of one opening.
  int16_t LayoutIndex = 0;
  int32_t DialogMode = 0;
  bool AllowTypeChange = false;
  bool Cancelled = false;
  std::array<int16_t, 5> TypeToIndex{};
  std::array<int16_t, 5> IndexToType{};
  std::array<bool, 2> ChosenKindFlags{};
  std::vector<DisplayChannel> EditChannels;
  // Entries the chosen list cannot show (an acquisition channel beyond the acquisition software's
  // count, the speed curve while the window end is exclusive): kept out of the working copy so that
  // entry i stays line i, and written back behind the others whenever channels are stored.
  std::vector<DisplayChannel> SetAside;
  bool ShowingChannel = false;
  std::string LastYLimitBox = "frmGraphSettings";
  int32_t PendingBox = -1;  // the Y box with a pending edit, -1 none (frmOk hidden)

  // Control values.
  std::string Caption = "Layout properties";
  std::string Label0 = "Designation";
  std::string txtBezeichnung;
  std::vector<std::string> typeItems;  // cboGrafikTypen
  int32_t typeIndex = -1;
  std::string typeText;
  std::string xstart, xende;
  std::string lblxstartmin = "min(-360)", lblxendemax = "max(360)";
  FormList chosen;     // lstKanäle
  FormList available;  // lstKanäleChoice
  std::array<std::string, 2> txtYLimit;
  std::array<bool, 2> yLimitYellow{};
  int16_t ChkAutoScale = 0, chkYVisible = 0;
  int16_t chkAkt = 0, chkMit = 0, chkMax = 0, chkMin = 0, chkSTA = 0, chkVarCoeff = 0;
  int16_t chkMajorGrid = 0, chkMinorGrid = 0, chkLogScale = 0, chk3D = 0;
  std::vector<std::string> exportItems;  // cboExport
  int32_t cboExport = -1;
  std::vector<std::string> cycleItems;   // cmbExportedCycles
  int32_t cmbExportedCycles = -1;
  std::string txtCycleFrom, txtCycleTo;
  std::string lblCycleFromMin = "min(1)", lblCycleToMax = "max(1000)";
  int16_t chkHeaderExport = 0, chkExportAverageOnly = 0, chkXaxe_ExportType = 0, chkMakeDefaultExport = 0;
  int32_t frmStatistikLeft = 1965;           // twips
  int32_t frmExportLeft = 2160;
  int32_t frmGlobalExportLeft = 6000, frmGlobalExportWidth = 2010;

  // Enabled and visible state of the controls by object name, as designed until a rule changes it.
  std::map<std::string, FormControl> controls = DesignControls();
  FormControl& Control(const std::string& name) { return controls[name]; }
  const FormControl& Control(const std::string& name) const;

  static std::map<std::string, FormControl> DesignControls();
};

// Prepares the form for one opening. False when the dialog is not to be shown: an index outside Layouts
// in a layout mode (logged; the form reports Cancelled), or the automatic export.
bool InitGraphSettings(GraphSettingsForm& f, int16_t layoutIndex, int32_t mode, bool allowTypeChange);

// A graph type chosen in, or typed into, the type box.
void GraphTypeChosen(GraphSettingsForm& f, int32_t index);
void GraphTypeTyped(GraphSettingsForm& f, const std::string& text);

// Rebuilds the chosen list from the working copy (unless onlyAvailable), the available list and the
// X-axis controls for the graph type.
void FillKanalCombos(GraphSettingsForm& f, bool onlyAvailable);

// ">>" (choose) and "<<" (remove); a double click on a line of either list does the same.
void ChooseLines(GraphSettingsForm& f);
void RemoveLines(GraphSettingsForm& f);

// Takes the entry of a chosen line's key out of the working copy (later entries move down one place).
void RemoveColumn(GraphSettingsForm& f, int32_t lineKey);

// Shows the properties of the selected chosen lines (store false), or stores one of them into every
// selected entry (store true; which: 1 Y-Min, 2 Y-Max, 3 autoscale, 4 axis shown).
void FillKanalInfos(GraphSettingsForm& f, bool store, int32_t which = 0);
void ShowChannelLimits(GraphSettingsForm& f, bool enable);

// A click on the chosen list (the selection already set): loads the channel's properties, guarded so
// that no check-box rule stores meanwhile.
void ChosenLineClicked(GraphSettingsForm& f);

// The user clicked a check box (its value already set in the form).
void AutoScaleClicked(GraphSettingsForm& f);
void AxisVisibleClicked(GraphSettingsForm& f);
void MajorGridClicked(GraphSettingsForm& f);
void ExportAverageOnlyClicked(GraphSettingsForm& f);
void ExportedCyclesClicked(GraphSettingsForm& f);

// The Y boxes: a key released (key codes of the platform: 48..57 digits, 96..105 keypad digits, 188..190
// comma, minus and period, 109/110 keypad minus and decimal), the focus leaving a box for
// `toCommandButton` or anything else, and the confirm (1) and discard (0) buttons beside a pending edit.
void YLimitKeyUp(GraphSettingsForm& f, int32_t box, int16_t keyCode);
void YLimitLostFocus(GraphSettingsForm& f, int32_t box, bool toCommandButton);
void ConfirmYLimit(GraphSettingsForm& f, int32_t index);
std::string YLimitBoxName(int32_t box);

// Turns the chosen list into the working copy and, with apply, writes the dialog into the record (or
// into ExportLayout, the cycle range included). False when no channel is chosen (after the message).
bool SaveLayout(GraphSettingsForm& f, bool apply);

// The cycle-range controls into ExportLayout, as typed (the export clamps them).
void StoreExportCycles(const GraphSettingsForm& f);

// OK of the layout modes: stores and rebuilds the window. False when the dialog stays open.
bool ConfirmLayout(GraphSettingsForm& f);

}  // namespace ignova
