/*
 * Turns numeric result kinds into selectable list lines and into the defaults of a newly chosen
 * channel. ClassOfKind is the central decision: the text, channel and candidate functions switch
 * on its answer, so a new kind has to be classified there first. AvailableCandidates walks the
 * order list, filters kinds and expands each into its channels or rows through LineText and
 * LineChannel. Nothing is cached here; names, counts, colours and units are read from the
 * parameter records on each call, so results follow the current configuration.
 */
#include "export/channel_lines.h"

#include "calc/result_kind_availability.h"
#include "calc/result_kinds.h"
#include "params/parameter_records.h"
#include "shell/program.h"

#include <cmath>
#include <cstdio>

namespace ignova {

namespace {

constexpr int32_t kSpeedCurve = 7;
constexpr int32_t kFirstAcquisitionKind = 51;
constexpr int32_t kLastAcquisitionKind = 74;
constexpr int32_t kBasicColorCount = 16;  // the colour index rule stays within 0..15

const std::string& NameOf(int32_t kind) {
  static const std::string none;
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  return names.Has(kind) ? names[kind] : none;
}


// A count that holds no number becomes 0, which hides every acquisition kind, since even 51
// exceeds 50 + 0.
int32_t AqCount() { return static_cast<int32_t>(MotorGeometry().AQChannelCount.NumberOr(0.0)); }

std::string WholeOrDecimal(double v) {
  char buffer[32];
  // Whole values below 1e9 take the fixed format because %g switches to an exponent from one
  // million on: 1500000 would read 1.5e+06. A value such as 2.5 goes through %g and stays "2.5".
  if (v == std::floor(v) && std::fabs(v) < 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", v);
  }
  return buffer;
}

int32_t BasicColor(int32_t index) {
  const BoundedArray<Variant>& colors = MessParameter().ChannelColor;
  return colors.Has(index) ? static_cast<int32_t>(colors[index].NumberOr(0.0)) : 0;
}

// Folds a kind into a colour index by taking off 15 until at most 15 is left. Kind 51 gives 36,
// 21, then 6; kind 75 ends at 15. Kinds below 15, such as the speed curve 7, go negative and
// become 0.
int32_t ColorIndexRule(int32_t kind) {
  int32_t j = kind - 15;
  while (j > 15) j -= 15;
  return j < 0 ? 0 : j;
}

}  // namespace

// Kind 33, channel 2, index 99 gives 330299. Channel and index must each stay within 0..99, or
// they carry into the digits to their left and SplitLineKey returns other values.
int32_t ComposeLineKey(int32_t kind, int32_t channel, int32_t index) { return kind * 10000 + channel * 100 + index; }

LineKey SplitLineKey(int32_t key) { return LineKey{key / 10000 % 100, key / 100 % 100, key % 100}; }

bool IsPerCylinderKind(int32_t kind) {
  if (kind >= 0 && kind < 40) return kind != 7 && kind != 9 && kind != 30;
  return kind == 47 || kind == 50 || kind == 75 || kind == 76 || kind == 77 || kind == 80 || kind == 81;
}

// The classes do not overlap, and together they cover kinds 0 to 87 without a gap; anything else
// is None and yields no candidate line.
LineClass ClassOfKind(int32_t kind) {
  if (kind == kSpeedCurve) return LineClass::Speed;
  if (kind == 9 || kind == 30) return LineClass::Additional;
  if (kind == 48 || kind == 49) return LineClass::Injection;
  if (IsPerCylinderKind(kind)) return LineClass::Cylinder;
  if ((kind >= 40 && kind <= 46) || kind == 78 || kind == 79 || (kind >= 82 && kind <= 87)) return LineClass::Single;
  if (kind >= kFirstAcquisitionKind && kind <= kLastAcquisitionKind) return LineClass::Acquisition;
  return LineClass::None;
}

int32_t LineChannel(int32_t kind, int32_t channel) {
  switch (ClassOfKind(kind)) {
    case LineClass::Cylinder:
    case LineClass::Additional:
    case LineClass::Injection:
    case LineClass::None:
      return channel;
    case LineClass::Speed:
      // With 4 cylinders and 2 additional channels this is 7, a number no real channel has. The
      // passed channel is ignored.
      return MotorData().CylinderCount + MotorData().AdditionalChannels + 1;
    case LineClass::Single:
    case LineClass::Acquisition:
      return 1;
  }
  return channel;
}

std::string LineText(int32_t kind, int32_t channel) {
  switch (ClassOfKind(kind)) {
    case LineClass::Cylinder:
      return CylinderLabel(static_cast<int16_t>(channel)) + NameOf(kind);
    case LineClass::Additional:
      // Channels and rows count from 1 while these arrays are read from 0, hence the minus one.
      // Acquisition names are read at kind - 50 instead, so kind 51 takes entry 1.
      return MotorData().ChannelName[channel - 1];
    case LineClass::Injection:
      return WholeOrDecimal(BerechnungsParameter().SoiChannel[channel - 1]) + NameOf(kind);
    case LineClass::Acquisition:
      return AcquisitionChannels().ChannelName[kind - 50];
    case LineClass::Single:
    case LineClass::Speed:
    case LineClass::None:
      return NameOf(kind);
  }
  return NameOf(kind);
}

bool ChosenEntryShowable(const DisplayChannel& entry) {
  if (entry.ResultKind == kSpeedCurve) return Program().WindowEndInclusive == 1;
  if (entry.ResultKind >= kFirstAcquisitionKind && entry.ResultKind <= kLastAcquisitionKind) {
    return entry.ResultKind <= 50 + AqCount();
  }
  return true;
}

std::vector<CandidateLine> AvailableCandidates(int32_t lo, int32_t hi) {
  std::vector<CandidateLine> lines;
  if (lo < 0) return lines;
  const MotorDataRecord& md = MotorData();
  const auto& order = ResultKindOrder();
  // A hi beyond the order list is cut to its end, whereas a negative lo has already returned an
  // empty list.
  for (int32_t p = lo; p <= hi && p < static_cast<int32_t>(order.size()); ++p) {
    const int32_t kind = order[static_cast<size_t>(p)];
    if (!IsResultKindAvailable(static_cast<int16_t>(kind)) || NameOf(kind).empty()) continue;
    auto add = [&](int32_t channel) {
      // A line whose text cannot be built (a channel the arrays do not hold) is left out.
      try {
        // The line is built completely before it is appended, so an exception from LineText leaves
        // the list as it was.
        lines.push_back(CandidateLine{LineText(kind, channel), kind, LineChannel(kind, channel)});
      } catch (const std::exception&) {
      }
    };
    switch (ClassOfKind(kind)) {
      case LineClass::Cylinder:
        for (int32_t c = 1; c <= md.CylinderCount; ++c) add(c);
        break;
      case LineClass::Additional:
        // Additional channels are numbered on after the cylinders: 4 cylinders and 2 additional
        // channels give 5 and 6.
        for (int32_t c = md.CylinderCount + 1; c <= md.CylinderCount + md.AdditionalChannels; ++c) add(c);
        break;
      case LineClass::Injection: {
        const BoundedArray<float>& use = BerechnungsParameter().SoiUse;
        for (int32_t r = 1; r <= md.AdditionalChannels; ++r) {
          // Only rows whose use value is above zero are offered; a row the array does not hold is
          // skipped.
          if (use.Has(r - 1) && use[r - 1] > 0.0F) add(r);
        }
        break;
      }
      case LineClass::Speed:
        if (Program().WindowEndInclusive == 1) add(0);
        break;
      case LineClass::Acquisition:
        if (kind <= 50 + AqCount()) add(1);
        break;
      case LineClass::Single:
        add(1);
        break;
      case LineClass::None:
        break;
    }
  }
  return lines;
}

int32_t NewChannelColor(int32_t kind, int32_t channel, bool exportMode) {
  const bool summary = kind == 75 || kind == 76 || kind == 77 || kind == 80 || kind == 81;
  // Here the colour follows the channel, so channel 2 takes entry 1. The summary kinds do so only
  // outside export mode; in export mode they take one colour per kind, whatever the channel.
  if ((kind < 51 && kind != kSpeedCurve) || (summary && !exportMode)) return BasicColor(channel - 1);
  return BasicColor(ColorIndexRule(kind) % kBasicColorCount);
}

std::string NewChannelUnit(int32_t kind, int32_t channel) {
  const MotorDataRecord& md = MotorData();
  switch (kind) {
    case 0: case 10: case 12: case 33: case 34: case 35:
      // These kinds use the cylinder channel's own unit; a channel past the cylinders gets an
      // empty one.
      return channel <= md.CylinderCount && md.Unit.Has(channel - 1) ? md.Unit[channel - 1] : std::string();
    case 9:
      // An additional channel's curve is shown in that channel's own unit.
      return md.Unit.Has(channel - 1) ? md.Unit[channel - 1] : std::string();
    default:
      return GetResultUnit(static_cast<int16_t>(kind));
  }
}

DisplayChannel NewDisplayChannel(int32_t kind, int32_t channel, bool exportMode) {
  DisplayChannel c;
  c.ChannelNumber = static_cast<int16_t>(channel);
  c.ResultKind = static_cast<int16_t>(kind);
  c.Color = NewChannelColor(kind, channel, exportMode);
  c.YMin = 0.0F;
  c.YMax = 10.0F;
  c.Autoscale = true;
  c.AxisVisible = true;
  // Caption receives the unit, not the line text that LineText builds.
  c.Caption = Variant(NewChannelUnit(kind, channel));
  return c;
}

}  // namespace ignova
