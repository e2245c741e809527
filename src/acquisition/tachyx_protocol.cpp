/*
 * Builds the command texts for the clock module and takes its replies apart, without sending
 * anything itself. For a sensor, a path is chosen from table position and kind, the commands are
 * appended in sending order, and one field checker runs through them all. The checker keeps only
 * the first misfit and is asked once at the end, so a caller gets either a full command list or a
 * refusal with no commands. The reply readers check the frame of a reply before they use its
 * contents.
 */
#include "acquisition/tachyx_protocol.h"

#include "acquisition/hex_text.h"
#include "shell/utilities.h"

#include <algorithm>
#include <optional>

namespace ignova {
namespace {

const std::vector<std::string>& SequenceTail() {
  static const std::vector<std::string> tail = {"##SMTDF0001", "##SMCDM0708", "##SMSEN3A0200000000", "##SMABV0764",
                                                "##SMSTA"};
  return tail;
}

// The routing command goes second, between the mode command and the shared tail, which makes seven
// commands in all.
std::vector<std::string> FixedSequence(const char* routing) {
  std::vector<std::string> commands = {"##SMMOD20000", routing};
  const auto& tail = SequenceTail();
  commands.insert(commands.end(), tail.begin(), tail.end());
  return commands;
}

// Collects hexadecimal and decimal fields and remembers the first value that does not fit.
class Fields {
 public:

  // Returns text even for a value that does not fit, so the command can be built to its end; the
  // text may be used only while refusal() is empty. With 2 digits the limit is (1 << 8) - 1 = 255,
  // so 300 is refused.
  std::string Hex(int64_t value, int digits, const char* what) {
    if (!FitsHexField(value, digits) && refusal_.empty()) {
      refusal_ = "the " + std::string(what) + " " + std::to_string(value) + " does not fit the module's " +
                 std::to_string(digits) + "-digit field (0 to " + std::to_string((int64_t{1} << (4 * digits)) - 1) + ")";
    }
    return LongToHex(value, digits);
  }

  // A decimal field one character wide: a negative or two-digit value would push the fields after
  // it out of place.
  std::string Digit(int32_t value, const char* what) {
    if ((value < 0 || value > 9) && refusal_.empty()) {
      refusal_ = "the " + std::string(what) + " " + std::to_string(value) + " does not fit the module's one-digit field";
    }
    return std::to_string(value);
  }

  void Refuse(const std::string& reason) {
    if (refusal_.empty()) refusal_ = reason;
  }
  const std::string& refusal() const { return refusal_; }

