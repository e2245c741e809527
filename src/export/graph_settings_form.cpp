/*
 * Holds the logic of the dialog that sets up a diagram, table, bar chart or export, working on a
 * form structure instead of on screen controls. InitGraphSettings copies a layout record or the
 * export layout into the form, the event functions change that copy, and SaveLayout with apply set
 * writes it back. A list line's key packs kind, channel and a position in EditChannels, so lists
 * and channel copy have to change together; FillKanalCombos restores that match. Enabled states
 * build on each other, which makes the order of several calls matter.
 */
#include "export/graph_settings_form.h"

#include "display/layout_registry.h"
#include "export/channel_lines.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace ignova {

namespace {

constexpr int32_t kChannelFrameLeft = 278;  // twips: where the statistics and export frames move to
constexpr int32_t kExportFrameWidth = 2250;
constexpr int32_t kXFrameRight = 278 + 7665;
constexpr const char* kFormName = "frmGraphSettings";
constexpr const char* kDisplayOptions = "frmGraphSettings";
constexpr const char* kChannelProperties = "frmKanalEigenschaften";

// The boxes for the start and end of the x axis with their labels, shown and hidden as one group.
const char* const kXControls[] = {"lblxstartmin", "lblxendemax", "lblXStart", "xstart", "lblXEnde", "xende"};

int16_t Checked(bool on) { return on ? 1 : 0; }

// A Single as the number boxes show it: at most seven significant digits, no trailing zeros.
std::string SingleText(double v) {
  char buffer[32];
  // Going through float and seven digits hides the noise of the wider type: a stored single 0.1
  // shows as "0.1".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(static_cast<float>(v)));
  return buffer;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, so a char has to become unsigned first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A LayoutIndex of 0 or more names a layout record; negative ones belong to the export settings.
bool LayoutMode(const GraphSettingsForm& f) { return f.LayoutIndex >= 0; }

// Per-channel kinds are told apart by their channel (or row) too; every other kind is listed once.
bool SameChannel(int32_t kindA, int32_t channelA, int32_t kindB, int32_t channelB) {
  if (kindA != kindB) return false;
  const LineClass c = ClassOfKind(kindA);
  // Cylinder 1 and cylinder 2 of one kind are two channels. An acquisition kind matches whatever
  // its channel number, which has to be so because FillKanalCombos puts channel 1 into its keys.
  if (c == LineClass::Cylinder || c == LineClass::Additional || c == LineClass::Injection) return channelA == channelB;
  return true;
}

void SetXControlsVisible(GraphSettingsForm& f, bool visible) {
  for (const char* name : kXControls) f.Control(name).visible = visible;
}

// The graph-type item of a window type; a type the box does not know selects item 0.
int32_t TypeItem(const GraphSettingsForm& f, int32_t windowType) {
  if (windowType < 1 || windowType > 5) return 0;
  // With the table for layouts, window types 1, 2 and 5 give items 0, 1 and 2. A bar chart's type
  // 7 lies outside the range and gives 0.
  return f.TypeToIndex[static_cast<size_t>(windowType - 1)];
}

std::vector<DisplayChannel> RecordChannels(const DisplayLayout& r) {
  std::vector<DisplayChannel> list;
  // The stored count is not relied on alone: it is cut to the array's size, and a negative one
  // gives an empty list. The index starts from Lower() because the array's first index need not be
  // 0.
  const int32_t count = std::min<int32_t>(r.ChannelCount, static_cast<int32_t>(r.Channels.size()));
  for (int32_t i = 0; i < count; ++i) list.push_back(r.Channels[r.Channels.Lower() + i]);
  return list;
}

// Channels the list could not show are put back behind the shown ones, so saving the dialog does
// not lose them. Three shown and one set aside are stored as four.
BoundedArray<DisplayChannel> StoredChannels(const GraphSettingsForm& f) {
  std::vector<DisplayChannel> list = f.EditChannels;
  list.insert(list.end(), f.SetAside.begin(), f.SetAside.end());
  return BoundedArray<DisplayChannel>::FromValues(std::move(list));
}

// The order of the items has to agree with TypeToIndex and IndexToType in InitGraphSettings. With
// the middle item the positions stand for window types 1, 2 and 5, without it for 1 and 5.
std::vector<std::string> GraphTypeNames(bool withVolume) {
  std::vector<std::string> items = {GetText(5004)};
  if (withVolume) items.push_back(GetText(5006));
  items.push_back(GetText(5008));
  return items;
}

void SelectGraphType(GraphSettingsForm& f, int32_t item) {
  if (item < 0 || item >= static_cast<int32_t>(f.typeItems.size())) item = 0;
  GraphTypeChosen(f, item);
}

// Fills the form from the layout record and shows the frames that fit the dialog mode. It returns
// false, with a log entry, when the index has no record; noChannels tells the caller whether there
// is a chosen list to build.
bool PrepareLayoutMode(GraphSettingsForm& f, bool& noChannels) {
  std::vector<DisplayLayout>& layouts = Layouts();
  if (f.LayoutIndex < 0 || f.LayoutIndex >= static_cast<int32_t>(layouts.size())) {
    WriteLog("no layout record " + std::to_string(f.LayoutIndex), "frmGraphSettings_Init", 9);
    return false;
  }
  const DisplayLayout& r = layouts[static_cast<size_t>(f.LayoutIndex)];
  f.EditChannels = RecordChannels(r);
  noChannels = r.ChannelCount < 1;
  f.txtBezeichnung = r.Name;
  switch (f.DialogMode) {
    case kSettingsDiagram:
      f.Control(kChannelProperties).enabled = true;
      f.Control("frmxachse").visible = true;
      f.Control("frmStatistik").enabled = false;
      f.Control("cboGrafikTypen").enabled = f.Control("xstart").enabled = f.Control("xende").enabled = true;
      f.Control(kDisplayOptions).visible = true;
      f.Control("frmGlobalExportSettings").visible = false;
      f.typeItems = GraphTypeNames(true);
      SelectGraphType(f, TypeItem(f, r.WindowType));
      f.Control("chkLogScale").visible = f.typeIndex == 1;
      f.chkLogScale = r.LogScale;
      f.chk3D = r.Show3D;
      f.chkMajorGrid = r.MajorGrid;
      f.chkMinorGrid = r.MinorGrid;
      f.Control("chkMinorGrid").enabled = f.chkMajorGrid != 0;
      // Comes after SelectGraphType, because the list fill it triggers may put the window limits
      // into the boxes, and the record's own range has to replace them.
      f.xstart = SingleText(r.XStart);
      f.xende = SingleText(r.XEnd);
      f.Control("frmStatistik").visible = false;
      f.Control(kChannelProperties).visible = true;
      f.Control("frmExport").visible = false;
      f.Control("cmdColors").visible = true;
      break;
    case kSettingsTable: {
      f.Control("frmGlobalExportSettings").visible = false;
      f.Control(kDisplayOptions).visible = false;
      f.Control(kChannelProperties).enabled = false;
      f.Control("frmxachse").visible = false;
      f.Control("frmStatistik").enabled = true;
      f.Control("cboGrafikTypen").enabled = false;
      f.typeText.clear();
      f.Control("xstart").enabled = f.Control("xende").enabled = false;
      // With statistics switched off the boxes still show what the record holds, but they cannot
      // be changed.
      const bool statistics = MessParameter().StatisticsOn;
      f.chkMax = r.ShowMax;
      f.chkMin = r.ShowMin;
      f.chkMit = r.ShowMean;
      f.chkSTA = r.ShowStdDev;
      f.chkVarCoeff = static_cast<int16_t>(r.ShowVarCoeff.NumberOr(0.0));
      for (const char* name : {"chkMax", "chkMin", "chkMit", "chkSTA", "chkVarCoeff"}) {
        f.Control(name).enabled = statistics;
      }
      f.chkAkt = r.ShowActual;
      f.Control("frmStatistik").visible = true;
      f.frmStatistikLeft = kChannelFrameLeft;
      f.Control(kChannelProperties).visible = false;
      f.Control("frmExport").visible = false;
      f.Control("cmdColors").visible = true;
      break;
    }
    case kSettingsBarChart:
      f.Control("frmGlobalExportSettings").visible = false;
      f.Control(kChannelProperties).enabled = true;
      f.Control("frmxachse").visible = true;
      f.Control("frmStatistik").enabled = false;
      f.Control("cboGrafikTypen").enabled = f.Control("xstart").enabled = f.Control("xende").enabled = true;
      f.typeItems = GraphTypeNames(true);
      // Window type 7 has no item of its own, so the bar chart takes the item of type 5, which is
      // item 2 in the layout tables.
      SelectGraphType(f, f.TypeToIndex[4]);
      f.Control("frmStatistik").visible = false;
      f.Control(kChannelProperties).visible = true;
      f.Control("frmExport").visible = false;
      f.Control("cmdColors").visible = true;
      break;
    default:
      break;
  }
  return true;
}

void PrepareExportMode(GraphSettingsForm& f, bool& noChannels) {
  const DisplayLayout& e = ExportLayout();
  f.EditChannels = RecordChannels(e);
  noChannels = e.ChannelCount < 1;
  f.Control("frmGlobalExportSettings").visible = true;
  SetXControlsVisible(f, false);
  f.Control("xstart").enabled = f.Control("xende").enabled = false;
  f.Label0 = GetText(5013);
  f.Control(kChannelProperties).enabled = false;
  f.Control("frmStatistik").enabled = false;
  f.Control("frmxachse").visible = true;
  f.Control("cboGrafikTypen").enabled = true;
  f.typeText.clear();
  f.Control(kDisplayOptions).visible = false;
  f.typeItems = GraphTypeNames(false);
  // The position of an item is the format number kept in ExportOption, so the order must follow
  // ExportFormat.
  f.exportItems = {"Text", "ASCII (Concerto)", "Diadem", GetText(64550), "Excel"};
  f.txtBezeichnung = e.Name;
  f.Caption = GetText(5030);
  f.Control("frmStatistik").visible = false;
  f.Control(kChannelProperties).visible = false;
  f.Control("frmExport").visible = true;
  f.frmExportLeft = kChannelFrameLeft;
  f.Control("cmdColors").visible = false;
  // A window type below 1 is raised to 1, which selects the first item.
  SelectGraphType(f, TypeItem(f, std::max<int32_t>(e.WindowType, 1)));
  f.cboExport = e.ExportOption >= 0 && e.ExportOption <= 4 ? e.ExportOption : 0;
  ExportAverageOnlyClicked(f);
  // The two frames share one row: 278 + 2250 + 50 puts this frame at 2578, and the width up to the
  // right edge at 7943 is 5365.
  f.frmGlobalExportLeft = f.frmExportLeft + kExportFrameWidth + 50;
  f.frmGlobalExportWidth = kXFrameRight - f.frmGlobalExportLeft;
}

void FillExportOptions(GraphSettingsForm& f) {
  const ProgramSettings& s = Settings();
  f.chkHeaderExport = Checked(s.HeaderExport);
  f.chkXaxe_ExportType = Checked(s.ExportCycleByCycle);
  // A pressed average button ticks the box even when the saved setting is off.
  f.chkExportAverageOnly = Checked(AveragePressed() || s.ExportAverageOnly);
  f.cycleItems = {GetText(10200), GetText(10201), GetText(10202), GetText(10203)};
  DisplayLayout& e = ExportLayout();
  const double mode = e.ExportRangeMode.NumberOr(0.0);
  // Anything but 0 to 3 falls back to the first item, since the value becomes a list position.
  f.cmbExportedCycles = mode >= 0 && mode <= 3 ? static_cast<int32_t>(mode) : 0;
  ExportedCyclesClicked(f);
  UpdateWindowRange();
  // A bound that was never set stays blank instead of showing as 0.
  f.txtCycleFrom = e.ExportFirstCycle.IsEmpty() ? "" : SingleText(e.ExportFirstCycle.NumberOr(0.0));
  f.txtCycleTo = e.ExportLastCycle.IsEmpty() ? "" : SingleText(e.ExportLastCycle.NumberOr(0.0));
  f.lblCycleFromMin = "x-min(1)";
  const int32_t recorded = CyclesRecorded();
  const int32_t buffer = MessParameter().ScopeBuffer;
  // With a buffer of 101, 40 recorded cycles give 41. No recorded cycles, or 100 and more, give
  // the buffer size 101.
  const int32_t n = recorded > 0 && recorded < buffer - 1 ? recorded + 1 : buffer;
  f.lblCycleToMax = "y-max(" + std::to_string(n) + ")";
}

// Closes an edit of a y limit, whether it was stored or dropped. It undoes what the first key
// press in YLimitKeyUp did; without it the main OK button would stay disabled.
void EndPendingEdit(GraphSettingsForm& f) {
  f.yLimitYellow = {false, false};
  f.PendingBox = -1;
  f.Control("frmOk").visible = false;
  f.Control("cmdOK").enabled = true;
}

void TellSelectAChannel() { MsgBox(GetText(1002), MsgButtons::Ok, MsgIcon::Information); }

void RestoreCurrent(FormList& list, int32_t remembered) {
  const int32_t count = static_cast<int32_t>(list.lines.size());
  if (count == 0) {
    list.current = -1;
  } else {
    // A position past the end moves to the last line: 5 in a list of three becomes 2.
    list.current = remembered >= 0 && remembered < count ? remembered : count - 1;
  }
}

// The current lines are set after the fill, because filling replaces the available list along with
// its current position.
void AfterMove(GraphSettingsForm& f, int32_t chosenCurrent, int32_t availableCurrent) {
  FillKanalCombos(f, true);
  RestoreCurrent(f.chosen, chosenCurrent);
  RestoreCurrent(f.available, availableCurrent);
}

// Rebuilds the channel list in the order of the chosen lines. The entry is found by the line's
// position and not by the index in its key, which is out of date after a removal. With A, B, C and
// B removed, RemoveColumn leaves A, C, C and the lines A, C, so position 1 finds C although its
// key still says 2. The key serves here to recognise a newly added line, which gets a fresh
// channel.
std::vector<DisplayChannel> ChannelsFromChosenList(const GraphSettingsForm& f) {
  std::vector<DisplayChannel> list;
  const bool exportMode = !LayoutMode(f);
  for (size_t i = 0; i < f.chosen.lines.size(); ++i) {
    const LineKey k = SplitLineKey(f.chosen.lines[i].key);
    if (k.index != kNewLineIndex && i < f.EditChannels.size()) {
      list.push_back(f.EditChannels[i]);
    } else {
      list.push_back(NewDisplayChannel(k.kind, k.channel, exportMode));
    }
  }
  return list;
}

// The window type the chosen graph-type item stands for. A table's dialog has no type list; made the
// default export, it exports values per cycle.
int16_t ChosenWindowType(const GraphSettingsForm& f) {
  if (f.DialogMode == kSettingsTable) return 5;
  // A typed graph type leaves the index at -1, so storing it ends in an error instead of reading
  // outside the table.
  if (f.typeIndex < 0 || f.typeIndex > 4) ThrowSubscriptOutOfRange();
  // The table holds window types less one: item 2 of a layout gives 4 + 1 = 5, as does item 1 of
  // an export.
  return static_cast<int16_t>(f.IndexToType[static_cast<size_t>(f.typeIndex)] + 1);
}

}  // namespace

bool FormList::AnySelected() const { return FirstSelected() >= 0; }

int32_t FormList::FirstSelected() const {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].selected) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<std::string> FormList::Texts() const {
  std::vector<std::string> texts;
  for (const FormListLine& l : lines) texts.push_back(l.text);
  return texts;
}

