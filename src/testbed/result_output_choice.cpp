/*
 * Converts between the result-output table, lists of result entries, the records of the
 * analog-output grid and the [ResultsOutput] keys. ChosenFromTable reads the used rows as entries,
 * OfferedChoices leaves their texts out of what it offers, and RebuildOutputTable turns the edited
 * entries back into a table for the caller to store. AssignmentsFromTable restores the grid from
 * the analog columns, whose channels have the "n;c" form that FindAnalogChannels produces. An
 * entry carries code and number in its item number, which is how it finds its table row again.
 */
#include "testbed/result_output_choice.h"

#include "calc/result_kind_availability.h"
#include "calc/result_kinds.h"
#include "engine/messen.h"
#include "params/parameter_records.h"
#include "platform/analog/analog_outputs.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace ignova {
namespace {

constexpr char kSection[] = "ResultsOutput";

std::string Key(std::string_view key, std::string_view def) { return ReadIni(Program().ProgIni, kSection, key, def); }

// Gives nothing for a cell outside the table, for an empty, null or array cell and for text that
// is no number. The rank is tested first because the bounds of a second dimension are asked right
// after. NaN only marks a failed conversion and never reaches a caller.
std::optional<double> CellNumber(const BoundedArray<Variant>& t, int32_t row, int32_t column) {
  if (t.Rank() != 2 || row < t.Lower(0) || row > t.Upper(0) || column < t.Lower(1) || column > t.Upper(1)) {
    return std::nullopt;
  }
  const Variant& v = t(row, column);
  if (v.IsEmpty() || v.IsNull() || v.IsArray()) return std::nullopt;
  const double d = v.NumberOr(std::nan(""));
  return std::isnan(d) ? std::nullopt : std::optional<double>(d);
}

// Whole numbers below 1e9 in size lose their decimals, so 3.0 becomes "3" behind a result's name.
// Fractions, larger values and NaN, which equals nothing, get the Variant's own text.
std::string NumberText(double v) {
  const double r = std::nearbyint(v);
  if (r == v && std::fabs(r) < 1e9) return std::to_string(static_cast<int64_t>(r));
  return Variant(v).ToText();
}

const std::string& ResultName(int32_t code) {
  static const std::string none;
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  return names.Rank() == 1 && names.Has(code) ? names[code] : none;
}

// `row` counts from 0 while an entry's number counts from 1, so both callers subtract 1. A row the
// array lacks gives an empty text.
std::string InjectionChannelText(int32_t row) {
  const BoundedArray<float>& channels = BerechnungsParameter().SoiChannel;
  return channels.Rank() == 1 && channels.Has(row) ? NumberText(channels[row]) : std::string();
}

bool PerChannelCode(int32_t code) {
  return (code < 40 && code != 30) || code == 47 || code == 50 || (code >= 75 && code <= 77) || code == 80 ||
         code == 81;
}

bool OnceCode(int32_t code) { return (code >= 40 && code <= 46) || (code >= 78 && code <= 79) || (code >= 82 && code <= 87); }

// Any number other than 0 is on; a missing key, an empty value and text that is no number are off.
bool SwitchOn(std::string_view key) { return Variant(Key(key, "0")).NumberOr(0) != 0; }

}  // namespace

// Packs in decimal digits: code 12, number 3 and slot 7 give 120000 + 300 + 7 = 120307, from which
// ChoiceCode gets 120307 / 10000 = 12 and ChoiceNumber 1203 % 100 = 3. Number and slot must stay
// within 0..99, or they spill into the digits beside them.
int32_t ChoiceItem(int32_t code, int32_t number, int32_t slot) { return code * 10000 + number * 100 + slot; }
int32_t ChoiceCode(int32_t item) { return item / 10000; }
int32_t ChoiceNumber(int32_t item) { return item / 100 % 100; }

