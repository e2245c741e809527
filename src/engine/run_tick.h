// Inside the per-tick acquisition: what one tick has read, and the two ways a new cycle goes on, the
// per-cycle pipeline and the end of a stream recording.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

class ClsMessen;

// The values of one call of DoJobs.
struct TickValues {
  std::array<double, 5> tickTimes{};  // [ms]: get data, kernel, displays, output, their sum
  std::string prefix;                 // status of the clock module, the start of every status text
  std::string driverText;             // the driver's diagnostic text
  bool userStop = false;              // a stop request ends a recording that holds cycles
  float speed = 0.0F;                 // rpm of the cycle (or the counted pulses of a clock fault)
  int16_t status = 0;                 // the driver's status of the read
  int32_t charge = 0;                 // ms charged to this tick for the clock-module query
};

// A step of the tick either lets the tick go on or ends it.
enum class TickFlow { Next, End };

// The per-cycle pipeline for a new completed cycle (status > 0) in RawBlock / PreviousBlock: kernel,
// calculations, displays, result output, stage times, stop request, ring advance. Each stage is its own
// step of the tick's failure handling.
void RunCyclePipeline(ClsMessen& engine, TickValues& tick);

// The end of a stream recording: the run stops, the recorded cycles are fetched into the ring in
// groups, recalculated and (with "AutoSaveStream") saved. Whatever fails, the main window is enabled
// again at the end, the progress window closes and the cycles stored so far are kept.
void EndStreamRecording(ClsMessen& engine, bool userStop);

// Runs one step under the tick's failure handling: errors 9, 8 and 13 stop the run (StopScope 0) and end
// the tick; any other failure goes to the error handler ("ClsMessen DoJobs"): Retry runs the step again,
// Ignore goes on with the next step, anything else ends the tick.
TickFlow RunTickStep(ClsMessen& engine, const std::function<TickFlow()>& step);

// Stores the acquisition software's newest channel values into the ring record at CurrentCycle.
void StoreSlowChannels();

}  // namespace ignova