const FormControl& GraphSettingsForm::Control(const std::string& name) const {
  // Reading an unknown name gives a default control and does not add one to the map.
  static const FormControl absent;
  const auto it = controls.find(name);
  return it == controls.end() ? absent : it->second;
}

std::map<std::string, FormControl> GraphSettingsForm::DesignControls() {
  std::map<std::string, FormControl> c;
  for (const char* name :
       {"txtBezeichnung", "frmxachse", "cboGrafikTypen", "lblXStart", "xstart", "lblxstartmin", "lblXEnde", "xende",
        "lblxendemax", "frmStatistik", "chkAkt", "chkMit", "chkMax", "chkMin", "chkSTA", "chkVarCoeff", "frmExport",
        "cboExport", "cmbExportedCycles", "txtCycleFrom", "txtCycleTo", "lblCycleFromMin", "lblCycleToMax",
        "chkMajorGrid", "chkMinorGrid", "chkLogScale", "frmGlobalExportSettings", "chkHeaderExport",
        "chkExportAverageOnly", "chkXaxe_ExportType", "lstKanäleChoice", "lstKanäle", "cmdChoice(0)",
        "cmdChoice(1)", "cmdColors", "chkMakeDefaultExport", "cmdCancel", "cmdOK"}) {
    c[name] = FormControl{};
  }
  c[kChannelProperties] = FormControl{false, true};
  for (const char* name : {"txtYLimit(0)", "txtYLimit(1)", "ChkAutoScale", "chkYVisible"}) c[name] = FormControl{true, false};
  c[kDisplayOptions] = FormControl{false, true};
  c["chk3D"] = FormControl{false, true};
  c["frmOk"] = FormControl{false, true};
  return c;
}

