/*
 * Translates the program-wide parameter, motor and settings records into calls on the measurement
 * driver. The records are read again at each call and nothing is cached here, so a changed setting
 * takes effect with the next run start. The first block also hands back the speed limit, the
 * second depends on the driver version and run mode, and the third ends with the hardware
 * initialisation. An exception leaves a block where it occurs, with the earlier driver calls
 * already made.
 */
#include "engine/driver_config.h"

#include "engine/hardware_limits.h"
#include "engine/run_hooks.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <array>
#include <cstdio>

namespace ignova {
namespace {

// A settings text as an 8-bit unsigned number, as the conversion of the system does it.
uint8_t ByteOfText(const std::string& text) {
  const double v = Variant(text).ToDouble();
  // The range is checked on the rounded number: "254.5" rounds to the even 254 and passes, "255.5"
  // rounds to 256 and raises the overflow.
  const int64_t whole = RoundHalfEven(v);
  if (whole < 0 || whole > 255) throw Error(err::kOverflow, "Overflow");
  return static_cast<uint8_t>(whole);
}

// A board output option that is no byte would make every run's start fail: it is refused, told with the
// key and the file at each start that reads it, and its default is used.
uint8_t BoardOption(const char* key) {
  const std::string text = ReadIni(Program().ProgIni, "Options", key, "0");
  try {
    return ByteOfText(text);
  } catch (const Error&) {
    const std::string message = GetText(64660, "Options", key, text, Program().ProgIni.string(), "0");
    WriteLog(message, "ClsMessen StartScope", err::kOverflow);
    AddMessage(message, true);
    return 0;
  }
}

int16_t Int16Of(const Variant& v) { return static_cast<int16_t>(RoundHalfEven(v.NumberOr(0))); }

// 60-2 correction: 1 digital, 2 analog, 0 off.
int32_t Correction60_2(const HardwareDescription& hw) {
  // Digital correction wins when both settings are on. With a boardChannelLimit of 0 the digital
  // setting is passed over and the analog one can still apply.
  if (hw.adType != "SPECTRUM" || Program().TachyxActive) return 0;
  if (Settings().Digital60_2Corr && hw.boardChannelLimit != 0) return 1;
  if (Settings().Analog60_2Corr) return 2;
  return 0;
}

// More than 1000 pre-cycles set the count themselves, otherwise the scope buffer does, capped at
// 1000. Pre-cycles of 1500 give 1500 and 40000 give 32767, while 1000 still takes the buffer
// branch.
int32_t ScopeCycleCount() {
  const int32_t preCycles = MotorGeometry().PreCycles.ToInt32();
  if (preCycles > 1000) return std::min<int32_t>(preCycles, 32767);
  return std::min<int32_t>(MessParameter().ScopeBuffer, 1000);
}

// Sensor type 3 and an active Tachyx never send their own number: the driver gets 2 when the
// active sensor mode is 5 and 0 otherwise. Other types go through unchanged.
int16_t SensorKind() {
  if (Program().TachyxActive || MessParameter().SensorType.NumberOr(0) == 3) {
    return RunHook().activeSensorMode() == 5 ? int16_t{2} : int16_t{0};
  }
  return Int16Of(MessParameter().SensorType);
}

}  // namespace

// The cap applies after the extra cycle is added: a buffer of 100 gives 101, one of 32767 stays at
// 32767.
int32_t StreamCycleCount() { return std::min<int32_t>(int32_t{MessParameter().ScopeBuffer} + 1, 32767); }

// The sign is taken off first so that the leading zero can be found at the front, then put back:
// -0.5 becomes "0.5", then ".5", then "-.5", and 2.5 becomes " 2.5".
std::string ChannelListNumber(double value, int digits) {
  if (value == 0) return " 0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string text = buffer;
  const bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return (negative ? "-" : " ") + text;
}

// Cylinders come first, then the additional channels. Two channels with input texts 0 and 1, type
// 0, gain 1 and offset 0 give "0( 0; 1; 0)#1( 0; 1; 0)".
std::string ChannelListText() {
  const MotorDataRecord& md = MotorData();
  std::string list;
  const int32_t channels = md.CylinderCount + md.AdditionalChannels;
  for (int32_t i = 0; i < channels; ++i) {
    if (i > 0) list += "#";
    list += md.InputChannel[i].ToText();
    list += "(" + ChannelListNumber(md.ModuleType[i], 5) + ";" + ChannelListNumber(md.ModuleGain[i], 7) + ";" +
            ChannelListNumber(md.CardOffset[i], 7) + ")";
  }
  return list;
}

float ConfigureDriverFirstBlock(NornDriver& driver) {
  const std::array<uint8_t, 5> outputs{BoardOption("SpectrumOutAOpt"), BoardOption("SpectrumOutAInvert"),
                                       BoardOption("SpectrumOutBOpt"), BoardOption("SpectrumOutBInvert"), 0};
  driver.SetBoardOutputOptions(outputs);

  driver.SetRevolutionsPerCycle(EngineCycle().RevsPerCycle);
  // Replaces the value sent just before, so this call has to stay second.
  if (MessParameter().TriggerPulses.NumberOr(0) > 0 && MotorData().EngineType.NumberOr(0) == 0) {
    driver.SetRevolutionsPerCycle(1);
  }
  // Raises an error when the clock pulses per cycle are 0, and the correction and clock-edge
  // settings below are then not sent.
  const float maxSpeed = GetMaxDrehzahl(MessParameter().ResolutionIndex);

  const HardwareDescription hw = RunHook().hardware();
  driver.SetCorrection60_2(Correction60_2(hw));
  driver.SetInversion60_2(Settings().Invert60_2 && hw.boardChannelLimit != 0 && !Program().TachyxActive);
  driver.SetDebugFlag(Settings().DebugMode);
  const bool bothEdges = hw.adType == "KORVIN" && MessParameter().SensorType.NumberOr(0) == 0 &&
                         !Program().TachyxActive && BerechnungsParameter().CdmBothEdges.NumberOr(0) != 0;
  driver.SetClockOnBothEdges(bothEdges);
  return maxSpeed;
}

void ConfigureDriverSecondBlock(NornDriver& driver, int32_t driverVersion, RunMode mode, bool simulation) {
  // Older drivers get a cycle count and nothing else, even in simulation. The count is cleared
  // first, so that a stream's count does not remain for a later run of another mode.
  if (driverVersion < kStreamDriverVersion) {
    driver.SetCycleCount(0);
    if (mode == RunMode::Stream) driver.SetCycleCount(StreamCycleCount());
    return;
  }
  driver.SetPreCycles(MotorGeometry().PreCycles.ToInt32());
  // Simulation takes precedence over the mode: each mode is replayed with a cycle count of 0.
  if (simulation) {
    driver.SetAcquisitionMode(norn_mode::kReplay);
    driver.SetCycleCount(0);
    return;
  }
  switch (mode) {
    case RunMode::Scope:
    case RunMode::ArmedOnly:
      driver.SetAcquisitionMode(norn_mode::kScope);
      driver.SetCycleCount(ScopeCycleCount());
      break;
    case RunMode::Tdc:
      driver.SetAcquisitionMode(norn_mode::kTdc);
      driver.SetCycleCount(1000);
      break;
    case RunMode::Stream:
      driver.SetAcquisitionMode(norn_mode::kStream);
      driver.SetCycleCount(StreamCycleCount());
      break;
  }
}

int16_t ConfigureDriverThirdBlock(NornDriver& driver, RunMode mode, bool strobeLight, std::string& initFault) {
  const int16_t recordCycles = driver.RecordingCapacity();
  const MessParameterRecord& mp = MessParameter();
  // Only sensor type 0 uses the resolution index as its sample step; the others take a sample at
  // each clock pulse.
  driver.SetClockPulsesPerSample(mp.SensorType.NumberOr(0) != 0 ? int16_t{1} : mp.ResolutionIndex);
  driver.SetClockPulsesPerCycle(mp.CdmPerCycle);
  driver.SetCylinderCount(MotorData().CylinderCount);
  driver.SetChannelList(ChannelListText());
  driver.SetCycleDataFlag(true);
  if (mode == RunMode::Tdc && strobeLight) driver.SetCycleDataFlag(false);
  // Comes last because the initialisation has to find the step, clock, cylinder and channel
  // settings above in place.
  initFault = driver.InitHardware(SensorKind());
  return recordCycles;
}

}  // namespace ignova
