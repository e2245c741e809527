// The per-cycle kernel (Phasenversatz): one completed engine cycle as the driver delivers it becomes the
// contents of one cycle record.
//
// In one call: the synchronisation check when it is due (it may change the phase shift); then for every
// channel in channel order the zero-point offset and the full-cycle mean pressures of a cylinder channel,
// and the channel's curve over the measurement window, relative to its own cylinder, shifted by the
// phase shift, scaled to physical units (cylinder curves zero-corrected) into the record's Curves.
//
// Failures: with error trapping on, error 9 (a row, part or window outside its array) and 20018 end the
// call without a message; any other failure goes to the error handler ("ModCommon Phasenversatz"):
// Retry repeats the failing step, Ignore goes on with the next, anything else ends the call. With error
// trapping off every failure passes to the caller. A cycle with any failed step is not good: the run
// pipeline then does not count it and does not advance the ring.
//
// The channels are computed side by side on the calculation threads and their results written afterwards
// in channel order, so records, messages and questions are the same for any number of threads. A cycle
// in which a channel fails is done again one channel after the other: its questions then come in the
// order they always do, and its channels get the values a complete cycle gives them.
#pragma once

#include "calc/array2d.h"
#include "calc/fresh_curves.h"
#include "engine/kernel_channels.h"
#include "engine/kernel_plan.h"
#include "engine/sync_check.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/volume.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ignova {

// The program settings the kernel follows.
struct KernelSettings {
  SyncCheckSettings syncCheck;
  int32_t zeroCorrectionAvePoints = 4;  // [MATH] "ZeroCorrectionAvePoints", half width of the averages
  int16_t windowEndInclusive = 1;
  bool errorTrapping = true;

  // From the program settings, the program values and the engine's error-trapping hook.
  static KernelSettings FromProgram();
};

// The records the kernel reads and writes.
struct KernelRecords {
  MessParameterRecord& messParameter;   // PhaseShift is written by the synchronisation check
  MotorDataRecord& motorData;
  MotorGeometryRecord& motorGeometry;
  const BerechnungsParameterRecord& berechnungsParameter;
  const VolumeTablesRecord& volumeTables;  // WindowPoints, FullCycleMode, VolumeHalfStep, DisplacementVolume

  static KernelRecords ProgramWide();
};

// One cycle to process.
struct KernelCycle {
  const Array2D& block;     // (channel, sample), cylinder channels first
  const Array2D& previous;  // the block before it, or empty
  int16_t sampleStep = 1;   // clock pulses per sample of both blocks
  float speed = 0.0F;       // rpm of this cycle (power of the full-cycle stage)
  CycleRecord& record;      // Resolution set by the caller; sized by InitStructures
  CycleSummary& summary;    // the record's summary (work, power, torque)
};

// What lasts for one run: the run start resets it.
struct KernelRunState {
  bool zeroPointReported = false;  // the thermodynamic zero point could not be computed: told once
};

struct KernelResult {
  bool good = false;          // every step of the call completed
  bool syncChecked = false;   // the synchronisation check ran and set the phase shift
  int32_t channelsStored = 0; // channels whose curve was written in this call
};

// Scratch memory and the position plan, kept from cycle to cycle so a cycle allocates nothing.
struct KernelWorkspace {
  KernelPlanCache plans;
  std::vector<double> stretch;
  std::vector<KernelChannelWork> channels;  // per channel, computed side by side
  std::vector<const double*> curveSources;
  // The window curves of the last call, offered to its cycle's calculation: set only when that call
  // wrote every channel's curve side by side, so that Curves holds exactly these rows.
  const BoundedArray<double>* freshTable = nullptr;
  std::vector<std::vector<double>*> freshRows;
};

// What the last Phasenversatz with `workspace` offers its cycle's calculation, once: taking it withdraws
// the offer, as does the next call (which may make a new one). The rows are the workspace's buffers.
FreshCurves TakeFreshCurves(KernelWorkspace& workspace);

// Sends the one message of a run about a thermodynamic zero point that cannot be computed; by default
// the message window (shown). Tests replace it.
using KernelMessageSink = std::function<void(const std::string& text)>;
void SetKernelMessageSink(KernelMessageSink sink);

KernelResult Phasenversatz(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                           bool& measureDataOK, KernelRunState& run, KernelWorkspace& workspace);

}  // namespace ignova