// Sets up the form for one opening of the dialog. The type tables come first because the prepare
// functions translate through them, then the mode's own values, the export options, the lists and
// finally the enabled states that depend on all of these.
bool InitGraphSettings(GraphSettingsForm& f, int16_t layoutIndex, int32_t mode, bool allowTypeChange) {
  f.LayoutIndex = layoutIndex;
  f.AllowTypeChange = allowTypeChange;
  f.DialogMode = mode;
  f.LastYLimitBox = kFormName;
  if (mode == kSettingsExport) {
    // TypeToIndex goes from window type less one to item, IndexToType back again. In an export
    // type 5 is item 1; in the layout tables below it is item 2, since type 2 takes item 1.
    f.TypeToIndex = {0, 0, 0, 0, 1};
    f.IndexToType = {0, 4, 0, 0, 0};
  } else {
    f.TypeToIndex = {0, 1, 0, 0, 2};
    f.IndexToType = {0, 1, 4, 0, 0};
  }
  f.Cancelled = false;
  f.typeItems.clear();
  f.typeIndex = -1;
  f.typeText.clear();
  f.Caption = GetText(40900);
  f.Label0 = GetText(40901);

  // Passed to FillKanalCombos as onlyAvailable, so without stored channels the chosen list stays
  // empty.
  bool noChannels = true;
  if (mode == kSettingsDiagram || mode == kSettingsTable || mode == kSettingsBarChart) {
    if (!PrepareLayoutMode(f, noChannels)) {
      f.Cancelled = true;
      return false;
    }
  } else if (mode == kSettingsExport) {
    PrepareExportMode(f, noChannels);
  }

  f.Control("cboGrafikTypen").enabled = f.AllowTypeChange || mode == kSettingsExport;
  const bool defaultExport = f.LayoutIndex < -1;
  f.chkMakeDefaultExport = Checked(defaultExport);
  f.Control("chkMakeDefaultExport").enabled = !defaultExport;
  // Must precede the list fill, which reads chkExportAverageOnly to decide whether cycle-by-cycle
  // export can be chosen.
  FillExportOptions(f);
  // Choosing the graph type above has already filled the available list against an older chosen
  // list, so both start afresh.
  f.chosen = FormList{};
  f.available = FormList{};
  f.ChosenKindFlags = {false, false};
  FillKanalCombos(f, noChannels);
  // Set before ExportedCyclesClicked, which takes the state of the two cycle boxes from it.
  f.Control("cmbExportedCycles").enabled = f.chkExportAverageOnly == 0;
  ExportedCyclesClicked(f);
  ShowChannelLimits(f, false);
  f.yLimitYellow = {false, false};
  f.txtYLimit = {"", ""};
  // Index -3 returns false as well, but with the form completely filled and Cancelled left false.
  return f.LayoutIndex != -3;
}

