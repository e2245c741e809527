/*
 * Turns the numeric settings of a sensor definition and the module's output routing into display
 * text and assembles the tooltip of the sensor panel. ComposeTXStatusbar finds the active sensor,
 * picks the keys that matter for its mode and collects labelled lines in a TooltipBuilder, which
 * asks GetClockModuleStatus for the value behind a key. SetTXStatusbar then passes the result to
 * the hooks. Routing, trigger pulses and the CDM count are read from shared state at the time of
 * the call, so the text is a snapshot and has to be composed again after a change.
 */
#include "acquisition/tachyx_status.h"

#include "acquisition/acquisition_hooks.h"
#include "shell/program.h"

#include <array>
#include <cmath>

namespace ignova {
namespace {

constexpr const char* kUnknown = "unknown";

template <size_t N>
std::string Pick(const std::array<const char*, N>& texts, int32_t value) {
  // The sign is tested before the cast, because a negative value would otherwise turn into a huge
  // index. With a list of 6 texts, 5 gives the last one and 6 gives "unknown".
  if (value < 0 || static_cast<size_t>(value) >= N) return kUnknown;
  return texts[static_cast<size_t>(value)];
}

// Collects the tooltip as text with a carriage return after each line; Empty adds a bare return,
// which shows as a blank line. It keeps only a reference to the sensor definition, so the
// definition has to outlive the builder.
class TooltipBuilder {
 public:
  explicit TooltipBuilder(const SensorDef& s) : sensor_(s) {}
  void Line(const std::string& label, std::string_view key) { Value(label, GetClockModuleStatus(sensor_, key)); }
  void Value(const std::string& label, const std::string& value) { text_ += label + value + "\r"; }
  void Empty() { text_ += "\r"; }
  std::string Finish() {
    // Takes off the return left by the last line: "A: 1\rB: 2\r" becomes "A: 1\rB: 2".
    if (text_.size() >= 2 && text_.back() == '\r') text_.pop_back();
    return text_;
  }

