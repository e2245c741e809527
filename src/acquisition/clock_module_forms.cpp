/*
 * Translates between stored clock-module values and list positions in the routing and settings
 * dialogs. Loading chooses the rows by the active sensor's mode, and saving reads the same row
 * numbers back, so both sides must change together. A position of -1 means no selection, and for
 * list values it leaves the stored value alone. Each OK first updates the shared sensor table and
 * then reprograms the module; the routing dialog also saves the table to its file.
 */
#include "acquisition/clock_module_forms.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensors_ini.h"
#include "acquisition/tachyx_status.h"
#include "shell/errors.h"
#include "shell/prompt.h"

namespace ignova {
namespace {

constexpr int kAuxSignals = 16;
constexpr int kDiSignals = 9;

// With 9 entries, a stored 8 stays 8, while 9 or a negative value becomes -1.
int Position(int32_t value, size_t count) {
  return value >= 0 && static_cast<size_t>(value) < count ? static_cast<int>(value) : -1;
}

// The counterpart of Position: -1 does not overwrite a stored value the list could not show.
void Keep(int position, int32_t& field) {
  if (position >= 0) field = position;
}

// The hourglass for the span of one OK, restored on every way out.
class BusyPointer {
 public:
  BusyPointer() { UI().SetBusyPointer(true); }
  ~BusyPointer() { UI().SetBusyPointer(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

std::vector<std::string> FilterEntries() {
  return {"bypass", "100 nsec", "200 nsec", "500 nsec", "1 µsec", "2 µsec", "4 µsec", "5 µsec"};
}

// The last number is included, so 15 gives the sixteen entries 0 to 15, and each position equals
// its value.
std::vector<std::string> NumberEntries(int last) {
  std::vector<std::string> out;
  for (int i = 0; i <= last; ++i) out.push_back(std::to_string(i));
  return out;
}

std::vector<std::string> DirectionEntries() { return {"Input", "Output"}; }

std::vector<std::string> AuxSignalEntries() {
  std::vector<std::string> out;
  for (int i = 0; i < kAuxSignals; ++i) out.push_back(AuxSignalName(i));
  return out;
}

std::vector<std::string> DiSignalEntries() {
  std::vector<std::string> out;
  for (int i = 0; i < kDiSignals; ++i) out.push_back(DiSignalName(i));
  return out;
}

// The order is enable and signal for Aux1, the same for Aux2, then DI6 and DI7. PositionsToRouting
// relies on this order.
RoutingPositions RoutingToPositions(const TachyxOutputRouting& r) {
  return {r.Enable_Aux1 != 0 ? 1 : 0, Position(r.Mux_Aux1, kAuxSignals), r.Enable_Aux2 != 0 ? 1 : 0,
          Position(r.Mux_Aux2, kAuxSignals), Position(r.Mux_DI6, kDiSignals), Position(r.Mux_DI7, kDiSignals)};
}

void PositionsToRouting(const RoutingPositions& p, TachyxOutputRouting& r) {
  // Enabled is stored as -1 and disabled as 0. Unlike the signal lists, a missing selection here
  // is not kept but counts as disabled.
  r.Enable_Aux1 = p[0] > 0 ? -1 : 0;
  Keep(p[1], r.Mux_Aux1);
  r.Enable_Aux2 = p[2] > 0 ? -1 : 0;
  Keep(p[3], r.Mux_Aux2);
  Keep(p[4], r.Mux_DI6);
  Keep(p[5], r.Mux_DI7);
}

void ReprogramAfterDialog(const char* source) {
  GuardedStep(source, [] { frmAcquilon().ProgramActiveSensor(); });
}

// The routing goes into the table before the module is programmed and the file is saved, so both
// steps come after the change.
void TXOptionsOk(const RoutingPositions& positions) {
  BusyPointer busy;
  PositionsToRouting(positions, SensorTable().TachyxOutputs);
  ReprogramAfterDialog("frmTXOptions OKButton_Click");
  SaveSensors();
}

void FillSettingCombos(TXSettingsForm& form, const std::string& setting, int row, int sensorIndex) {
  const auto& sensors = SensorTable().Sensors;
  // A row or sensor outside its range leaves the form unchanged, as does an unknown setting name
  // further down.
  if (row < 0 || row >= static_cast<int>(form.rows.size()) || sensorIndex < 0 ||
      sensorIndex >= static_cast<int>(sensors.size()))
    return;
  const SensorDef& s = sensors[static_cast<size_t>(sensorIndex)];
  std::string label;
  std::vector<std::string> entries;
  int64_t value = -1;
  const auto set = [&](const char* l, std::vector<std::string> e, int64_t v) {
    label = l;
    entries = std::move(e);
    value = v;
  };
  if (setting == "CAInput") set("Source", {"CA Pickup", "CA TTL (CDMA)"}, s.Source);
  else if (setting == "CMDInput") set("Source", {"CDM A", "CDM B"}, s.Mode == kSensorCdmA ? 0 : s.Mode == kSensorCdmB ? 1 : -1);
  else if (setting == "Edge") set("Edge", {"rising", "falling", "both"}, s.Edge);
  else if (setting == "TrgEdge") set("Edge", {"rising", "falling"}, s.CDM_Trg_Edge);
  else if (setting == "EncTrgEdge") set("Trg Edge", {"rising", "falling"}, s.CDM_Trg_Edge);
  else if (setting == "Filter" || setting == "TrgFilter") set("Filter", FilterEntries(), s.Filter);
  else if (setting == "Hysteresis") set("Hysteresis", {"small", "large"}, s.CA_Hystersis);
  else if (setting == "TrgPulse") set("TrgPulse", {"per Rev", "per Cycle"}, AcqHooks().TriggerPulses());
  else if (setting == "Alpha") set("Alpha", NumberEntries(15), s.Weigthing_Alpha);
  else if (setting == "Beta") set("Beta", NumberEntries(255), s.Weigthing_Beta);
  else if (setting == "ENCODERMode") set("Mode", {"X1", "X2", "X4"}, s.Encoder_Mode);
  else return;
  SettingRow& r = form.rows[static_cast<size_t>(row)];
  r.label = label;
  // Entries are appended, so the selected position fits only if the row was empty before.
  // LoadTXSettings ensures this by starting from a new form and filling each row at most once.
  r.entries.insert(r.entries.end(), entries.begin(), entries.end());
  // A stored value outside the list shows no selection; storing then keeps the value.
  r.selected = value >= 0 && value < static_cast<int64_t>(r.entries.size()) ? static_cast<int>(value) : -1;
}

TXSettingsForm LoadTXSettings() {
  TXSettingsForm form;
  const int index = FindSensor(SensorTable().ActiveSensorName);
  if (SensorTable().Sensors.empty()) return form;
  const SensorDef& s = SensorTable().Sensors[static_cast<size_t>(index)];
  const auto fill = [&](std::initializer_list<std::pair<int, const char*>> rows) {
    for (const auto& [row, setting] : rows) FillSettingCombos(form, setting, row, index);
  };
  switch (s.Mode) {
    case kSensorMissingTeeth:
    case kSensorDoubleTeeth:
      fill({{0, "CAInput"}, {1, "Edge"}, {2, "Filter"}, {3, "Hysteresis"}, {4, "Alpha"}, {5, "Beta"}});
      form.frameCaption[1] = " Weigthing ";
      break;
    case kSensorCdmA:
    case kSensorCdmB:
      // Row 3 stays empty so that the trigger settings start at row 4, the row that decides
      // whether the second frame is shown.
      fill({{0, "CMDInput"}, {1, "Edge"}, {2, "Filter"}, {4, "TrgEdge"}, {5, "TrgPulse"}});
      form.frameCaption[1] = " Trigger ";
      break;
    case kSensorEncoder:
      form.frameCaption[0] = " Encoder ";
      fill({{0, "ENCODERMode"}, {1, "EncTrgEdge"}, {2, "Filter"}});
      break;
    case kSensorTrigger:
      form.frameCaption[0] = " Trigger ";
      fill({{0, "TrgEdge"}, {2, "Filter"}});
      break;
    default: break;
  }
  for (SettingRow& row : form.rows) {
    const bool filled = !row.entries.empty();
    // Hysteresis is shown only for source 0, "CA Pickup". The hidden row keeps its selection, so
    // saving writes the same value back.
    row.visible = row.label == "Hysteresis" ? filled && s.Source == 0 : filled;
  }
  // Each frame is shown when its first row, 0, 4 or 6, has entries. No sensor mode above fills row
  // 6.
  form.frameVisible = {!form.rows[0].entries.empty(), !form.rows[4].entries.empty(), !form.rows[6].entries.empty()};
  return form;
}

void SaveTXSettings(const TXSettingsForm& form) {
  auto& sensors = SensorTable().Sensors;
  if (sensors.empty()) return;
  SensorDef& s = sensors[static_cast<size_t>(FindSensor(SensorTable().ActiveSensorName))];
  const auto row = [&form](size_t i) { return form.rows[i].selected; };
  switch (s.Mode) {
    case kSensorMissingTeeth:
    case kSensorDoubleTeeth:
      Keep(row(0), s.Source), Keep(row(1), s.Edge), Keep(row(2), s.Filter), Keep(row(3), s.CA_Hystersis);
      Keep(row(4), s.Weigthing_Alpha), Keep(row(5), s.Weigthing_Beta);
      break;
    case kSensorCdmA:
    case kSensorCdmB:
      // Row 0 selects the mode itself: 0 gives CDM A and 1 gives CDM B. Both modes share the same
      // rows, so the lines below apply to either.
      if (row(0) >= 0) s.Mode = row(0) == 0 ? kSensorCdmA : kSensorCdmB;
      Keep(row(1), s.Edge), Keep(row(2), s.Filter), Keep(row(4), s.CDM_Trg_Edge);
      // The trigger pulses belong to the measuring parameters, not to the sensor, and so go
      // through the hook.
      if (row(5) >= 0) AcqHooks().SetTriggerPulses(row(5));
      break;
    case kSensorEncoder:
      Keep(row(0), s.Encoder_Mode), Keep(row(1), s.CDM_Trg_Edge), Keep(row(2), s.Filter);
      break;
    case kSensorTrigger:
      Keep(row(0), s.CDM_Trg_Edge), Keep(row(2), s.Filter);
      break;
    default: break;
  }
}

void TXSettingsOk(const TXSettingsForm& form) {
  BusyPointer busy;
  // The form must reach the table before the active sensor is reprogrammed. This function does not
  // call SaveSensors itself; CloseAcquisition does so while the module is present.
  SaveTXSettings(form);
  ReprogramAfterDialog("frmTXSettings OKButton_Click");
  SetTXStatusbar();
}

}  // namespace ignova
