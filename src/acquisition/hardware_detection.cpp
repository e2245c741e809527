/*
 * Asks the measurement driver what hardware the configured type has and publishes the answer in
 * one program-wide state. DetectHardware sets the type on the driver first, then takes the
 * real-board or the demo path, and finally passes the resulting channel count back and reads the
 * driver's information texts. Driver exceptions are logged here: a real type then counts as not
 * found, while the demo source is set up regardless.
 */
#include "acquisition/hardware_detection.h"

#include "platform/norn/norn_driver.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"

#include <algorithm>
#include <cctype>

namespace ignova {
namespace {

constexpr int16_t kMinDemoChannels = 8;
constexpr const char* kSpectrumBoard = "MI.3112CA";

// Leaves BoardChannelLimit alone, which DetectHardware has already set to zero before any search.
void ClearFound(HardwareState& h) {
  h.BoardName = "not found";
  h.HardwarePresent = false;
  h.BoardCount = 0;
  h.BoardSerial.clear();
  h.HardwareChannels = 0;
  h.MaxSampleRate = 0;
  h.HardwareReady = 0;
  h.NimxFullRate = 0;
}

// A real board type: found when the description names the board (SPECTRUM) or lists at least one.
void DetectRealBoard(NornDriver& driver, const std::string& adType, HardwareState& h) {
  // A semicolon ends each board in the text, so "A;B;" gives the name "A" and a count of 2. A text
  // without one is taken whole as the name and counts 0 boards, which only SPECTRUM, judged by its
  // name, accepts as found.
  const std::string description = driver.DescriptionText();
  const size_t firstEnd = description.find(';');
  h.BoardName = firstEnd == std::string::npos ? description : description.substr(0, firstEnd);
  // Capped before the cast, so that a long text cannot wrap to a negative count.
  const auto boards = static_cast<int16_t>(std::min<std::ptrdiff_t>(
      std::count(description.begin(), description.end(), ';'), INT16_MAX));
  const bool found = adType == "SPECTRUM" ? h.BoardName == kSpectrumBoard : boards >= 1;
  if (!found) {
    ClearFound(h);
    return;
  }
  // The driver calls below can still throw; the handler in DetectHardware then clears these fields
  // again, so no half-filled board remains.
  h.HardwarePresent = true;
  h.BoardCount = boards;
  h.BoardSerial = driver.SerialText();
  h.HardwareChannels = driver.ChannelCount();
  h.MaxSampleRate = driver.MaxSampleRate();
  h.HardwareReady = 1;
  if (adType == "SPECTRUM") {
    h.BoardChannelLimit = driver.BoardChannelLimit();
    h.NimxFullRate = 1;
  } else if (adType == "NIMX" || adType == "KORVIN") {
    h.NimxFullRate = driver.FullRateValue();
  } else {
    h.NimxFullRate = 0;
  }
}

void DetectDemo(NornDriver& driver, HardwareState& h) {
  try {
    (void)driver.DescriptionText();  // asked like the real types; not used
  } catch (const std::exception&) {
  }
  // An unknown type name is replaced here, so later readers of the settings see "DEMO".
  Settings().ADType = "DEMO";
  h.HardwarePresent = true;
  h.BoardName = "Demo";
  // A stored count below 8 is raised: "4" gives 8 channels, "24" stays 24.
  h.HardwareChannels = std::max(StoredDemoChannels(), kMinDemoChannels);
  h.MaxSampleRate = 1000000;
  h.BoardCount = 1;
  h.BoardSerial = "none";
  h.HardwareReady = 0;
  h.NimxFullRate = 0;
}

// Unknown names share code 0 with the demo source and therefore take the demo path.
bool IsRealType(std::string_view adType) { return DriverTypeCode(adType) != 0; }

}  // namespace

HardwareState& Hardware() {
  static HardwareState state;
  return state;
}

int16_t DriverTypeCode(std::string_view adType) {
  if (adType == "SPECTRUM") return norn_hardware::kSpectrum;
  if (adType == "NI") return norn_hardware::kNi;
  if (adType == "NIMX") return norn_hardware::kNimx;
  if (adType == "KORVIN") return norn_hardware::kKorvin;
  return norn_hardware::kDemo;
}

int16_t AcquilonTypeCode(std::string_view adType) {
  if (adType == "NI") return 1;
  if (adType == "SPECTRUM") return 3;
  if (adType == "NIMX") return 7;
  if (adType == "KORVIN") return 8;
  return 0;
}

int16_t StoredDemoChannels() {
  const std::string text = ReadIni(Program().ProgIni, "Settings", "DemoChannels", "8");
  // Five digits at most keep the conversion in range; a sign, a blank or an empty text fails the
  // test. "40000" passes it and is refused by the range check below.
  const bool whole = !text.empty() && text.size() <= 5 &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const long value = whole ? std::stol(text) : -1;
  if (value < 0 || value > INT16_MAX) {
    WriteLog("DemoChannels \"" + text + "\" is no channel count; 8 are used", "DetectHardware", 0);
    return kMinDemoChannels;
  }
  return static_cast<int16_t>(value);
}

void DetectHardware(NornDriver& driver, const std::string& filterInfo) {
  HardwareState& h = Hardware();
  // A copy, because DetectDemo overwrites the setting while the handler below still has to judge
  // the type that was asked for.
  const std::string adType = Settings().ADType;
  h.BoardChannelLimit = 0;
  try {
    driver.SetHardwareType(DriverTypeCode(adType));
    if (IsRealType(adType)) {
      DetectRealBoard(driver, adType, h);
    } else {
      DetectDemo(driver, h);
    }
  } catch (const std::exception& e) {
    WriteLog(e.what(), "DetectHardware", ErrorNumber(e));
    if (IsRealType(adType)) {
      ClearFound(h);
    } else {
      DetectDemo(driver, h);  // the demo source needs nothing of the driver
    }
  }
  // Kept apart from the detection, so that a failure here is logged without discarding the board
  // already found.
  try {
    // When nothing was found the driver is given 0 channels.
    driver.SetChannelCount(h.HardwareChannels);
    h.DriverInfoText1 = driver.InfoText1();
    h.DriverInfoText2 = driver.InfoText2();
  } catch (const std::exception& e) {
    WriteLog(e.what(), "DetectHardware", ErrorNumber(e));
  }
  h.FilterInfoText = filterInfo;
}

}  // namespace ignova
