/*
 * Rewrites the status bar from the current program state, the settings and the text table.
 * UpdateStatusBar is the entry point: it takes the sensor name from SensorText and the speed range
 * from SpeedRangeText, which puts HardwarePrefix in front of two rounded speeds. Nothing is cached
 * here, so a change of state shows only after the next call.
 */
#include "shell/status_bar.h"

#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QLocale>

#include <charconv>

namespace ignova {
namespace {

// A single-precision number as the system shows it: its shortest exact digits, the locale's decimal
// separator.
std::string SingleAsText(float value) {
  char buffer[32];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, res.ptr);
  const QString point = QLocale::system().decimalPoint();
  // to_chars writes a point whatever the locale, so 0.5 becomes 0,5 where the system uses a comma.
  if (point != ".") ReplaceAll(text, ".", point.toStdString());
  return text;
}

// A whole number with a leading blank in place of the sign when it is not negative.
std::string SignedWhole(float value) {
  const int64_t whole = RoundHalfEven(value);
  return (whole >= 0 ? " " : "") + std::to_string(whole);
}

}  // namespace

std::string SensorText() {
  // With the clock module active, the sensor type is not consulted.
  if (Program().TachyxActive) return StateInputs().activeSensorName();
  switch (StateInputs().sensorType()) {
    case 0: return "CDM-Sensor";
    case 1: return GetText(49);
    case 2: return "TRG-Sensor";
    default: return "?-Sensor";
  }
}

std::string HardwarePrefix(const std::string& adType) {
  if (adType == "SPECTRUM") return "(Spectrum:) ";
  if (adType == "NI") return "(NI:) ";
  if (adType == "NIMX") return "(NImx:) ";
  if (adType == "KORVIN") return "(Korvin:) ";
  // The match is exact and case-sensitive; "DEMO", an empty string and any other type end here.
  return "(Demo:) ";
}

std::string SpeedRangeText(float minRpm, float maxRpm, const std::string& adType) {
  // For 600, 6000 and "NI" this gives "(NI:)  600 -  6000 " and then text 47; the doubled blanks
  // come from SignedWhole.
  return HardwarePrefix(adType) + SignedWhole(minRpm) + " - " + SignedWhole(maxRpm) + " " + GetText(47);
}

void UpdateStatusBar() {
  MainControls& c = Controls();
  const MainStateInputs& in = StateInputs();
  if (Settings().ShowStatusMessages) {
    const std::optional<float> resolution = in.currentCycleResolution();
    // Leaving here also skips the visibility loop and panel 2 below.
    if (!resolution) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
    c.SetPanelText(5, SingleAsText(*resolution) + " \u00B0");
    if (!ReturnEnabled()) {
      const bool simulation = in.simulationOn() > 0;
      c.SetPanelText(6, simulation ? "Simulation" : GetText(60040));
      c.SetPanelText(4, SensorText());
      if (in.simulationOn() == 0) {
        const int16_t index = in.resolutionIndex();
        c.SetPanelText(7, SpeedRangeText(in.minSpeed(index), in.maxSpeed(index), Settings().ADType));
      } else {
        c.SetPanelText(7, "");
      }
    } else {
      c.SetPanelText(4, SensorText());
      c.SetPanelText(6, GetText(60041));
      c.SetPanelText(7, "");
    }
    // Panel 3 is only shown or hidden here; its text is left alone.
    for (int panel = 3; panel <= 7; ++panel) c.SetPanelVisible(panel, true);
  } else {
    for (int panel = 3; panel <= 7; ++panel) c.SetPanelVisible(panel, false);
  }
  if (in.cyclesRecorded() == 0) c.SetPanelText(2, GetText(7017));
}

}  // namespace ignova
