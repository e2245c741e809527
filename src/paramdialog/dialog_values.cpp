/*
 * Turns stored record values into what the dialog shows. The number texts all go through
 * FixedText, and VariantText picks the form by the kind of value held. ClockPulsesForDialog
 * returns the shown count together with its divisor, so that shown count times divisor gives the
 * stored count again.
 */
#include "paramdialog/dialog_values.h"

#include "shell/errors.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ignova {
namespace {

// Shortest fixed-point text that reads back as the same value; no exponent, which the leading-number
// reading of the entry fields would cut off.
template <typename T>
std::string FixedText(T value) {
  if (!std::isfinite(value)) return "0";
  // Also catches negative zero, which would otherwise be written as "-0".
  if (value == 0) return "0";
  // The longest fixed-point double takes fewer than 350 characters, so the conversion cannot run
  // out of room and its error code needs no check.
  std::array<char, 400> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  return std::string(buf.data(), res.ptr);
}

}  // namespace

std::string IntegerText(int64_t value) { return std::to_string(value); }
std::string SingleFieldText(float value) { return FixedText(value); }
std::string DoubleText(double value) { return FixedText(value); }

std::string VariantText(const Variant& value) {
  if (value.IsEmpty() || value.IsNull() || value.IsArray()) return {};
  if (const std::string* text = value.TextIf()) return *text;
  if (value.Code() == vt::kBool) return value.ToText();
  // A float is written at its own precision: 0.1f gives "0.1", whereas widening it to double first
  // would give "0.10000000149011612".
  if (const float* f = value.FloatIf()) return SingleFieldText(*f);
  return DoubleText(value.NumberOr(0));
}

std::string CountingText(int64_t value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

bool VariantIsTrue(const Variant& value) {
  if (const std::string* text = value.TextIf()) {
    if (*text == "True" || *text == "true" || *text == "TRUE") return true;
  }
  return value.NumberOr(0) != 0;
}

// Changes the records in place. ClockPulsesForDialog does not check its count, so a stored 0 must
// be replaced here first to show as 3600.
void ApplyOpeningDefaults(MessParameterRecord& mess, MotorDataRecord& motor) {
  if (mess.ResolutionIndex < 1) mess.ResolutionIndex = 1;
  if (mess.CdmPerCycle < 1) mess.CdmPerCycle = 3600;
  if (motor.EngineType.IsEmpty()) motor.EngineType = Variant(int16_t{0});
}

int16_t DegreesPerCycleFor(int32_t engineType) { return engineType == 1 || engineType == 2 ? 360 : 720; }

ClockPulseView ClockPulsesForDialog(int16_t cdmPerCycle, const Variant& sensorType, const Variant& cdmBothEdges,
                                    bool tachyxActive, const SensorDef* activeSensor) {
  ClockPulseView view;
  if (!tachyxActive && sensorType.NumberOr(0) == 0 && VariantIsTrue(cdmBothEdges)) {
    // Dividing by 2.0 keeps the half of an odd count: 3600 shows as "1800", 3601 as "1800.5".
    view.text = DoubleText(cdmPerCycle / 2.0);
    view.bothEdgesTicked = true;
    view.divisor = 2;
    return view;
  }
  view.text = IntegerText(cdmPerCycle);
  if (!tachyxActive) return view;
  // Set before the sensor is looked at, so it holds even when the module has no active sensor.
  view.clearRecordBothEdges = true;
  if (activeSensor == nullptr) return view;
  switch (activeSensor->Mode) {
    case kSensorCdmA:
    case kSensorCdmB: {
      int32_t divisor = activeSensor->Edge == 2 ? 2 : 1;
      // Edge and multiplier combine: Edge 2 with multiplier 5 gives divisor 10, so 3600 shows as
      // "360". A multiplier of 0 or 1 changes nothing.
      if (activeSensor->CDM_Multiplier > 1) divisor *= activeSensor->CDM_Multiplier;
      view.divisor = divisor;
      view.text = DoubleText(static_cast<double>(cdmPerCycle) / divisor);
      break;
    }
    case kSensorEncoder:
      // Mode 2 shows a stored 3600 as "900", mode 1 as "1800"; other modes keep the stored count
      // and divisor 1.
      if (activeSensor->Encoder_Mode == 2 || activeSensor->Encoder_Mode == 1) {
        view.divisor = activeSensor->Encoder_Mode == 2 ? 4 : 2;
        view.text = DoubleText(static_cast<double>(cdmPerCycle) / view.divisor);
      }
      break;
    default:
      break;
  }
  return view;
}

int16_t BoardTypeCode(const std::string& adType) {
  if (adType == "SPECTRUM") return 3;
  if (adType == "NI") return 1;
  if (adType == "NIMX") return 7;
  if (adType == "KORVIN") return 8;
  return 0;
}

int GeometryRowCount(int32_t engineType, int32_t cylinders) { return engineType > 1 ? cylinders : 1; }

// A pump with one cylinder also has a single row and so gets the same label.
std::string GeometryRowLabel(int rowCount, int row) { return rowCount == 1 ? GetText(61043) : CountingText(row); }

float CylinderClearance(float bore, float stroke, float compressionRatio) {
  // Dividing millimetres by 100 gives decimetres, so the volume comes out in litres: bore 100,
  // stroke 100 and ratio 11 give 0.785 / 10 = 0.0785.
  const float b = bore / 100.0f;
  const float displacement = b * b * 3.14f / 4.0f * (stroke / 100.0f);
  const float divisor = compressionRatio - 1.0f;
  if (divisor == 0.0f) throw Error(err::kDivisionByZero, "Division by zero");
  return displacement / divisor;
}

float ShownPolytropicExponent(float stored) { return stored == 0.0f ? 1.34f : stored; }

std::string BurnPointText(const Variant& stored) {
  std::string text = VariantText(stored);
  if (text.empty()) text = "50";
  // The number is read from a copy, so an in-range value returns with its text untouched; -5
  // becomes "0" and 120 becomes "100".
  std::string reading = text;
  const double value = ParseNumber(reading);
  if (value < 0) return "0";
  if (value > 100) return "100";
  return text;
}

std::string MisfireText(const Variant& stored) {
  const std::string text = VariantText(stored);
  return text.empty() ? "0" : text;
}

}  // namespace ignova
