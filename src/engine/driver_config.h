// The settings a run sends the measurement driver, in three blocks that the run start issues between its
// other steps: board outputs, engine cycle, 60-2 correction and clock edges first; the cycle count,
// pre-cycles and acquisition mode for the driver's version second; the sample step, clock pulses,
// channel list and hardware initialisation third (hardware mode only).
//
// Every driver call may fail: the error reaches the run start's failure handling.
#pragma once

#include "platform/norn/norn_driver.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ignova {

// What the run asks for: scope (no mode), TDC detection (1), stream (2), or an armed-only start.
enum class RunMode { Scope, Tdc, Stream, ArmedOnly };

// The channel list text over all fast channels: "input( type; gain; offset)" joined by "#".
std::string ChannelListText();
// A number of the channel list: shortest form, "." decimal point, a blank before values of 0 or more,
// no zero before the point ( .5), at most `digits` significant digits.
std::string ChannelListNumber(double value, int digits);

// Board outputs, revolutions per cycle, 60-2 correction and inversion, debug flag, clock on both edges;
// returns MaxSpeed. A board-output key that is no number from 0 to 255 raises Error 13 or 6.
float ConfigureDriverFirstBlock(NornDriver& driver);

// The cycle count of a stream recording: the buffer's cycles and one more, because the first recorded
// cycle only leads into the second (the fetch needs each cycle's predecessor); so the buffer is filled
// whole. At most 32767.
int32_t StreamCycleCount();

// Cycle count, pre-cycles and acquisition mode for `driverVersion`, `mode` and the simulation switch.
// An armed-only start (the simulation recorder) is configured as a scope run, so that it never records
// with the mode of an earlier run.
void ConfigureDriverSecondBlock(NornDriver& driver, int32_t driverVersion, RunMode mode, bool simulation);

// Recording capacity (returned as RecordCycles), sample step, clock pulses per cycle, cylinder count,
// channel list, cycle-data flag and the hardware initialisation. `strobeLight`: the TDC detection's
// strobe-light method (the cycle-data flag goes off). The hardware's answer is returned in `initFault`:
// empty when it is ready.
int16_t ConfigureDriverThirdBlock(NornDriver& driver, RunMode mode, bool strobeLight, std::string& initFault);

// The driver version from which acquisition mode, pre-cycles and stream recording are offered.
inline constexpr int32_t kStreamDriverVersion = 102003;

}  // namespace ignova