void GraphTypeChosen(GraphSettingsForm& f, int32_t index) {
  f.typeIndex = index;
  // FillKanalCombos goes by this text and not by the index, so it has to be set before the fill.
  f.typeText = index >= 0 && index < static_cast<int32_t>(f.typeItems.size()) ? f.typeItems[static_cast<size_t>(index)]
                                                                               : std::string();
  FillKanalCombos(f, true);
  f.Control("chkLogScale").visible = f.typeIndex == 1;
}

void GraphTypeTyped(GraphSettingsForm& f, const std::string& text) {
  f.typeText = text;
  // No item stands behind a typed text. The lists still follow it when it matches a type name in
  // either case of letters.
  f.typeIndex = -1;
  FillKanalCombos(f, true);
}

// Builds the lists from the working copy. With onlyAvailable set, the chosen lines and
// EditChannels stay as they are and just the available list is made again; otherwise the chosen
// list is rebuilt first, which also gives every line a key with its current position.
void FillKanalCombos(GraphSettingsForm& f, bool onlyAvailable) {
  if (!onlyAvailable) {
    f.chosen = FormList{};
    std::vector<DisplayChannel> shown;
    for (const DisplayChannel& entry : f.EditChannels) {
      std::string text;
      bool showable = ChosenEntryShowable(entry) && static_cast<int32_t>(shown.size()) < kMaxChosenLines;
      if (showable) {
        try {
          text = LineText(entry.ResultKind, entry.ChannelNumber);
        } catch (const std::exception&) {
          showable = false;
        }
      }
      if (!showable) {
        // An entry beyond the line limit, of a kind that cannot be shown or without a text is kept
        // here for StoredChannels. It leaves EditChannels below, so the next fill does not set it
        // aside a second time.
        f.SetAside.push_back(entry);
        continue;
      }
      const bool acquisition = ClassOfKind(entry.ResultKind) == LineClass::Acquisition;
      // The position among the shown entries, which is also the position in EditChannels once
      // shown has replaced it.
      const int32_t index = static_cast<int32_t>(shown.size());
      f.chosen.lines.push_back(
          FormListLine{text, ComposeLineKey(entry.ResultKind, acquisition ? 1 : entry.ChannelNumber, index)});
      shown.push_back(entry);
    }
    f.EditChannels = std::move(shown);
  }

  f.available = FormList{};
  // The range of kinds to offer. Tables and per-cycle values use 10 to 100, the two curve types 0
  // to 9, and a text that matches no type name opens it to -1 to 100.
  int32_t lo = 10;
  int32_t hi = 100;
  if (f.DialogMode != kSettingsTable) {
    const MessParameterRecord& mp = MessParameter();
    const bool exportMode = f.DialogMode == kSettingsExport;
    if (EqualsNoCase(f.typeText, GetText(5004))) {
      lo = 0;
      hi = 9;
      f.lblxstartmin = "min(" + std::to_string(mp.WindowStart) + ")";
      f.lblxendemax = "max(" + std::to_string(mp.WindowEnd) + ")";
      SetXControlsVisible(f, !exportMode);
      if (f.AllowTypeChange) {
        // A start of 0 and an end of 1 or less count as not set and take the window limits. This
        // also applies to a start of 0 that came from the record.
        if (ParseNumber(std::string_view(f.xstart)) == 0) f.xstart = std::to_string(mp.WindowStart);
        if (ParseNumber(std::string_view(f.xende)) <= 1) f.xende = std::to_string(mp.WindowEnd);
      }
    } else if (EqualsNoCase(f.typeText, GetText(5006))) {
      lo = 0;
      hi = 9;
      SetXControlsVisible(f, !exportMode);
      f.Control("lblxstartmin").visible = f.Control("lblxendemax").visible = false;
      if (f.AllowTypeChange) {
        if (ParseNumber(std::string_view(f.xstart)) < 0) f.xstart = "0";
        // An end above 60 is taken for a limit of the other curve type, so a leftover 360 becomes
        // 1.
        if (ParseNumber(std::string_view(f.xende)) > 60) f.xende = "1";
      }
    } else if (EqualsNoCase(f.typeText, GetText(5008))) {
      SetXControlsVisible(f, false);
    } else {
      lo = -1;
      SetXControlsVisible(f, false);
    }
  }

  for (const CandidateLine& c : AvailableCandidates(lo, hi)) {
    // Channels already chosen are left out, compared by kind and, where it matters, by channel;
    // the positions in the keys play no part.
    const bool chosen = std::any_of(f.chosen.lines.begin(), f.chosen.lines.end(), [&](const FormListLine& l) {
      const LineKey k = SplitLineKey(l.key);
      return SameChannel(k.kind, k.channel, c.kind, c.channel);
    });
    if (!chosen) f.available.lines.push_back(FormListLine{c.text, ComposeLineKey(c.kind, c.channel, kNewLineIndex)});
  }

  if (f.DialogMode == kSettingsExport) {
    f.ChosenKindFlags = {false, false};
    for (const FormListLine& l : f.chosen.lines) {
      // The first flag stands for a chosen kind below 10, the second for one from 10 up. Once both
      // are set, further lines cannot change anything.
      f.ChosenKindFlags[SplitLineKey(l.key).kind < 10 ? 0 : 1] = true;
      if (f.ChosenKindFlags[0] && f.ChosenKindFlags[1]) break;
    }
    // Exporting cycle by cycle needs at least one curve among the chosen lines and is ruled out by
    // an average-only export.
    f.Control("chkXaxe_ExportType").enabled = f.ChosenKindFlags[0] && f.chkExportAverageOnly == 0;
  }
}

