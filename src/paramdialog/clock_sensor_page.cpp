/*
 * Holds the logic of the clock-sensor page, working on a ClockSensorPage and calling its hooks for
 * the rest of the dialog. A choice in TachyxCombo leads to a sensor type, which refills the
 * Resolution list and reselects the entry nearest to the earlier one; that selection can in turn
 * rewrite the pulse count. The handlers raise one another as clicks, so their order and the flags
 * DialogReady and UpdatingRows matter. Positions in TachyxCombo are indexes into the shared sensor
 * table, which StoreSensorSettings writes to.
 */
#include "paramdialog/clock_sensor_page.h"

#include "acquisition/clock_module_forms.h"
#include "acquisition/sensor_table.h"
#include "acquisition/sensors_ini.h"
#include "paramdialog/clock_sensor_lists.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>

namespace ignova {
namespace {

constexpr const char* kCdmEntry = "CDM-Sensor";
constexpr const char* kTrgEntry = "TRG-Sensor";
constexpr const char* kTachyxCaEntry = "TachyxCA";
constexpr const char* kTachyxCdmEntry = "TachyxCDM";
constexpr const char* kTachyxEncoderEntry = "TachyxENCODER";
constexpr int kCaSensorText = 49;
// The smallest count still reaches the coarsest step of 6° on a 720° cycle: 720 / 120 = 6.
constexpr int kMinPulseCount = 120;
constexpr int kMaxPulseCount = 32000;
constexpr int kRowEdge = 1;
constexpr int kRowEncoderMode = 0;
constexpr int kRowHysteresis = 3;
constexpr int kBothEdges = 2;

bool ModulePresent() { return Program().TachyxActive; }

std::string CaSensorEntry() { return GetText(kCaSensorText); }

// The definition chosen in TachyxCombo, or nullptr.
SensorDef* ChosenSensor(const ClockSensorPage& page) {
  // The combo position is used directly as the table index, so both must keep the same order. The
  // pointer leads into the table itself; do not hold it while sensors are added or removed.
  auto& sensors = SensorTable().Sensors;
  const int k = page.TachyxCombo.selected;
  if (k < 0 || k >= static_cast<int>(sensors.size())) return nullptr;
  return &sensors[static_cast<size_t>(k)];
}

int RowPosition(const ClockSensorPage& page, int row) { return page.rows[static_cast<size_t>(row)].list.selected; }

bool IsFlywheel(int32_t kind) { return kind == kSensorMissingTeeth || kind == kSensorDoubleTeeth; }
bool IsCdm(int32_t kind) { return kind == kSensorCdmA || kind == kSensorCdmB; }

// The sensor-type position that belongs to a module sensor kind; -1 for an unknown kind.
int PositionOfKind(int32_t kind) {
  if (IsFlywheel(kind)) return kPosTachyxCa;
  if (IsCdm(kind)) return kPosTachyxCdm;
  if (kind == kSensorEncoder) return kPosTachyxEncoder;
  if (kind == kSensorTrigger) return kPosTrg;
  return -1;
}

int FindEntry(const PageList& list, const std::string& text) {
  const auto it = std::find(list.items.begin(), list.items.end(), text);
  return it == list.items.end() ? -1 : static_cast<int>(it - list.items.begin());
}

void Run(const std::function<void()>& call) {
  if (call) call();
}

double EntryValue(const std::string& text) { return ParseNumber(std::string_view(text)); }

void FillResolutions(ClockSensorPage& page, const std::vector<std::string>& texts) {
  page.Resolution.items = texts;
  // Drops the selection along with the old entries. PreviousResolution must therefore be read
  // before the list is refilled.
  page.Resolution.selected = -1;
}

std::vector<std::string> Texts(const std::vector<double>& values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(ResolutionText(v));
  return out;
}

void SelectResolution(ClockSensorPage& page, int position) {
  // An invalid position, such as the -1 NearestEntry returns for an empty list, leaves nothing
  // selected and raises no click.
  if (position < 0 || position >= static_cast<int>(page.Resolution.items.size())) return;
  page.Resolution.selected = position;
  ResolutionClick(page);
}

void SelectNearest(ClockSensorPage& page, float r0) {
  std::vector<double> values;
  // Compares the numbers as the list shows them, read back from their texts.
  for (const std::string& text : page.Resolution.items) values.push_back(EntryValue(text));
  SelectResolution(page, NearestEntry(values, r0));
}

// Lists whose single entry is taken as it is.
void SelectFirstOrNearest(ClockSensorPage& page, float r0) {
  if (page.Resolution.items.size() < 2) SelectResolution(page, 0);
  else SelectNearest(page, r0);
}

float PreviousResolution(const ClockSensorPage& page) {
  // The entry still selected wins. Without one the resolution comes from the stored records: a
  // ResolutionIndex of 3 with 360 pulses on a 720° cycle gives 3 × 720 / 360 = 6.
  if (page.Resolution.selected >= 0) return static_cast<float>(EntryValue(page.Resolution.SelectedText()));
  const MessParameterRecord& m = MessParameter();
  if (m.CdmPerCycle == 0) return 6.0F;  // the dialog's loading makes it at least 1; no division by 0 here
  return static_cast<float>(static_cast<double>(m.ResolutionIndex) * EngineCycle().DegreesPerCycle / m.CdmPerCycle);
}

// Sets a trigger box by code; a change raises its click as the window's would.
void SetTriggerBox(ClockSensorPage& page, int index, bool checked) {
  // A box that already has the wanted state raises no click. TrgPulsTypeClick counts on this to
  // get a single nested click.
  if (page.chkTrgPulsType[static_cast<size_t>(index)] == checked) return;
  page.chkTrgPulsType[static_cast<size_t>(index)] = checked;
  TrgPulsTypeClick(page, index);
}

void ClearRows(ClockSensorPage& page) {
  for (SensorOptionRow& row : page.rows) {
    // The items have to go because FillSensorCombo appends to a row; without this the entries of
    // the earlier sensor would stay in front.
    row.list.items.clear();
    row.list.selected = -1;
    row.list.visible = false;
  }
  page.frameVisible = {};
  page.frameCaption[0] = " Clock ";
}

void ShowRows(ClockSensorPage& page, const SensorDef& sensor) {
  for (SensorOptionRow& row : page.rows) {
    const bool filled = !row.list.items.empty();
    // Hysteresis shows only while the sensor's source is position 0, the pickup. SensorRowClick
    // applies the same rule when the source is changed on the page.
    row.list.visible = row.label == "Hysteresis" ? filled && sensor.Source == 0 : filled;
  }
  // Each frame goes with its first row: 0, 4 and 6.
  constexpr std::array<size_t, kSensorOptionFrames> kFirstRow = {0, 4, 6};
  for (size_t frame = 0; frame < kFirstRow.size(); ++frame) {
    page.frameVisible[frame] = !page.rows[kFirstRow[frame]].list.items.empty();
  }
}

}  // namespace

std::string PageList::SelectedText() const {
  if (selected < 0 || selected >= static_cast<int>(items.size())) return {};
  return items[static_cast<size_t>(selected)];
}

std::vector<std::string> SensorTypeEntries(const std::string& adType, bool modulePresent) {
  // The order counts, because other functions compare the selected position with the kPos
  // constants. With the module present the CA entry is left out, so the module's entries directly
  // follow those before it.
  std::vector<std::string> out = {kCdmEntry};
  if (adType == "SPECTRUM" || adType == "DEMO") {
    out.push_back(kTrgEntry);
    if (!modulePresent) out.push_back(CaSensorEntry());
  } else if (adType == "NI" || adType == "NIMX" || adType == "KORVIN") {
    out.push_back(kTrgEntry);
  }
  if (modulePresent) {
    for (const char* entry : {kTachyxCaEntry, kTachyxCdmEntry, kTachyxEncoderEntry}) out.push_back(entry);
  }
  return out;
}

int16_t GetSensorTypeIndex(const ClockSensorPage& page) {
  // With the module the chosen sensor's kind decides, and the stored type is not looked at.
  if (ModulePresent()) {
    const SensorDef* sensor = ChosenSensor(page);
    const int position = sensor != nullptr ? PositionOfKind(sensor->Mode) : -1;
    return static_cast<int16_t>(std::max(position, 0));
  }
  const double stored = MessParameter().SensorType.NumberOr(0);
  // The stored code is not a list position: the entries vary with the hardware, so the code is
  // turned into its text and looked up. An entry the list lacks gives -1, which becomes 0 below.
  int position = 0;
  if (stored == 1) position = FindEntry(page.SensorType, CaSensorEntry());
  else if (stored == 2) position = FindEntry(page.SensorType, kTrgEntry);
  return static_cast<int16_t>(std::max(position, 0));
}

int16_t SetSensorTypeIndex(const ClockSensorPage& page) {
  const std::string text = page.SensorType.SelectedText();
  if (text.empty()) return 0;
  if (text == CaSensorEntry()) return 1;
  if (text == kTrgEntry) return 2;
  return 0;
}

double SelectedResolution(const ClockSensorPage& page) {
  return page.Resolution.selected < 0 ? 0 : EntryValue(page.Resolution.SelectedText());
}

bool CountOnBothEdges(bool ticked, bool visible, bool enabled, std::string_view adType) {
  // A ticked box that is hidden or disabled counts whatever the adType. One the user can change
  // counts only for KORVIN.
  const bool changeable = visible && enabled;
  return ticked && (!changeable || adType == "KORVIN");
}

// Rebuilds the Resolution list for the selected entry and keeps the choice as close as possible to
// the earlier resolution. Also called directly when an edge, an encoder mode or the pulse count
// changes, since the list depends on them.
void SensorType_Click(ClockSensorPage& page) {
  if (!page.DialogReady) return;
  float r0 = PreviousResolution(page);
  int n = PulseCountOf(page.txtCDMCount);
  // A count below 120 or an earlier resolution coarser than 6° restarts from 120 pulses and 6°.
  // The text box is rewritten as well, so that it agrees with the list built from n.
  if (n < kMinPulseCount || r0 > 6) {
    n = kMinPulseCount;
    page.txtCDMCount = std::to_string(kMinPulseCount);
    r0 = 6;
  }
  const int cycle = page.FieldDegreesPerCycle;
  const std::string entry = page.SensorType.SelectedText();
  if (entry == kCdmEntry) {
    page.txtCDMCountEnabled = true;
    const int edges =
        CountOnBothEdges(page.chkCDMBothEdges, page.bothEdgesVisible, page.bothEdgesEnabled, Settings().ADType) ? 2 : 1;
    FillResolutions(page, Texts(CdmSensorResolutions(n, cycle, edges)));
    SelectFirstOrNearest(page, r0);
  } else if (entry == CaSensorEntry()) {
    // The count is locked here because ResolutionClick derives it from the chosen step. For the
    // CDM and encoder entries it is the other way round: the typed count determines the list.
    page.txtCDMCountEnabled = false;
    FillResolutions(page, Texts(CaSensorResolutions()));
    SelectNearest(page, r0);
  } else if (entry == kTrgEntry) {
    page.txtCDMCountEnabled = false;
    FillResolutions(page, Texts(TrgSensorResolutions()));
    SelectNearest(page, r0);
  } else if (entry == kTachyxCaEntry) {
    page.txtCDMCountEnabled = false;
    std::vector<std::string> texts;
    for (float q : TachyxCaResolutions(GetSensorBaseResolution(page))) texts.push_back(ResolutionTextSingle(q));
    FillResolutions(page, texts);
    SelectNearest(page, r0);
  } else if (entry == kTachyxCdmEntry) {
    page.txtCDMCountEnabled = true;
    // An Edge row without a selection has position -1 and counts as one edge.
    const int edges = RowPosition(page, kRowEdge) == kBothEdges ? 2 : 1;
    FillResolutions(page, Texts(TachyxCdmResolutions(n, cycle, edges)));
    SelectFirstOrNearest(page, r0);
  } else if (entry == kTachyxEncoderEntry) {
    page.txtCDMCountEnabled = true;
    const int mode = RowPosition(page, kRowEncoderMode);
    // Mode positions 0, 1 and 2 stand for X1, X2 and X4; no selection counts as X1.
    const int factor = mode == 1 ? 2 : mode == 2 ? 4 : 1;
    FillResolutions(page, Texts(EncoderResolutions(n, cycle, factor)));
    SelectFirstOrNearest(page, r0);
  }
  Run(page.EnableControls);
}

void ResolutionClick(ClockSensorPage& page) {
  if (!page.DialogReady) return;
  const double r = SelectedResolution(page);
  const int p = page.SensorType.selected;
  // Zero means that nothing is selected, and it would be a divisor below.
  if (r > 0) {
    if (p == kPosTachyxCdm) {
      const int edges = RowPosition(page, kRowEdge) == kBothEdges ? 2 : 1;
      // Compares the samples per cycle with the pulses the sensor delivers. At 0.5° on a 720°
      // cycle with one edge that is 1440, so with 360 pulses the third frame appears; at 2° it is
      // 360, which is not more, and the frame is hidden.
      const double samples = RoundDecimals(page.FieldDegreesPerCycle / r / edges, 3);
      page.frameVisible[2] = samples > ParseNumber(std::string_view(page.txtCDMCount));
    } else if (p != kPosCdm && p != kPosTachyxEncoder && p >= 0) {
      // The count follows from the step: 0.5° on a 720° cycle writes 1440 into the box, which the
      // next SensorType_Click reads back.
      page.txtCDMCount = ResolutionText(RoundDecimals(page.FieldDegreesPerCycle / r, 3));
    }
  }
  Run(page.UpdateMaxCycles);
}

// Makes the two boxes act as a pair with exactly one ticked. Ticking box 1 unticks box 0;
// unticking box 1 ticks it again, as the clicked index always ends up ticked.
void TrgPulsTypeClick(ClockSensorPage& page, int index) {
  if (!page.DialogReady) return;
  // A click raised from within the pair's own update. It clears the flag and stops, otherwise it
  // would tick its own box and undo the change.
  if (page.UpdatingRows) {
    page.UpdatingRows = false;
    return;
  }
  page.UpdatingRows = true;
  SetTriggerBox(page, 0, index == 0);
  SetTriggerBox(page, 1, index != 0);
  // Exactly one box changed and its nested click cleared the flag; it must never stay set.
  page.UpdatingRows = false;
}

void ApplyPulseCountEdit(ClockSensorPage& page) {
  const double typed = ParseNumber(std::string_view(page.txtCDMCount));
  // Limits the text before the list is rebuilt. SensorType_Click would raise a low count to 120
  // too, but would also reset the earlier resolution to 6°; limited here first, a typed 60 becomes
  // 120 and the resolution is kept where the list allows.
  if (typed < kMinPulseCount) page.txtCDMCount = std::to_string(kMinPulseCount);
  else if (typed > kMaxPulseCount) page.txtCDMCount = std::to_string(kMaxPulseCount);
  SensorType_Click(page);
  Run(page.UpdateMaxCycles);
}

void BothEdgesClick(ClockSensorPage& page) {
  if (!page.DialogReady) return;
  SensorType_Click(page);
  Run(page.EnableControls);
  Run(page.UpdateMaxCycles);
}

// Derives visibility from the hardware and the selected type. The trigger pair and the both-edges
// box belong to the plain CDM entry without the module, and bothEdgesVisible feeds back into
// CountOnBothEdges at the next refill.
void EnableSensorPageControls(ClockSensorPage& page) {
  const bool module = ModulePresent();
  const bool cdm = page.SensorType.selected == kPosCdm;
  page.trgPulsTypeVisible = cdm && page.engineTypePosition == 0 && !module;
  page.bothEdgesVisible = Settings().ADType == "KORVIN" && cdm && !module;
  page.TachyxCombo.visible = module;
  // Positions 0 to 3 are the standard sensors, which RemoveSensorClick refuses to remove.
  page.removeSensorEnabled = page.TachyxCombo.selected > 3;
}

void SelectSensorType(ClockSensorPage& page, int position) {
  if (position < 0 || position >= static_cast<int>(page.SensorType.items.size())) return;
  // Selecting the current position again raises no click. Callers that need the list rebuilt
  // anyway must call SensorType_Click themselves, as TachyxCombo_Click does.
  if (page.SensorType.selected == position) return;
  page.SensorType.selected = position;
  SensorType_Click(page);
}

void SelectTachyxSensor(ClockSensorPage& page, int position) {
  if (position < 0 || position >= static_cast<int>(page.TachyxCombo.items.size())) return;
  if (page.TachyxCombo.selected == position) return;
  page.TachyxCombo.selected = position;
  TachyxCombo_Click(page);
}

// Brings the page in line with the chosen sensor: first its type and resolution list, then its
// option rows, then what is visible.
void TachyxCombo_Click(ClockSensorPage& page) {
  const SensorDef* chosen = ChosenSensor(page);
  if (chosen == nullptr) return;
  const int k = page.TachyxCombo.selected;
  const SensorDef sensor = *chosen;
  const int remembered = page.SensorType.selected;
  const int position = PositionOfKind(sensor.Mode);
  // The list must be rebuilt even when the type stays the same, because two sensors of one type
  // can differ, for instance in their tooth counts. An unknown kind keeps the present type.
  if (position >= 0 && position != remembered) SelectSensorType(page, position);
  else SensorType_Click(page);

  ClearRows(page);
  struct Fill {
    int row;
    const char* tag;
  };
  std::vector<Fill> fills;
  if (IsFlywheel(sensor.Mode)) {
    // The row numbers are a contract with StoreSensorSettings, which reads each field back from
    // the same row, and with ShowRows, whose frames begin at rows 0, 4 and 6. Filter stays at row
    // 2 for each kind, so some kinds leave gaps.
    fills = {{0, "CAInput"}, {1, "Edge"}, {2, "Filter"}, {3, "Hysteresis"}, {4, "Alpha"}, {5, "Beta"}};
    page.frameCaption[1] = " Weigthing ";
  } else if (IsCdm(sensor.Mode)) {
    fills = {{0, "CMDInput"}, {1, "Edge"}, {2, "Filter"}, {4, "TrgEdge"}, {5, "TrgPulse"}, {6, "Alpha"}, {7, "Beta"}};
    page.frameCaption[1] = " Trigger ";
    page.frameCaption[2] = " Weigthing ";
  } else if (sensor.Mode == kSensorEncoder) {
    fills = {{0, "ENCODERMode"}, {1, "EncTrgEdge"}, {2, "Filter"}};
    page.frameCaption[0] = " Encoder ";
  } else if (sensor.Mode == kSensorTrigger) {
    fills = {{0, "TrgEdge"}, {2, "TrgFilter"}};
    page.frameCaption[0] = " Trigger ";
  }
  // The first refill above still saw the option rows of the earlier sensor. Selecting the new Edge
  // or Mode value here raises SensorRowClick, which refills the resolutions with the right edges
  // or factor.
  for (const Fill& f : fills) FillSensorCombo(page, f.tag, f.row, k);
  // Has to follow the filling, since a row or frame is shown according to whether it has entries.
  ShowRows(page, sensor);
  page.removeSensorEnabled = k > 3;
}

// Fills one option row from the table entry: the tag chooses the label, the entries and the stored
// value to select. TrgPulse is the exception, as its value comes from MessParameter() and not from
// the sensor. An unknown tag leaves the row untouched.
void FillSensorCombo(ClockSensorPage& page, const std::string& tag, int row, int sensorIndex) {
  const auto& sensors = SensorTable().Sensors;
  if (row < 0 || row >= kSensorOptionRows || sensorIndex < 0 || sensorIndex >= static_cast<int>(sensors.size()))
    return;
  const SensorDef& s = sensors[static_cast<size_t>(sensorIndex)];
  std::string label;
  std::vector<std::string> entries;
  int64_t position = -1;
  const auto set = [&](const char* l, std::vector<std::string> e, int64_t p) {
    label = l;
    entries = std::move(e);
    position = p;
  };
  if (tag == "CAInput") {
    set("Source", {"CA Pickup", "CA TTL(CDMA)"}, s.Source);
  } else if (tag == "Hysteresis") {
    set("Hysteresis", {"0.4 V", "2.0 V"}, s.CA_Hystersis);
  } else if (tag == "CMDInput") {
    set("Source", {"CDM A", "CDM B"}, s.Mode == kSensorCdmA ? 0 : 1);
  } else if (tag == "Edge") {
    set("Edge", {"rising", "falling", "both"}, s.Edge);
  } else if (tag == "TrgEdge") {
    set("Edge", {"rising", "falling"}, s.CDM_Trg_Edge);
  } else if (tag == "EncTrgEdge") {
    set("Trg Edge", {"rising", "falling"}, s.CDM_Trg_Edge);
  } else if (tag == "Filter" || tag == "TrgFilter") {
    set("Filter", FilterEntries(), s.Filter);
  } else if (tag == "TrgPulse") {
    set("TrgPulse", {"per Rev", "per Cycle"}, static_cast<int64_t>(MessParameter().TriggerPulses.NumberOr(-1)));
  } else if (tag == "Alpha") {
    set("Alpha", NumberEntries(15), s.Weigthing_Alpha);
  } else if (tag == "Beta") {
    set("Beta", NumberEntries(255), s.Weigthing_Beta);
  } else if (tag == "ENCODERMode") {
    set("Mode", {"X1", "X2", "X4"}, s.Encoder_Mode);
  } else {
    return;
  }
  SensorOptionRow& r = page.rows[static_cast<size_t>(row)];
  r.label = label;
  r.list.items.insert(r.list.items.end(), entries.begin(), entries.end());
  // A stored value outside the list leaves the row without a selection; storing then keeps the value.
  if (position >= 0 && position < static_cast<int64_t>(r.list.items.size())) {
    r.list.selected = static_cast<int>(position);
    SensorRowClick(page, row);
  }
}

// Reacts to a change in an option row, by the user or by FillSensorCombo. Only the rows that
// influence the resolutions, Edge for flywheels and CDM sensors and Mode for encoders, cause a
// refill.
void SensorRowClick(ClockSensorPage& page, int row) {
  const SensorDef* sensor = ChosenSensor(page);
  if (sensor == nullptr) return;
  if (IsFlywheel(sensor->Mode)) {
    if (row == 0) {
      SensorOptionRow& hysteresis = page.rows[kRowHysteresis];
      // The row stays hidden while it has no entries, as happens during filling, where row 0 is
      // selected before row 3 is filled.
      hysteresis.list.visible = RowPosition(page, 0) == 0 && !hysteresis.list.items.empty();
    }
    if (row == kRowEdge) SensorType_Click(page);
  } else if (IsCdm(sensor->Mode)) {
    if (row == kRowEdge) SensorType_Click(page);
  } else if (sensor->Mode == kSensorEncoder) {
    if (row == kRowEncoderMode) SensorType_Click(page);
  }
}

// Reads the rows back by the layout TachyxCombo_Click gave them and writes into the shared table
// entry, not a copy. Without the module or a chosen sensor nothing is written.
void StoreSensorSettings(const ClockSensorPage& page) {
  if (!ModulePresent()) return;
  SensorDef* sensor = ChosenSensor(page);
  if (sensor == nullptr) return;
  const auto store = [&](int row, int32_t& field) {
    const int position = RowPosition(page, row);
    if (position >= 0) field = position;
  };
  switch (sensor->Mode) {
    case kSensorMissingTeeth:
    case kSensorDoubleTeeth:
      store(0, sensor->Source), store(1, sensor->Edge), store(2, sensor->Filter), store(3, sensor->CA_Hystersis);
      store(4, sensor->Weigthing_Alpha), store(5, sensor->Weigthing_Beta);
      break;
    case kSensorCdmA:
    case kSensorCdmB:
      // The source of a CDM sensor has no field of its own; it is the kind itself. Position 0
      // makes the entry CDM A and position 1 CDM B, the reverse of what FillSensorCombo selects.
      if (RowPosition(page, 0) >= 0) sensor->Mode = RowPosition(page, 0) == 0 ? kSensorCdmA : kSensorCdmB;
      store(1, sensor->Edge), store(2, sensor->Filter), store(4, sensor->CDM_Trg_Edge);
      // Kept in the parameter record, so the value is not tied to a single sensor of the table.
      if (RowPosition(page, 5) >= 0) MessParameter().TriggerPulses = Variant(static_cast<int16_t>(RowPosition(page, 5)));
      store(6, sensor->Weigthing_Alpha), store(7, sensor->Weigthing_Beta);
      break;
    case kSensorEncoder:
      store(0, sensor->Encoder_Mode), store(1, sensor->CDM_Trg_Edge), store(2, sensor->Filter);
      break;
    case kSensorTrigger:
      store(0, sensor->CDM_Trg_Edge), store(2, sensor->Filter);
      break;
    default: break;
  }
}

// Gives the degrees per tooth of a flywheel, the base that TachyxCaResolutions divides further.
// Other kinds, or no chosen sensor, give 6°.
float GetSensorBaseResolution(const ClockSensorPage& page) {
  const SensorDef* s = ChosenSensor(page);
  if (s == nullptr || !IsFlywheel(s->Mode)) return 6.0F;
  // Missing teeth count like present ones: 58 teeth and a gap of 2 make 60 positions, so 360 / 60
  // = 6°, or 3° with both edges. The cast on the first term makes the whole sum 64-bit.
  int64_t n = static_cast<int64_t>(s->CA_Teeth1) + s->CA_Hole1 + s->CA_Teeth2 + s->CA_Hole2 + s->CA_Teeth3 + s->CA_Hole3;
  if (RowPosition(page, kRowEdge) == kBothEdges) n *= 2;
  // A hand-edited wheel without teeth has no base of its own.
  if (n <= 0) return 6.0F;
  return 360.0F / static_cast<float>(n);
}

std::vector<std::string> SensorNames() {
  std::vector<std::string> out;
  for (const SensorDef& s : SensorTable().Sensors) out.push_back(s.Name);
  return out;
}

void AddSensorClick(ClockSensorPage& page) {
  Run(page.ShowAddSensor);
  const auto& sensors = SensorTable().Sensors;
  // A table longer than the combo is the sign that a sensor was added. Only the last name is
  // appended, and the selection stays as it is.
  if (sensors.size() > page.TachyxCombo.items.size()) page.TachyxCombo.items.push_back(sensors.back().Name);
}

void RemoveSensorClick(ClockSensorPage& page) {
  const int k = page.TachyxCombo.selected;
  // Having nothing selected, position -1, ends here with the same message.
  if (k < kFixedSensorCount) {
    MsgBox("Can not remove any of the 4 standard sensor types", MsgButtons::Ok);
    return;
  }
  if (MsgBox("Do you really want to remove the current sensor?", MsgButtons::YesNo, MsgIcon::Question) != MsgYes)
    return;
  auto& sensors = SensorTable().Sensors;
  if (k >= static_cast<int>(sensors.size())) return;
  if (!RemoveSensor(sensors[static_cast<size_t>(k)].Name, false)) return;
  // The combo still holds the removed sensor at this point, so one less than its length is the
  // size the table should have afterwards.
  const size_t keep = page.TachyxCombo.items.size() - 1;
  if (sensors.size() > keep) sensors.resize(keep);
  // Names are read again from the table, which restores the match between combo positions and
  // table indexes.
  page.TachyxCombo.items = SensorNames();
  // Without this, position 0 could already be the selected one, and SelectTachyxSensor would
  // return without refreshing the page.
  page.TachyxCombo.selected = -1;
  SelectTachyxSensor(page, 0);
}

}  // namespace ignova
