/*
 * Works out which speeds and sample rates the acquisition board can follow, and decides whether a
 * run may start. LimitInputs gathers the global records and the hardware description once, and the
 * limit formulas then work on that copy alone, so they can be called with other inputs too. The
 * start check is separate from these limits: it looks at the presence of hardware or simulation,
 * and compares the measurement window with the angle span of the displays.
 */
#include "engine/hardware_limits.h"

#include "engine/engine_hooks.h"
#include "params/engine_cycle.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>

namespace ignova {
namespace {

constexpr char kCheckSource[] = "ClsMessen CheckParameter";
constexpr double kCappedChannelRate = 100000.0;  // samples/s per channel with a fixed-speed sensor

// Floating-point division by zero would give infinity or NaN and pass on as a speed limit, so it
// is turned into an error.
double Divide(double a, double b) {
  if (b == 0) throw Error(err::kDivisionByZero, "Division by zero");
  return a / b;
}

// f × 60 × R × a / C for a per-channel rate f [samples/s].
double SpeedOfRate(const LimitInputs& in, double rate, int16_t a) {
  // Example: 100000 samples/s, 2 revolutions, 1 pulse per sample and 720 pulses per cycle give
  // 100000 × 60 × 2 / 720, about 16667 rpm.
  return Divide(rate * 60.0 * in.revsPerCycle * a, in.cdmPerCycle);
}

// A rate per minute (or a speed constant) × R × a / C.
double Scaled(const LimitInputs& in, double constant, double a) {
  return Divide(constant * in.revsPerCycle * a, in.cdmPerCycle);
}

// The leading digits of a text as a number (0 without any).
int32_t LeadingDigits(std::string_view text) {
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    // Stops a long digit string in time: v is at most 100000000 before a step, so it ends no
    // higher than 1000000009 and fits the 32-bit result.
    if (v > 100000000) break;
  }
  return static_cast<int32_t>(v);
}

}  // namespace

bool SimulationMode() { return MessParameter().SimulationOn.NumberOr(0) != 0; }

LimitInputs LimitInputs::FromProgram() {
  LimitInputs in;
  // Before the hardware hook is filled, the defaults of the description are used.
  in.hardware = RunHook().hardware ? RunHook().hardware() : HardwareDescription{};
  in.channels = MotorData().CylinderCount + MotorData().AdditionalChannels;
  in.revsPerCycle = EngineCycle().RevsPerCycle;
  in.cdmPerCycle = MessParameter().CdmPerCycle;
  in.cdmDivisor = MessParameter().ResolutionIndex;
  in.fixedSpeedSensor = MessParameter().SensorType.NumberOr(0) == 2;
  return in;
}

// With a fixed-speed sensor the limit is a constant, so a pulse count of 0 per cycle raises no
// error there. Otherwise, 2 revolutions, 720 pulses and a = 1 give 1836 × 2 / 720 = 5.1 on KORVIN
// and 51 on the boards of the last line.
float MinSpeedFor(const LimitInputs& in, int16_t a) {
  const std::string& type = in.hardware.adType;
  if (type == "SPECTRUM") {
    return static_cast<float>(in.fixedSpeedSensor ? 96.0 : Scaled(in, 300000.0, in.cdmDivisor));
  }
  if (type == "KORVIN") return static_cast<float>(in.fixedSpeedSensor ? 9.6 : Scaled(in, 1836.0, a));
  return static_cast<float>(in.fixedSpeedSensor ? 96.0 : Scaled(in, 18360.0, a));
}

float MaxSpeedFor(const LimitInputs& in, int16_t a) {
  const std::string& type = in.hardware.adType;
  const double m = in.hardware.maxSampleRate;
  const auto n = static_cast<double>(static_cast<int16_t>(in.channels));
  const bool kind2 = in.fixedSpeedSensor;
  double speed = 0;
  if (type == "NI") {
    // The n + 1 keeps the divisor above zero even without channels. At 1000000 samples/s and 4
    // channels the rate is 200000, which a fixed-speed sensor caps at 100000.
    const double rate = Divide(m, n + 1);
    speed = SpeedOfRate(in, kind2 ? std::min(rate, kCappedChannelRate) : rate, a);
  } else if (type == "NIMX" && in.hardware.nimxFullRate) {
    speed = kind2 ? Scaled(in, 10176.0, a) : SpeedOfRate(in, m, a);
  } else if (type == "NIMX") {
    const double rate = Divide(m, n);
    speed = SpeedOfRate(in, kind2 ? std::min(rate, kCappedChannelRate) : rate, a);
  } else if (type == "SPECTRUM") {
    speed = kind2 ? Scaled(in, 6000000.0, a) : SpeedOfRate(in, m / 8.0, a);
  } else if (type == "KORVIN") {
    speed = kind2 ? Scaled(in, 6000000.0, a) : SpeedOfRate(in, m, a);
  } else {
    speed = SpeedOfRate(in, Divide(m, n), a);
  }
  return static_cast<float>(speed);
}

