// The A/D hardware of the configured type as the measurement driver finds it, published program-wide
// for the hardware dialog, the rack control, the acquisition link, the start of a measurement and the
// About window. The type itself is Settings().ADType.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ignova {

class NornDriver;

struct HardwareState {
  bool HardwarePresent = false;   // hardware of the type was found (always for the demo source)
  std::string BoardName;          // first board's name, "Demo" or "not found"
  int16_t BoardCount = 0;
  std::string BoardSerial;        // "none" for the demo source, empty when nothing was found
  int16_t HardwareReady = 0;      // 1 when real hardware was found
  int16_t HardwareChannels = 0;
  int32_t MaxSampleRate = 0;      // Hz, all channels together unless the board rates per channel
  int16_t BoardChannelLimit = 0;  // SPECTRUM only
  int16_t NimxFullRate = 0;       // SPECTRUM 1; NIMX and KORVIN the driver's value; else 0
  std::string DriverInfoText1;
  std::string DriverInfoText2;
  std::string FilterInfoText;
  bool HardwareTypeChanged = false;  // the hardware dialog changed ADType
};

HardwareState& Hardware();

// The driver's code of a hardware type: SPECTRUM 6, NI 2, NIMX 7, KORVIN 8, anything else 0.
int16_t DriverTypeCode(std::string_view adType);
// The acquisition software's code of the same types: NI 1, SPECTRUM 3, NIMX 7, KORVIN 8, other 0.
int16_t AcquilonTypeCode(std::string_view adType);

// "Ignova.ini" [Settings] DemoChannels as a whole number 0..32767; anything else gives 8 (logged).
int16_t StoredDemoChannels();

// Asks the driver for the hardware of Settings().ADType and fills Hardware(); an unknown type becomes
// "DEMO". A driver that fails a detection call counts as finding nothing (logged). `filterInfo` is the
// signal filter's version text.
void DetectHardware(NornDriver& driver, const std::string& filterInfo);

}  // namespace ignova
