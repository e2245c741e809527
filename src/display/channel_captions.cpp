/*
 * Builds the names and axis captions of display channels from their result kind and channel
 * number, and keeps the stored texts behind them current. DiagramAxisCaption takes its unit from
 * the channel's Caption, not from the motor data, so a changed unit shows there only after Caption
 * is renewed, as UpdateKanaldaten does. Names and labels are looked up at each call.
 */
#include "display/channel_captions.h"

#include "display/display_hooks.h"
#include "params/parameter_records.h"
#include "shell/texts.h"

namespace ignova {

namespace {

// These kinds show the unit of the channel itself; for the others UpdateKanaldaten asks the
// display hook.
bool TakesChannelUnit(int16_t k) {
  return k == 0 || k == 9 || k == 10 || k == 12 || k == 33 || k == 34 || k == 35 || (k >= 82 && k <= 87);
}

bool PerCylinderCaption(int16_t k) {
  return k < 40 || k == 47 || k == 50 || k == 75 || k == 76 || k == 77 || k == 80 || k == 81;
}

std::string Bracketed(const std::string& unit) { return " [" + unit + "]"; }

}  // namespace

const std::string& ResultName(int32_t kind) { return MessParameter().ResultNames[kind]; }

std::string DiagramElementName(const DisplayChannel& channel) {
  // Speed carries no channel number here, whereas BarElementName appends it for every kind.
  if (channel.ResultKind == kind::kSpeed) return ResultName(channel.ResultKind);
  return ResultName(channel.ResultKind) + std::to_string(channel.ChannelNumber);
}

std::string BarElementName(const DisplayChannel& channel) {
  return ResultName(channel.ResultKind) + std::to_string(channel.ChannelNumber);
}

std::string DiagramAxisCaption(const DisplayChannel& channel) {
  const int16_t k = channel.ResultKind;
  const int16_t ch = channel.ChannelNumber;
  const std::string& rn = ResultName(k);
  const std::string unit = channel.Caption.ToText();
  // Both lookups are lambdas so that they run only in the branches that use them; channelName
  // indexes with ch - 1 and needs a channel number from 1 up.
  const auto label = [ch] { return DisplayHook().channelLabel(ch); };
  const auto channelName = [ch] { return MotorData().ChannelName[ch - 1]; };

  if (k == kind::kCylinderPressure || k == kind::kAdditionalChannel || k == kind::kAdditionalAverage) {
    const std::string cn = channelName();
    // With name "P", label "1" and unit "bar", cylinder pressure gives "P_1 [bar]" and the
    // additional kinds "P [bar]"; an empty name falls back to the result name and label.
    if (k == kind::kCylinderPressure && !cn.empty()) return cn + "_" + label() + Bracketed(unit);
    if (!cn.empty()) return cn + Bracketed(unit);
    return rn + label() + Bracketed(unit);
  }
  if (k == kind::kSpeed) return rn + Bracketed(unit);
  // This and the next case put a fixed unit in place of the stored one, so they must come before
  // the general per-cylinder case.
  if (k == kind::kIntegratedHeat && MessParameter().TIUnit.NumberOr(0) > 0) return rn + label() + " [kJ/m3]";
  if (k == kind::kHeatRate && MessParameter().TorqueUnit.NumberOr(0) > 0) return rn + label() + " [kJ/m3Grd]";
  if (PerCylinderCaption(k)) return rn + label() + Bracketed(unit);
  // Kinds that PerCylinderCaption accepts, such as 75, never get this far. The channel name stands
  // alone, without a unit.
  if (k >= kind::kFirstAcquisition && k <= kind::kLastAcquisition) {
    if (k - 50 <= MotorGeometry().AQChannelCount.ToDouble()) return AcquisitionChannels().ChannelName[k - 50];
    return "AQ_Ch not defined";
  }
  if (k == kind::kInjectionStart || k == kind::kInjectionEnd) {
    return rn + TextArg(static_cast<double>(BerechnungsParameter().SoiChannel[ch - 1])) + Bracketed(unit);
  }
  return rn + Bracketed(unit);
}

bool UpdateKanaldaten() {
  bool changed = false;
  bool failed = false;
  std::vector<DisplayLayout>& layouts = Layouts();
  for (DisplayLayout& record : layouts) {
    // A failure ends the update only here, at the next layout: the remaining channels of the
    // layout where it happened are still brought up to date.
    if (failed || record.Channels.Rank() != 1) return changed;
    const int32_t upper = record.Channels.Upper();
    for (int32_t k = record.Channels.Lower(); k <= upper; ++k) {
      DisplayChannel& element = record.Channels[k];
      const int32_t c = element.ChannelNumber - 1;
      try {
        const std::string unit = TakesChannelUnit(element.ResultKind) ? MotorData().Unit[c]
                                                                       : DisplayHook().getResultUnit(element.ResultKind);
        // Written only when different, so that the return value tells whether a stored text really
        // changed.
        if (element.Caption.ToText() != unit) {
          element.Caption = Variant(unit);
          changed = true;
        }
      } catch (...) {
        failed = true;
      }
      // Tried apart from the unit, so the name is still renewed when the unit lookup throws.
      try {
        const std::string& name = MotorData().ChannelName[c];
        if (element.CaptionSource.ToText() != name) {
          element.CaptionSource = Variant(name);
          changed = true;
        }
      } catch (...) {
        failed = true;
      }
    }
  }
  return changed;
}

}  // namespace ignova