void ChooseLines(GraphSettingsForm& f) {
  if (!f.available.AnySelected()) return;
  const int32_t remembered = f.available.current;
  for (const FormListLine& l : f.available.lines) {
    if (!l.selected) continue;
    // At the limit the remaining selected lines are not moved; the refill in AfterMove offers them
    // again.
    if (static_cast<int32_t>(f.chosen.lines.size()) >= kMaxChosenLines) break;
    const LineKey k = SplitLineKey(l.key);
    // The new line has no entry in EditChannels yet. SaveLayout creates one and then gives the
    // line a proper position.
    f.chosen.lines.push_back(FormListLine{l.text, ComposeLineKey(k.kind, k.channel, kNewLineIndex)});
  }
  SaveLayout(f, false);
  AfterMove(f, 0, remembered);
}

void RemoveLines(GraphSettingsForm& f) {
  if (!f.chosen.AnySelected()) return;
  const int32_t remembered = f.chosen.current;
  // The search starts anew after each removal, because erasing a line moves the ones behind it.
  for (int32_t i = f.chosen.FirstSelected(); i >= 0; i = f.chosen.FirstSelected()) {
    FormListLine line = f.chosen.lines[static_cast<size_t>(i)];
    line.selected = false;
    f.available.lines.push_back(line);
    f.chosen.lines.erase(f.chosen.lines.begin() + i);
    // Has to follow each erased line: ChannelsFromChosenList pairs lines and entries by position,
    // and one skipped call would give the later lines the settings of their neighbours.
    RemoveColumn(f, line.key);
  }
  SaveLayout(f, false);
  ShowChannelLimits(f, f.chosen.AnySelected());
  AfterMove(f, remembered, 0);
}