int32_t MaxFrequencyFor(const LimitInputs& in) {
  const std::string& type = in.hardware.adType;
  const double m = in.hardware.maxSampleRate;
  const auto n = static_cast<double>(static_cast<int16_t>(in.channels));
  // Types not named below keep an eighth of the board's rate, whatever the channel count.
  double rate = m / 8.0;
  if (type == "NI") {
    rate = Divide(m, n + 1);
  } else if (type == "NIMX") {
    rate = in.hardware.nimxFullRate ? m : Divide(m, n);
  } else if (type == "KORVIN") {
    rate = m;
  }
  return static_cast<int32_t>(RoundHalfEven(rate));
}

float GetMinDrehzahl(int16_t a) { return MinSpeedFor(LimitInputs::FromProgram(), a); }
float GetMaxDrehzahl(int16_t a) { return MaxSpeedFor(LimitInputs::FromProgram(), a); }
int32_t GetMaxFrequenz() { return MaxFrequencyFor(LimitInputs::FromProgram()); }

// For " V1.02.003" the digit 1 gives 100000, "02" gives 2000 and the last three characters give 3.
// The last group is read from the end of the text, so nothing may follow the version.
int32_t DriverVersionNumber(std::string_view text) {
  const size_t marker = text.find(" V");
  std::string_view t;
  if (marker == std::string_view::npos) {
    t = text.empty() ? text : text.substr(1);
  } else {
    t = text.substr(marker + 2);
  }
  int32_t v = LeadingDigits(t.substr(0, std::min<size_t>(1, t.size()))) * 100000;
  if (t.size() > 2) v += LeadingDigits(t.substr(2, 2)) * 1000;
  v += LeadingDigits(t.size() > 3 ? t.substr(t.size() - 3) : t);
  return v;
}

std::optional<AngleSpan> DisplayAngleSpan() {
  const MessParameterRecord& mp = MessParameter();
  // Start and end begin the wrong way round so that the first diagram's range replaces both. A
  // heat release from -30 to 90 and a diagram from -60 to 60 give -60 to 90.
  int32_t start = 1000;
  int32_t end = -1000;
  bool defined = false;
  if (mp.HeatReleaseOn) {
    start = mp.HeatReleaseStart;
    end = mp.HeatReleaseEnd;
    defined = true;
  }
  for (const DisplayLayout& layout : Layouts()) {
    if (layout.Name == kFreeLayoutName || layout.WindowType != 1) continue;
    start = std::min<int32_t>(start, static_cast<int16_t>(RoundHalfEven(layout.XStart)));
    end = std::max<int32_t>(end, static_cast<int16_t>(RoundHalfEven(layout.XEnd)));
    defined = true;
  }
  if (!defined) return std::nullopt;
  return AngleSpan{start, end};
}

std::string WindowExceedsSpanText() {
  const std::optional<AngleSpan> span = DisplayAngleSpan();
  if (!span) return {};
  const MessParameterRecord& mp = MessParameter();
  // A window edge lying exactly on the span's edge still counts as inside.
  if (mp.WindowStart >= span->start && mp.WindowEnd <= span->end) return {};
  return GetText(7005, span->start, span->end);
}

bool CheckParameter() {
  for (;;) {
    try {
      std::string error;
      if (!RunHook().hardware().present && !SimulationMode()) error += GetText(7001) + "\r";
      const std::string exceeds = WindowExceedsSpanText();
      // This is only a notice and does not keep the run from starting; only the hardware text
      // does.
      if (!exceeds.empty()) AddMessage(exceeds, false);
      if (!error.empty()) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
      }
      return true;
    } catch (const std::exception& e) {
      if (!MessenHooks().errorTrapping()) throw;
      MsgBox("Parameter-Error", MsgButtons::Ok, MsgIcon::Critical);
      // Retry runs the whole check again with the records as they are then; another answer refuses
      // the start.
      if (HandleError(kCheckSource, e) != MsgRetry) return false;
    }
  }
}

}  // namespace ignova