 private:
  const SensorDef& sensor_;
  std::string text_;
};

}  // namespace

std::string AuxSignalName(int32_t value) {
  static constexpr std::array<const char*, 16> kNames = {
      "CA", "CA_E", "CA_TRG", "CA_HOLE", "SR_IN", "CDM_TRG", "Out_Ext_TRG", "Out_Ext_CLK",
      "In_Ext_CLK", "In_Ext_TRG", "In_Ext_CLK1", "In_Ext_CLK2", "In_DIO12", "In_DIO13", "In_DIO14", "In_DIO15"};
  return Pick(kNames, value);
}

std::string DiSignalName(int32_t value) {
  static constexpr std::array<const char*, 8> kNames = {"AUX1", "AUX2", "Res_IN", "SR_IN", "CA", "CA_E", "CDMA", "CDMB"};
  // Does not go through Pick, because a value outside the list reads "Disabled" here and not
  // "unknown". The literal 7 has to follow the size of kNames.
  if (value < 0 || value > 7) return "Disabled";
  return kNames[static_cast<size_t>(value)];
}

std::string GetClockModuleStatus(const SensorDef& s, std::string_view key) {
  // The routing belongs to the module and not to a sensor, so the AUX and DI keys give the same
  // text whichever definition is passed in.
  const TachyxOutputRouting& r = SensorTable().TachyxOutputs;
  if (key == "MODE") {
    // Indexed by s.Mode, so the order is tied to the numbers of the modes. Two modes share the
    // text "CDM"; INPUTCDM tells them apart.
    static constexpr std::array<const char*, 6> k = {"CA missing teeth", "CDM", "CDM", "Encoder", "CA double teeth", "TRG"};
    return Pick(k, s.Mode);
  }
  if (key == "INPUTCDM") {
    if (s.Mode == kSensorCdmA) return "CDMA";
    if (s.Mode == kSensorCdmB) return "CDMB";
    return kUnknown;
  }
  if (key == "INPUTCA") return Pick(std::array<const char*, 2>{"CA Pickup", "CA TTL (CDMA)"}, s.Source);
  if (key == "EDGE") return Pick(std::array<const char*, 3>{"rising", "falling", "both"}, s.Edge);
  if (key == "FILTER") {
    static constexpr std::array<const char*, 8> k = {"bypass", "100 nsec", "200 nsec", "500 nsec",
                                                      "1 µsec", "2 µsec", "4 µsec", "5 µsec"};
    return Pick(k, s.Filter);
  }
  if (key == "CAHYSTERESIS") return Pick(std::array<const char*, 2>{"small", "large"}, s.CA_Hystersis);
  if (key == "TRGEDGE") return Pick(std::array<const char*, 2>{"rising", "falling"}, s.CDM_Trg_Edge);
  // Comes from the hooks and not from the definition; a value other than 0 reads "per Cycle".
  if (key == "TRGPULSE") return AcqHooks().TriggerPulses() == 0 ? "per Rev" : "per Cycle";
  if (key == "WEIGHTA") return std::to_string(s.Weigthing_Alpha);
  if (key == "WEIGHTB") return std::to_string(s.Weigthing_Beta);
  if (key == "TEETH1") return std::to_string(s.CA_Teeth1);
  if (key == "TEETH2") return std::to_string(s.CA_Teeth2);
  if (key == "TEETH3") return std::to_string(s.CA_Teeth3);
  if (key == "HOLE1") return std::to_string(s.CA_Hole1);
  if (key == "HOLE2") return std::to_string(s.CA_Hole2);
  if (key == "HOLE3") return std::to_string(s.CA_Hole3);
  if (key == "AUX1") return AuxSignalName(r.Mux_Aux1);
  if (key == "AUX2") return AuxSignalName(r.Mux_Aux2);
  if (key == "AUX1_DIR") return r.Enable_Aux1 != 0 ? "output" : "input";
  if (key == "AUX2_DIR") return r.Enable_Aux2 != 0 ? "output" : "input";
  if (key == "DI6") return DiSignalName(r.Mux_DI6);
  if (key == "DI7") return DiSignalName(r.Mux_DI7);
  return kUnknown;
}

TXStatusbarText ComposeTXStatusbar() {
  const SensorTableState& table = SensorTable();
  // The test for an empty table has to stand before the table is indexed below.
  if (table.ActiveSensorName.empty() || !Program().TachyxActive || table.Sensors.empty()) {
    return {{}, "Sensor Type"};
  }
  const SensorDef& s = table.Sensors[static_cast<size_t>(FindSensor(table.ActiveSensorName))];
  const int32_t cdmPerCycle = AcqHooks().CdmPerCycle();
  TooltipBuilder t(s);
  switch (s.Mode) {
    case kSensorMissingTeeth:
    case kSensorDoubleTeeth:
      t.Line("SensorType: ", "MODE");
      t.Line("Input: ", "INPUTCA");
      t.Line("Edge: ", "EDGE");
      t.Line("Filter: ", "FILTER");
      // Hysteresis is listed only for source 0, the one shown as "CA Pickup".
      if (s.Source == 0) t.Line("Hysteresis: ", "CAHYSTERESIS");
      t.Empty();
      t.Value("CDM_Count: ", std::to_string(cdmPerCycle));
      t.Line("Teeth1: ", "TEETH1");
      t.Line("Hole1: ", "HOLE1");
      // The third section is looked at only if the second has teeth, so counts of 58, 0 and 30
      // list just the first section.
      if (s.CA_Teeth2 > 0) {
        t.Line("Teeth2: ", "TEETH2");
        t.Line("Hole2: ", "HOLE2");
        if (s.CA_Teeth3 > 0) {
          t.Line("Teeth3: ", "TEETH3");
          t.Line("Hole3: ", "HOLE3");
        }
      }
      t.Line("Weigthing Alpha: ", "WEIGHTA");
      t.Line("Weigthing Beta: ", "WEIGHTB");
      break;
    case kSensorCdmA:
    case kSensorCdmB:
      t.Line("SensorType: ", "MODE");
      t.Line("Input: ", "INPUTCDM");
      t.Line("Edge: ", "EDGE");
      t.Line("Filter: ", "FILTER");
      t.Line("TrgEdge: ", "TRGEDGE");
      t.Line("TrgPulse: ", "TRGPULSE");
      // A multiplier below 2 skips the block, which also keeps zero out of the division. A count
      // of 3601 with multiplier 2 is 1800.5 and shows as 1801.
      if (s.CDM_Multiplier >= 2) {
        t.Empty();
        // Halves away from zero, as the panel always showed it.
        t.Value("CDM_Count: ", std::to_string(std::lround(static_cast<double>(cdmPerCycle) / s.CDM_Multiplier)));
        t.Value("CDM_Multiplier: ", std::to_string(s.CDM_Multiplier));
        t.Line("Weigthing Alpha: ", "WEIGHTA");
        t.Line("Weigthing Beta: ", "WEIGHTB");
      }
      break;
    case kSensorEncoder:
      t.Line("SensorType: ", "MODE");
      break;
    case kSensorTrigger:
      t.Line("SensorType: ", "MODE");
      t.Line("TrgEdge: ", "TRGEDGE");
      t.Line("Filter: ", "FILTER");
      break;
    default:
      break;
  }
  // The routing lines follow for any mode. For a mode without a case above, the tooltip therefore
  // starts with this blank line.
  t.Empty();
  t.Line("AUX1: ", "AUX1");
  t.Line("AUX1 dir: ", "AUX1_DIR");
  t.Line("AUX2: ", "AUX2");
  t.Line("AUX2 dir: ", "AUX2_DIR");
  t.Line("DI6: ", "DI6");
  t.Line("DI7: ", "DI7");
  return {s.Name, t.Finish()};
}

void SetTXStatusbar() {
  const TXStatusbarText text = ComposeTXStatusbar();
  AcqHooks().SetSensorPanel(text.panelText, text.tooltip);
}

}  // namespace ignova