void RemoveColumn(GraphSettingsForm& f, int32_t lineKey) {
  const LineKey k = SplitLineKey(lineKey);
  auto& list = f.EditChannels;
  const auto it = std::find_if(list.begin(), list.end(), [&](const DisplayChannel& c) {
    return SameChannel(c.ResultKind, c.ChannelNumber, k.kind, k.channel);
  });
  if (it == list.end()) return;
  // The array keeps its length; the next rebuild of the working copy cuts it to the chosen list.
  std::move(it + 1, list.end(), it);
}

// Sets whether the boxes for a channel's scale can be used. The limits need both enable and a
// first selected channel without automatic scaling; the two tick boxes follow enable alone. An
// export has no such boxes.
void ShowChannelLimits(GraphSettingsForm& f, bool enable) {
  if (f.DialogMode == kSettingsExport) return;
  bool free = true;
  const int32_t first = f.chosen.FirstSelected();
  if (first >= 0) {
    const int32_t k = SplitLineKey(f.chosen.lines[static_cast<size_t>(first)].key).index;
    // A line without an entry yet shows the new channel's automatic scale.
    free = k < static_cast<int32_t>(f.EditChannels.size()) && !f.EditChannels[static_cast<size_t>(k)].Autoscale;
  }
  f.Control("txtYLimit(0)").enabled = f.Control("txtYLimit(1)").enabled = enable && free;
  f.Control("ChkAutoScale").enabled = f.Control("chkYVisible").enabled = enable;
}

// Carries channel settings between the boxes and the selected lines. With store off the boxes are
// filled, and with several lines the last one's values remain. With store on, one setting goes to
// every selected line that has an entry; which names it: 1 lower limit, 2 upper limit, 3 automatic
// scale, 4 axis visible.
void FillKanalInfos(GraphSettingsForm& f, bool store, int32_t which) {
  if (!f.chosen.AnySelected()) {
    ShowChannelLimits(f, false);
    return;
  }
  for (const FormListLine& l : f.chosen.lines) {
    if (!l.selected) continue;
    const int32_t i = SplitLineKey(l.key).index;
    const bool hasEntry = i != kNewLineIndex && i < static_cast<int32_t>(f.EditChannels.size());
    if (!store) {
      if (hasEntry) {
        const DisplayChannel& c = f.EditChannels[static_cast<size_t>(i)];
        f.txtYLimit = {SingleText(c.YMin), SingleText(c.YMax)};
        f.ChkAutoScale = Checked(c.Autoscale);
        f.Control("txtYLimit(0)").enabled = f.Control("txtYLimit(1)").enabled = !c.Autoscale;
        f.chkYVisible = Checked(c.AxisVisible);
      } else {
        // A line without an entry shows 0 to 10 with automatic scale and visible axis.
        f.txtYLimit = {"0", "10"};
        f.ChkAutoScale = 1;
        f.chkYVisible = 1;
      }
      continue;
    }
    // While a channel is being shown, changes to the boxes come from the program and must not be
    // written back.
    if (!hasEntry || f.ShowingChannel) continue;
    DisplayChannel& c = f.EditChannels[static_cast<size_t>(i)];
    switch (which) {
      case 1: c.YMin = static_cast<float>(ParseNumber(std::string_view(f.txtYLimit[0]))); break;
      case 2: c.YMax = static_cast<float>(ParseNumber(std::string_view(f.txtYLimit[1]))); break;
      case 3: c.Autoscale = f.ChkAutoScale != 0; break;
      case 4: c.AxisVisible = f.chkYVisible != 0; break;
      default: break;
    }
  }
  ShowChannelLimits(f, true);
}

void ChosenLineClicked(GraphSettingsForm& f) {
  // The flag is up only while the boxes are filled, so that a store set off by the filling has no
  // effect.
  f.ShowingChannel = true;
  FillKanalInfos(f, false);
  f.ShowingChannel = false;
}