 private:
  std::string refusal_;
};

std::string Weighting(Fields& f, const SensorDef& s) {
  return "##SMABV" + f.Hex(s.Weigthing_Alpha, 2, "weighting alpha") + f.Hex(s.Weigthing_Beta, 2, "weighting beta");
}

std::string Routing(Fields& f, const TachyxOutputRouting& r, int32_t base) {
  // Both bases, 8 and 12, leave the two lowest bits free for the AUX flags. With base 12 and both
  // outputs enabled the sum is 15, which still fits one hex digit.
  const int32_t control = base + (r.Enable_Aux1 != 0 ? 1 : 0) + (r.Enable_Aux2 != 0 ? 2 : 0);
  return "##SMMUX" + f.Hex(r.Mux_Aux1, 1, "AUX1 signal") + f.Hex(r.Mux_Aux2, 1, "AUX2 signal") +
         f.Hex(r.Mux_DI6, 1, "DI6 signal") + f.Hex(r.Mux_DI7, 1, "DI7 signal") + f.Hex(control, 1, "routing control");
}

enum class Path { Trigger, Cdm, Encoder, MissingTeeth, DoubleTeeth };

// The table position outranks the mode: entries 0 and 1 keep their path whatever kind they hold.
// Any other index, a negative one included, goes by the mode.
std::optional<Path> ChoosePath(int index, int32_t mode) {
  if (index == 1) return Path::Trigger;
  if (index == 0) return Path::Cdm;
  switch (mode) {
    case kSensorMissingTeeth: return Path::MissingTeeth;
    case kSensorDoubleTeeth: return Path::DoubleTeeth;
    case kSensorCdmA:
    case kSensorCdmB: return Path::Cdm;
    case kSensorEncoder: return Path::Encoder;
    case kSensorTrigger: return Path::Trigger;
    default: return std::nullopt;
  }
}

// Halves go to the even neighbour: 5 / 2 gives 2, 7 / 2 gives 4. The denominator must not be 0,
// which the callers ensure beforehand.
int64_t RoundedQuotient(double numerator, double denominator) { return RoundHalfEven(numerator / denominator); }

}  // namespace

// The final C is control 12, the same digit Routing gives for base 12 with both AUX outputs
// disabled; the off sequence differs from this one only in having 0 there.
std::vector<std::string> TachyxDefaultCommands() { return FixedSequence("##SMMUX0088C"); }
std::vector<std::string> TachyxOffCommands() { return FixedSequence("##SMMUX00880"); }

std::string RoutingCommand(const TachyxOutputRouting& routing, int32_t base) {
  Fields f;
  return Routing(f, routing, base);
}

TachyxProgram BuildSensorProgram(const SensorDef& sensor, int index, const TachyxOutputRouting& routing,
                                 const TachyxProgramInputs& inputs) {
  TachyxProgram program;
  const auto path = ChoosePath(index, sensor.Mode);
  if (!path) {
    program.refusal = "its sensor kind " + std::to_string(sensor.Mode) + " is unknown";
    return program;
  }
  const SensorDef& s = sensor;
  Fields f;
  auto& out = program.commands;

  switch (*path) {
    case Path::Trigger:
      out.push_back("##SMMOD2" + f.Hex(s.CDM_Trg_Edge, 1, "trigger edge") + "0" + f.Hex(s.Filter, 1, "filter") + "0");
      out.push_back(Routing(f, routing, 8));
      out.push_back("##SMTDF0001");
      out.push_back("##SMCDM" + f.Hex(s.CdmCount, 4, "clock pulse count"));
      out.push_back("##SMSEN3A0200000000");
      out.push_back("##SMABV0764");
      break;

    case Path::Cdm:
      // The sensor at position 0 comes here with any mode, so every kind other than kSensorCdmA is
      // sent as "2".
      out.push_back(std::string("##SMMOD") + (s.Mode == kSensorCdmA ? "1" : "2") + f.Hex(s.CDM_Trg_Edge, 1, "trigger edge") +
                    f.Hex(s.Edge, 1, "edge") + f.Hex(s.Filter, 1, "filter") + "0");
      out.push_back(Routing(f, routing, 12));
      // Multipliers below 2, zero and negative ones included, take this branch, which keeps the
      // division below from ever dividing by 0.
      if (s.CDM_Multiplier < 2) {
        out.push_back("##SMTDF0001");
        out.push_back("##SMCDM" + f.Hex(s.CdmCount, 4, "clock pulse count"));
      } else {
        int64_t x = inputs.CdmPerCycle;
        // A four-stroke cycle spans two revolutions, so with one trigger pulse per revolution only
        // half the cycle's count applies. For 3600 pulses and multiplier 4: 3600 / 2 = 1800, 1800
        // / 4 = 450, sent as 01C2.
        if (inputs.EngineType == 0 && inputs.TriggerPulses == 0) x = RoundedQuotient(static_cast<double>(x), 2);
        x = RoundedQuotient(static_cast<double>(x), s.CDM_Multiplier);
        out.push_back("##SMCDM" + f.Hex(x, 4, "clock pulse count"));
        out.push_back("##SMTDF" + f.Hex(s.CDM_Multiplier, 2, "pulse multiplier") + f.Hex(s.CDM_Divider, 2, "pulse divider"));
      }
      out.push_back("##SMSEN3A0200000000");
      out.push_back(Weighting(f, s));
      break;

    case Path::Encoder:
      out.push_back("##SMMOD3" + f.Hex(s.CDM_Trg_Edge, 1, "trigger edge") + f.Hex(s.Edge, 1, "edge") +
                    f.Hex(s.Filter, 1, "filter") + f.Hex(s.Encoder_Mode, 1, "encoder mode"));
      out.push_back(Routing(f, routing, 12));
      out.push_back("##SMTDF0001");
      out.push_back("##SMCDM" + f.Hex(s.CdmCount, 4, "clock pulse count"));
      out.push_back("##SMSEN3A0200000000");
      out.push_back(Weighting(f, s));
      break;

    case Path::MissingTeeth:
    case Path::DoubleTeeth: {
      const bool missing = *path == Path::MissingTeeth;
      out.push_back(std::string("##SMMOD") + (missing ? "0" : "4") + f.Digit(s.Source, "input") + f.Digit(s.Edge, "edge") +
                    f.Digit(s.Filter, "filter") + f.Digit(s.CA_Hystersis, "hysteresis"));
      out.push_back(Routing(f, routing, 12));
      // Both edges double the counted teeth; the adjusted counts are sent, the table keeps its own.
      std::array<int64_t, 6> c = {s.CA_Teeth1, s.CA_Hole1, s.CA_Teeth2, s.CA_Hole2, s.CA_Teeth3, s.CA_Hole3};
      int64_t n = 0;
      if (missing) {
        if (s.Edge == 2) {
          for (int64_t& v : c) v *= 2;
        }
        for (int64_t v : c) n += v;
      } else {
        // Only the first tooth count doubles here, not the gap. Sections 2 and 3 are zeroed
        // because all six fields are sent and the definition may still hold values there.
        if (s.Edge == 2) c[0] *= 2;
        n = c[0] + c[1];
        c[2] = c[3] = c[4] = c[5] = 0;
      }
      // Guards the division below; the mode and routing commands are already in the list and have
      // to be dropped.
      if (n == 0) {
        program.commands.clear();
        program.refusal = "its flywheel tooth and gap counts add up to 0";
        return program;
      }
      // Example with missing teeth, 58 teeth and a gap of 2 on both edges: n = 116 + 4 = 120, 3600
      // / 120 = 30, halved to 15 for a four-stroke, sent as 0F01.
      int64_t m = RoundedQuotient(static_cast<double>(s.CdmCount), static_cast<double>(n));
      if (inputs.EngineType == 0) m = RoundedQuotient(static_cast<double>(m), 2);
      out.push_back("##SMTDF" + f.Hex(m, 2, "pulse multiplier") + LongToHex(1, 2));
      out.push_back("##SMCDM" + f.Hex(s.CdmCount, 4, "clock pulse count"));
      // The limit applies to the adjusted counts: 130 teeth on both edges become 260 and are
      // refused, although 130 itself would fit.
      out.push_back("##SMSEN" + f.Hex(c[0], 2, "tooth count of section 1") + f.Hex(c[1], 2, "gap count of section 1") +
                    f.Hex(c[2], 2, "tooth count of section 2") + f.Hex(c[3], 2, "gap count of section 2") +
                    f.Hex(c[4], 2, "tooth count of section 3") + f.Hex(c[5], 2, "gap count of section 3"));
      out.push_back(Weighting(f, s));
      break;
    }
  }
  out.push_back("##SMSTA");
  // One check covers the fields of every path, so a misfit in any command withdraws the whole
  // list.
  if (!f.refusal().empty()) {
    program.commands.clear();
    program.refusal = f.refusal();
  }
  return program;
}

bool ParseIdentificationReply(std::string_view reply, std::array<int32_t, 4>& words) {
  // 20 characters are the prefix, four words of 4 digits starting at offsets 3, 7, 11 and 15, and
  // the carriage return. A rejected reply leaves `words` untouched.
  if (reply.size() != 20 || reply.substr(0, 3) != "!SM" || reply.back() != '\r') return false;
  for (size_t i = 0; i < 4; ++i) words[i] = HexToLong(reply.substr(3 + 4 * i, 4));
  return true;
}

std::string TachyxConditionText(int position) {
  switch (position) {
    case 5: return "autorestart because of signal lost";
    case 6: return "autorestart because of spike";
    case 7: return "overflow in hole detection";
    case 8: return "incorrect hole size detected";
    case 9: return "SR_IN overflow";
    case 10: return "CNT_Out > 2 * tdf";
    case 11: return "Clock_Out overflow";
    default: return {};
  }
}

TachyxStatus ParseStatusReply(std::string_view reply) {
  TachyxStatus status;
  if (reply.size() < 5 || reply.substr(0, 3) != "!SM" || reply.back() != '\r') return status;
  // The positions that are read hold "0" or "1"; anything else there (the module's "!SMERR" refusal,
  // a garbled line) is no status at all and must not pass for "no problem".
  const size_t lastRead = std::min<size_t>(11, reply.size() - 1);
  for (size_t p = 4; p <= lastRead; ++p) {
    if (reply[p - 1] != '0' && reply[p - 1] != '1') return status;
  }
  status.valid = true;
  // A stopped module can still flag conditions: they are collected below, while `result` keeps the
  // stop text.
  if (reply[3] == '0') {
    status.stopped = true;
    status.result = "operation stopped";
  }
  // Positions count from 1 and include the closing carriage return, which is never a "1".
  for (size_t p = 5; p <= reply.size() && p <= 11; ++p) {
    if (reply[p - 1] != '1') continue;
    std::string text = TachyxConditionText(static_cast<int>(p));
    // The copy must be taken before the text is moved into the list. For "!SM1010" plus carriage
    // return, position 6 is the first flag, so `result` is "autorestart because of spike".
    if (status.result.empty()) status.result = text;
    status.conditions.push_back(std::move(text));
  }
  return status;
}

}  // namespace ignova