std::vector<OutputChoice> ChosenFromTable() {
  std::vector<OutputChoice> chosen;
  const BoundedArray<Variant>& t = MessParameter().ResultOutput;
  if (t.Rank() != 2) return chosen;
  for (int32_t i = t.Lower(0); i <= t.Upper(0); ++i) {
    const std::optional<double> code = CellNumber(t, i, 0);
    if (!code || !(*code > 0)) continue;
    const int32_t c = static_cast<int32_t>(std::nearbyint(*code));
    const int32_t number = static_cast<int32_t>(std::nearbyint(CellNumber(t, i, 1).value_or(0)));
    std::string text = ResultName(c);
    if (PerChannelCode(c)) {
      text += NumberText(CellNumber(t, i, 1).value_or(0));
    } else if (c == 48 || c == 49) {
      text += InjectionChannelText(number - 1);
    }
    // Item numbers hold two digits for the number; a larger one cannot be a result of this table.
    if (number < 0 || number > 99) continue;
    // The slot is the position in the list, not the table row: used rows 0 and 5 get slots 0 and
    // 1, and the next rebuild closes the gap in the table.
    chosen.push_back({text, ChoiceItem(c, number, static_cast<int32_t>(chosen.size()))});
  }
  return chosen;
}

// ResultKindOrder, not the code, sets the order of the offer. An available kind enters at most one
// branch, which decides how many entries it yields and where their text comes from.
std::vector<OutputChoice> OfferedChoices(const std::vector<OutputChoice>& chosen) {
  std::vector<std::string> chosenTexts;
  for (const OutputChoice& c : chosen) chosenTexts.push_back(c.text);
  std::vector<OutputChoice> offered;
  auto offer = [&](std::string text, int32_t code, int32_t number) {
    // Texts are compared because the item numbers differ: a chosen entry carries its slot, an
    // offered one 99. A channel without a name is not offered.
    if (text.empty() || ListContainsText(chosenTexts, text)) return;
    offered.push_back({std::move(text), ChoiceItem(code, number, kOfferedSlot)});
  };
  const MotorDataRecord& motor = MotorData();
  const auto& order = ResultKindOrder();
  for (int32_t k = 10; k <= 100; ++k) {
    const int16_t code = order[static_cast<size_t>(k)];
    if (!IsResultKindAvailable(code)) continue;
    const std::string& name = ResultName(code);
    // Caught per kind, so a failing record costs only the rest of that kind's entries; those
    // already offered stay.
    try {
      if ((!name.empty() && code < 40 && code != 7 && code != 9 && code != 30) || code == 47 || code == 50 ||
          (code >= 75 && code <= 77) || code == 80 || code == 81) {
        for (int16_t c = 1; c <= motor.CylinderCount; ++c) offer(name + CylinderLabel(c), code, c);
      } else if (OnceCode(code)) {
        offer(name, code, 1);
      } else if (code == 30 && !name.empty()) {
        // Additional channels are numbered on from the cylinders: with 6 cylinders and 2
        // additional channels the numbers are 7 and 8, with their names at indexes 6 and 7.
        for (int32_t ch = motor.CylinderCount + 1; ch <= motor.CylinderCount + motor.AdditionalChannels; ++ch) {
          offer(motor.ChannelName.Has(ch - 1) ? motor.ChannelName[ch - 1] : std::string(), 30, ch);
        }
      } else if ((code == 48 || code == 49) && !name.empty()) {
        const BoundedArray<float>& use = BerechnungsParameter().SoiUse;
        for (int32_t j = 1; j <= motor.AdditionalChannels; ++j) {
          if (use.Has(j - 1) && use[j - 1] > 0) offer(name + InjectionChannelText(j - 1), code, j);
        }
      } else if (code >= 51 && code <= 74 && !name.empty() &&
                 code - 50 <= MotorGeometry().AQChannelCount.NumberOr(-1)) {
        // Code 51 belongs to index 1 of the names. With a channel count of 3 the codes 51 to 53
        // get here; a count that is no number reads as -1 and lets none through.
        const BoundedArray<std::string>& names = AcquisitionChannels().ChannelName;
        offer(names.Has(code - 50) ? names[code - 50] : std::string(), code, 1);
      }
    } catch (...) {
      // A channel the records do not hold is not offered.
    }
  }
  return offered;
}

void RemoveForeignChoices(std::vector<OutputChoice>& chosen) {
  std::erase_if(chosen, [](const OutputChoice& c) { return ChoiceCode(c.item) < 10 || ChoiceCode(c.item) > 100; });
}