void AutoScaleClicked(GraphSettingsForm& f) {
  if (!f.chosen.AnySelected()) {
    TellSelectAChannel();
    return;
  }
  f.Control("txtYLimit(0)").enabled = f.Control("txtYLimit(1)").enabled = f.ChkAutoScale == 0;
  FillKanalInfos(f, true, 3);
}

void AxisVisibleClicked(GraphSettingsForm& f) {
  if (!f.chosen.AnySelected()) {
    TellSelectAChannel();
    return;
  }
  FillKanalInfos(f, true, 4);
}

void MajorGridClicked(GraphSettingsForm& f) { f.Control("chkMinorGrid").enabled = f.chkMajorGrid != 0; }

void ExportAverageOnlyClicked(GraphSettingsForm& f) {
  const bool average = f.chkExportAverageOnly != 0;
  f.Control("chkXaxe_ExportType").enabled = (f.ChosenKindFlags[0] || f.DialogMode != kSettingsExport) && !average;
  // Has to be set before the call below, which derives the two cycle boxes from it.
  f.Control("cmbExportedCycles").enabled = !average;
  ExportedCyclesClicked(f);
}

void ExportedCyclesClicked(GraphSettingsForm& f) {
  const bool on = f.Control("cmbExportedCycles").enabled;
  const int32_t item = f.cmbExportedCycles;
  f.Control("txtCycleFrom").enabled = on && item == 1;
  // Item 1 is a range and needs both boxes, items 2 and 3 need the upper one alone, and item 0
  // needs neither.
  f.Control("txtCycleTo").enabled = on && item >= 1 && item <= 3;
  f.Control("lblCycleFromMin").enabled = f.Control("txtCycleFrom").enabled;
  f.Control("lblCycleToMax").enabled = f.Control("txtCycleTo").enabled;
}

// Gives "txtYLimit0", whereas the control is listed as "txtYLimit(0)". The name is used for
// comparing with LastYLimitBox and does not find a control.
std::string YLimitBoxName(int32_t box) { return "txtYLimit" + std::to_string(box); }

// The first key that is let through opens an edit: the box turns yellow, the small confirm frame
// appears and the main OK button is locked, so the dialog cannot be stored with an unconfirmed
// limit. Enter then stores the value, Escape brings back the channel's own, and other keys leave
// the edit open.
void YLimitKeyUp(GraphSettingsForm& f, int32_t box, int16_t keyCode) {
  int16_t code = keyCode;
  // Keypad digits, decimal key and minus count like their main-keyboard twins.
  if (NumericKeyFilter(code, false, true)) return;
  if (f.PendingBox < 0) {
    if (code == key::kEnter || code == key::kEscape) return;
    f.PendingBox = box;
    f.Control("frmOk").visible = true;
    f.Control("cmdOK").enabled = false;
    f.yLimitYellow[static_cast<size_t>(box)] = true;
    return;
  }
  if (code == key::kEnter) {
    // Box 0 is setting 1, the lower limit, and box 1 is setting 2, the upper one.
    FillKanalInfos(f, true, box + 1);
  } else if (code == key::kEscape) {
    f.ShowingChannel = true;
    FillKanalInfos(f, false);
    f.ShowingChannel = false;
  } else {
    return;
  }
  EndPendingEdit(f);
}

void YLimitLostFocus(GraphSettingsForm& f, int32_t box, bool toCommandButton) {
  if (!f.chosen.AnySelected()) {
    TellSelectAChannel();
    return;
  }
  // Leaving for anything but a command button drops the typed value. On the way to a button the
  // edit stays open, because ConfirmYLimit decides about it.
  if (!toCommandButton) {
    ChosenLineClicked(f);
    EndPendingEdit(f);
  }
  f.LastYLimitBox = YLimitBoxName(box);
}

void ConfirmYLimit(GraphSettingsForm& f, int32_t index) {
  // LastYLimitBox starts out as the form's name, so before a limit box has been left neither
  // comparison fits, and no channel value is read or written.
  int32_t box = -1;
  if (f.LastYLimitBox == YLimitBoxName(0)) box = 0;
  else if (f.LastYLimitBox == YLimitBoxName(1)) box = 1;
  if (box >= 0) {
    // Button 0 restores the channel's values; any other button stores the typed limit.
    if (index == 0) {
      ChosenLineClicked(f);
    } else {
      FillKanalInfos(f, true, box + 1);
    }
  }
  EndPendingEdit(f);
}

