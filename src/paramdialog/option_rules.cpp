/*
 * Works out what the dialog's dependent controls show, from values passed in; nothing is kept
 * between calls, and the results go back as plain values for the caller to apply. The
 * zero-correction functions build the channel list from the rows after the cylinders and then
 * choose an entry in it. MaxCyclesInput turns the entered texts into the arguments of the memory
 * estimate, and SwitchEngineType converts entries in single precision and writes them back with
 * SingleText.
 */
#include "paramdialog/option_rules.h"

#include <algorithm>
#include <cstdio>

#include "shell/texts.h"
#include "shell/utilities.h"

namespace ignova {

namespace {

// Rounded before the cast, which alone would cut the fraction off.
int WholeNumber(std::string_view text) { return static_cast<int>(RoundHalfEven(ParseNumber(text))); }

}  // namespace

ZeroCorrVisibility ZeroCorrVisibilityFor(ZeroCorrType type) {
  switch (type) {
    // The flags go by position, in the order the struct declares them, so a member added in its
    // middle shifts them.
    case ZeroCorrType::ThermodynamicZero: return {false, false, false, false, true};
    case ZeroCorrType::Known: return {true, false, false, true, false};
    case ZeroCorrType::Measured: return {false, true, true, true, false};
  }
  return {};
}

std::vector<std::string> ZeroCorrChannelEntries(const std::vector<ChannelTableRow>& rows, ChannelCounts counts) {
  std::vector<std::string> entries;
  for (int k = 0; k < counts.additional; ++k) {
    // Additional channels follow the cylinders in the table: with 4 cylinders and 2 additional
    // channels these are rows 4 and 5.
    const size_t row = static_cast<size_t>(counts.cylinders + k);
    if (row >= rows.size()) break;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", rows[row].channel);
    entries.emplace_back(buf);
  }
  if (entries.empty()) entries.push_back(GetText(61039));
  return entries;
}

int ZeroCorrChannelSelection(const std::vector<std::string>& entries, std::string_view previousEntry) {
  // Compared as numbers, so a difference in leading zeros does not lose the selection.
  const double previous = LeadingValue(previousEntry);
  for (size_t k = 0; k < entries.size(); ++k)
    if (LeadingValue(entries[k]) == previous) return static_cast<int>(k);
  return 0;
}

int StoredZeroCorrSelection(int entryCount, int storedChoice) {
  // With 3 entries a stored 5 becomes 2, and a stored 2 stays.
  return entryCount < storedChoice + 1 ? entryCount - 1 : storedChoice;
}

std::string NoAdditionalChannelMessage() { return GetText(61086) + "\r\n" + GetText(61087); }

std::string EstimateChannelList(const std::vector<ChannelTableRow>& rows, int count) {
  std::string list;
  for (int i = 0; i < count && static_cast<size_t>(i) < rows.size(); ++i)
    list += std::to_string(rows[static_cast<size_t>(i)].channel) + ";";
  return list;
}

MemoryEstimateInput MaxCyclesInput(const MaxCyclesFields& f, const std::vector<ChannelTableRow>& rows) {
  MemoryEstimateInput in;
  in.cylinders = static_cast<int16_t>(WholeNumber(f.cylinders));
  in.addChannels = static_cast<int16_t>(WholeNumber(f.additional));
  in.resolution = static_cast<float>(ParseNumber(f.resolution));
  in.windowStart = static_cast<float>(ParseNumber(f.windowStart));
  in.windowEnd = static_cast<float>(ParseNumber(f.windowEnd));
  in.sensorType = static_cast<int16_t>(f.sensorType);
  in.revsPerCycle = f.engineType == 0 ? 2 : 1;
  in.channelList = EstimateChannelList(
      rows, static_cast<int>(RoundHalfEven(ParseNumber(f.additional) + ParseNumber(f.cylinders))));
  in.knock = f.knock;
  // The maximum rise counts as derivative too in the estimate, even with the derivative switched
  // off.
  in.derivative = f.derivative || f.maxRise;
  in.heatRelease = f.heatRelease;
  return in;
}

ControlStates DeriveControlStates(const ControlInputs& in) {
  ControlStates s;
  const bool firstSensorWithoutModule = in.sensorType == 0 && !in.clockModuleActive;
  s.simulationControls = in.simulation;
  s.heatReleaseControls = in.heatRelease;
  s.misfireControls = in.meanPressures;
  s.rodDiameterColumn = in.engineType > 1;
  s.knockControls = in.knock;
  s.zeroCorrectionControls = in.zeroCorrection;
  s.triggerPulseOptions = firstSensorWithoutModule && in.engineType == 0;
  s.tdcButton = !in.analyzeMode;
  if (in.mediumType == 0) s.suggestion = GetText(61079) + "\r\n" + GetText(61080) + "\r\n" + GetText(61081);
  else if (in.mediumType == 1) s.suggestion = GetText(61079) + "\r\n" + GetText(61082);
  s.bothEdgesOption = in.adType == "KORVIN" && firstSensorWithoutModule;
  s.clockModuleSensors = in.clockModuleActive;
  s.removeSensorEnabled = in.clockModuleSensor > 3;
  return s;
}

std::string SingleText(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

EngineTypeFields SwitchEngineType(const EngineTypeFields& fields, int engineType) {
  const bool short_cycle = engineType == 1 || engineType == 2;
  const int target = short_cycle ? 360 : 720;
  // Texts stay as typed when the cycle length is unchanged, as between types 1 and 2; converting
  // again would halve or double the position.
  if (fields.degreesPerCycle == target) return fields;
  const float limit = short_cycle ? 180.0F : 360.0F;
  const float pulses = static_cast<float>(ParseNumber(fields.clockPulses)) * static_cast<float>(target) /
                       static_cast<float>(fields.degreesPerCycle);
  // From 720° to 360°, 720 pulses become 360 and a position of 100 becomes 50; 400 becomes 200 and
  // is then held to 180.
  float position = static_cast<float>(ParseNumber(fields.correctionPos)) * (short_cycle ? 0.5F : 2.0F);
  position = std::clamp(position, -limit, limit);
  return {SingleText(pulses), SingleText(position), target};
}

}  // namespace ignova