// Columns 0 and 1 come from the entries, the analog columns from the grid or from `before`. The
// result is a separate table, so a caller may pass the stored table as `before` and then assign
// over it.
BoundedArray<Variant> RebuildOutputTable(const std::vector<OutputChoice>& chosen, const BoundedArray<Variant>& before,
                                         std::vector<AnalogAssignment>* grid, bool channelsFound) {
  BoundedArray<Variant> t;
  t.ReDim2(kOutputSlots - 1, 10);
  const int32_t n = MinLong(static_cast<int32_t>(chosen.size()), kOutputSlots);
  for (int32_t i = 0; i < n; ++i) {
    t(i, 0) = Variant(static_cast<double>(ChoiceCode(chosen[i].item)));
    t(i, 1) = Variant(static_cast<double>(ChoiceNumber(chosen[i].item)));
  }
  if (grid != nullptr) {
    if (n > 0 && channelsFound) {
      for (AnalogAssignment& record : *grid) {
        if (record.deviceChannel.empty()) continue;
        // The text links a record to its entry, and the first entry with that text wins. Entries
        // beyond the first n have no row.
        const auto it = std::find_if(chosen.begin(), chosen.begin() + n,
                                     [&](const OutputChoice& c) { return c.text == record.text; });
        if (it == chosen.begin() + n) continue;
        const int32_t i = static_cast<int32_t>(it - chosen.begin());
        t(i, 7) = Variant(record.deviceChannel);
        t(i, 2) = Variant(GetField(record.deviceChannel, 1).value_or(""));
        // The grid counts channels from 1, the table from 0: "2;3" puts "2" into column 2 and 3 -
        // 1 = 2 into column 3.
        t(i, 3) = Variant(Variant(GetField(record.deviceChannel, 2).value_or("0")).NumberOr(0) - 1);
        if (!record.zero) record.zero = 0.0F;
        if (!record.ten) record.ten = 10.0F;
        t(i, 4) = Variant(*record.zero);
        t(i, 5) = Variant(*record.ten);
        t(i, 6) = record.init ? Variant(*record.init) : Variant();
        // Equal end points would divide by zero, so they leave columns 8 and 9 empty. With 20 at 0
        // V and 120 at 10 V the slope is 10 / 100 = 0.1 and the offset 0 - 0.1 * 20 = -2, so a
        // value of 70 comes out at 7 - 2 = 5 V.
        if (*record.zero != *record.ten) {
          const double perUnit = 10.0 / (static_cast<double>(*record.ten) - *record.zero);
          t(i, 8) = Variant(perUnit);
          t(i, 9) = Variant(0 - perUnit * *record.zero);
        }
      }
    }
  } else if (before.Rank() == 2) {
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = before.Lower(0); j <= before.Upper(0); ++j) {
        if (CellNumber(before, j, 0) != CellNumber(t, i, 0) || CellNumber(before, j, 1) != CellNumber(t, i, 1)) continue;
        for (int32_t col = 2; col <= 9 && col <= before.Upper(1); ++col) t(i, col) = before(j, col);
        break;
      }
    }
  }
  // A code of 0 marks a free row; ChosenFromTable skips it just like a row without a code.
  for (int32_t j = n; j <= 49; ++j) t(j, 0) = Variant(0.0);
  return t;
}