// Brings EditChannels into line with the chosen list and, when apply is set, writes the result to
// the records. The list moves call it with apply off to renew positions and keys. It returns false
// with a message when no line is chosen.
bool SaveLayout(GraphSettingsForm& f, bool apply) {
  if (LayoutMode(f)) {
    const bool makeDefault = f.chkMakeDefaultExport != 0;
    if (apply) {
      // Only the store needs the record; the moves between the lists work on the dialog alone.
      std::vector<DisplayLayout>& layouts = Layouts();
      if (f.LayoutIndex >= static_cast<int32_t>(layouts.size())) ThrowSubscriptOutOfRange();
      DisplayLayout& r = layouts[static_cast<size_t>(f.LayoutIndex)];
      // The graph type is looked up before anything is written, so a missing one changes nothing.
      const int16_t windowType = f.DialogMode == kSettingsDiagram || makeDefault ? ChosenWindowType(f) : 0;
      r.Name = f.txtBezeichnung;
      if (f.DialogMode == kSettingsDiagram || f.DialogMode == kSettingsBarChart) {
        // A bar chart is stored as type 7, whatever graph type the list shows.
        r.WindowType = f.DialogMode == kSettingsDiagram ? windowType : 7;
        r.XStart = static_cast<float>(ParseNumber(std::string_view(f.xstart)));
        r.XEnd = static_cast<float>(ParseNumber(std::string_view(f.xende)));
      }
      if (f.DialogMode == kSettingsDiagram) {
        r.Show3D = f.chk3D;
        r.MajorGrid = f.chkMajorGrid;
        r.MinorGrid = f.chkMinorGrid;
        r.LogScale = f.chkLogScale;
      }
      if (f.DialogMode == kSettingsTable) {
        const bool noneTicked =
            f.chkMax == 0 && f.chkMin == 0 && f.chkMit == 0 && f.chkSTA == 0 && f.chkVarCoeff == 0 && f.chkAkt == 0;
        const bool statisticsEnabled = f.Control("chkMax").enabled && f.Control("chkMin").enabled &&
                                       f.Control("chkMit").enabled && f.Control("chkSTA").enabled &&
                                       f.Control("chkVarCoeff").enabled;
        // A table needs at least one column, so the actual value is ticked when nothing else is.
        // With the statistics boxes disabled the choice is left as it stands.
        if (noneTicked && statisticsEnabled) f.chkAkt = 1;
        r.ShowMax = f.chkMax;
        r.ShowMin = f.chkMin;
        r.ShowMean = f.chkMit;
        r.ShowStdDev = f.chkSTA;
        r.ShowActual = f.chkAkt;
        r.ShowVarCoeff = Variant(f.chkVarCoeff);
      }
      if (f.chosen.lines.empty()) {
        MsgBox(GetText(500), MsgButtons::Ok, MsgIcon::Information);
        return false;
      }
      f.EditChannels = ChannelsFromChosenList(f);
      r.Channels = StoredChannels(f);
      // Counts the entries set aside too, so RecordChannels reads them back the next time.
      r.ChannelCount = static_cast<int16_t>(r.Channels.size());
      if (makeDefault) {
        // From a layout, the export takes over the graph type and the channels; its name, format
        // and cycle range stay as they were.
        DisplayLayout& e = ExportLayout();
        e.WindowType = windowType;
        e.Channels = r.Channels;
        e.ChannelCount = r.ChannelCount;
      }
      // Lines added since the last fill still carry the key of a new line. The refill gives them
      // the positions of their new entries.
      FillKanalCombos(f, false);
      return true;
    }
    if (f.chosen.lines.empty()) {
      MsgBox(GetText(500), MsgButtons::Ok, MsgIcon::Information);
      return false;
    }
    f.EditChannels = ChannelsFromChosenList(f);
    FillKanalCombos(f, false);
    return true;
  }

  if (f.chosen.lines.empty()) {
    MsgBox(GetText(500), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  const bool makeDefault = apply && f.chkMakeDefaultExport != 0;
  // The graph type is looked up before anything is written, so a missing one changes nothing.
  const int16_t windowType = makeDefault ? ChosenWindowType(f) : 0;
  // The cycle range is the default export's too: a move between the lists of a dialog that is then
  // cancelled must leave it as it was, so only the confirming store takes it over.
  if (apply) StoreExportCycles(f);
  f.EditChannels = ChannelsFromChosenList(f);
  // Without the tick the channel choice stays in the form, and the export layout keeps its own
  // channels.
  if (makeDefault) {
    DisplayLayout& e = ExportLayout();
    e.Name = f.txtBezeichnung;
    e.WindowType = windowType;
    e.Channels = StoredChannels(f);
    e.ChannelCount = static_cast<int16_t>(e.Channels.size());
    e.ExportOption = static_cast<int16_t>(f.cboExport);
  }
  FillKanalCombos(f, false);
  return true;
}

void StoreExportCycles(const GraphSettingsForm& f) {
  DisplayLayout& e = ExportLayout();
  e.ExportRangeMode = Variant(static_cast<int16_t>(f.cmbExportedCycles));
  e.ExportFirstCycle = Variant(static_cast<float>(ParseNumber(std::string_view(f.txtCycleFrom))));
  e.ExportLastCycle = Variant(static_cast<float>(ParseNumber(std::string_view(f.txtCycleTo))));
}

bool ConfirmLayout(GraphSettingsForm& f) {
  // Checked ahead of SaveLayout, which for a layout writes the name, the range and the display
  // options before its own test for an empty list.
  if (f.chosen.lines.empty()) {
    MsgBox(GetText(500), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  for (;;) {
    try {
      if (!SaveLayout(f, true)) return false;
      break;
    } catch (const std::exception& e) {
      // Retry repeats the store; any other answer leaves the dialog open with the record unchanged.
      if (HandleError("frmGraphSettings cmdOK_Click", e) != MsgRetry) return false;
    }
  }
  Program().CurrentDataName.clear();
  return true;
}

}  // namespace ignova