std::vector<AnalogAssignment> AssignmentsFromTable(const std::vector<OutputChoice>& chosen,
                                                   const std::vector<std::string>& channelValues) {
  std::vector<AnalogAssignment> records;
  const BoundedArray<Variant>& t = MessParameter().ResultOutput;
  for (const OutputChoice& c : chosen) {
    AnalogAssignment record;
    record.text = c.text;
    if (t.Rank() == 2 && t.Upper(1) >= 7) {
      for (int32_t i = t.Lower(0); i <= t.Upper(0); ++i) {
        // The loop runs on after a hit, so of several matching rows with a known channel the last
        // one's channel counts.
        if (CellNumber(t, i, 0) != ChoiceCode(c.item) || CellNumber(t, i, 1) != ChoiceNumber(c.item)) continue;
        const std::string* channel = t(i, 7).TextIf();
        if (channel == nullptr || std::find(channelValues.begin(), channelValues.end(), *channel) == channelValues.end()) {
          continue;
        }
        record.deviceChannel = *channel;
        if (auto v = CellNumber(t, i, 4)) record.zero = static_cast<float>(*v);
        if (auto v = CellNumber(t, i, 5)) record.ten = static_cast<float>(*v);
        if (auto v = CellNumber(t, i, 6)) record.init = static_cast<float>(*v);
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

SerialLineSettings ReadSerialLine() {
  SerialLineSettings s;
  s.port = Key("Port", "5");
  s.baud = Key("Baud", "9600");
  s.parity = Key("Parity", "N");
  s.data = Key("Data", "8");
  s.stopBits = Key("StopBits", "1");
  // An empty value reads as absent, as ReadIni gives its default for it.
  const std::optional<std::string> shake = ReadIniIfPresent(Program().ProgIni, kSection, "Shake");
  s.shakeStored = shake && !shake->empty();
  s.shake = s.shakeStored ? *shake : "0";
  s.echo = Key("Echo", "0");
  return s;
}

OutputSwitches ReadOutputSwitches() {
  OutputSwitches s;
  s.seriell = SwitchOn("Seriell");
  s.log = SwitchOn("Log");
  s.aot = SwitchOn("AOT");
  s.seriellControl = SwitchOn("SeriellControl");
  s.alternativeSaveName = SwitchOn("UseAlternativeSaveName");
  s.schenkControlMode = SwitchOn("UseSchenkControlMode");
  s.acquilon = SwitchOn("Acquilon");
  return s;
}

bool WriteResultOutputKeys(const SerialLineSettings& line, const OutputSwitches& switches) {
  std::vector<IniValue> values;
  const std::pair<const char*, const std::string*> texts[] = {
      {"Port", &line.port}, {"Baud", &line.baud}, {"Parity", &line.parity}, {"Data", &line.data},
      {"StopBits", &line.stopBits}, {"Shake", &line.shake}, {"Echo", &line.echo}};
  for (const auto& [key, value] : texts) {
    // The entry is recognised by the address it points to; without a stored handshake its key
    // stays out of the write.
    if (value == &line.shake && !line.shakeStored) continue;
    values.push_back({kSection, key, *value});
  }
  const std::pair<const char*, bool> flags[] = {
      {"Seriell", switches.seriell}, {"Log", switches.log}, {"AOT", switches.aot},
      {"SeriellControl", switches.seriellControl}, {"UseAlternativeSaveName", switches.alternativeSaveName},
      {"UseSchenkControlMode", switches.schenkControlMode}, {"Acquilon", switches.acquilon}};
  for (const auto& [key, on] : flags) values.push_back({kSection, key, on ? "1" : "0"});
  return WriteIniValues(Program().ProgIni, values);
}

std::vector<AnalogChannelItem> FindAnalogChannels() {
  std::vector<AnalogChannelItem> items;
  for (int32_t n = 1;; ++n) {
    std::string information;
    if (analog::AnalogOut().DeviceInformation(n, information) != 0) break;
    const int32_t count = GetAOTCount(n);
    for (int32_t c = 1; c <= count; ++c) {
      items.push_back({std::to_string(n) + ";" + std::to_string(c),
                       std::to_string(n) + ": " + information + "AO-Channel:" + std::to_string(c - 1)});
    }
  }
  return items;
}

int32_t GetAOTCount(int32_t device) {
  analog::AnalogOutputs& out = analog::AnalogOut();
  if (Messen().ScopeOn()) {
    // Probing writes 0 V: never under a run, whose outputs carry results.
    const auto& devices = out.Devices();
    if (device < 1 || device > static_cast<int32_t>(devices.size())) return 0;
    return std::clamp(devices[device - 1].channels, 0, 16);
  }
  // Channels are probed from 0 upwards, so the index of the first failure is also the count: a
  // failure at channel 4 means four channels, one at channel 0 means none. The limit of 16 is the
  // one the branch for an active run clamps to.
  for (int32_t ch = 0; ch < 16; ++ch) {
    try {
      out.SetDevice(device);
      out.SetChannel(std::to_string(ch));
      out.WriteValue(0);
    } catch (...) {
      return ch;
    }
  }
  return 16;
}

}  // namespace ignova
