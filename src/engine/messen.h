// ClsMessen: the measurement engine. One instance, `Messen()`, created on first use and released by the
// program's close and by the end of the remote control; the next use after a release creates a fresh one.
//
// The engine owns the measurement driver and the signal filter (each created on its first use), its run
// state and its 40 ms timer host, which is off until a run starts. Each tick runs one queued job of the
// shell's job queue when there is one, otherwise the per-tick acquisition DoJobs under the JobsBusy flag.
// A tick that arrives while the previous one still runs (DoJobs lets window messages run) is skipped.
//
// The run control (StartScope, StopScope, DoJobs, ChangeToStream) is built by the run operations, which
// fill EngineHooks (engine_hooks.h) and keep the engine's run fields in Run().
#pragma once

#include "calc/array2d.h"
#include "engine/cycle_kernel.h"
#include "engine/engine_state.h"
#include "params/bounded_array.h"
#include "params/variant.h"
#include "platform/norn/norn_driver.h"
#include "platform/norn/norn_signal_filter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ignova {

class frmControls;

// The engine's own run fields, read and written by the run operations.
struct MessenRunFields {
  Array2D RawBlock;                     // raw block of the cycle being taken (channel, sample)
  Array2D PreviousBlock;                // the block before it, or empty
  std::vector<Array2D> FetchBlocks;     // end of a stream recording: the blocks of one fetched group
  std::vector<NornCycleInfo> FetchInfo; // ... and its table: count, speed, status per position
  bool MaxRiseWarned = false;           // the pressure-rise warning was shown in this run
  float MaxSpeed = 0.0F;                // highest usable speed [rpm]; a cycle reaching it is refused
  int16_t RunState = run_state::kNone;  // mode of the current or last run
  int32_t DriverVersion = 0;            // e.g. 102003 for 1.02.003
  int16_t RecordCycles = 0;             // cycles a stream recording is to hold
  int32_t LastDriverStatus = 0;         // the driver's cycle count at the last cycle taken
  KernelRunState Kernel;                // the per-cycle kernel's state of this run
  // When each ring position was last written in this run (0: not written); the after-run ordering puts
  // the ring into this order, which holds also when the driver restarted its count.
  std::vector<int64_t> WriteOrder;
  int64_t WritesDone = 0;
  int64_t ReplayPosition = 0;           // simulation: the next row of the playback buffer
  bool Armed = false;                   // the last start configured the acquisition (not refused)
};

class ClsMessen : public std::enable_shared_from_this<ClsMessen> {
 public:
  static constexpr int32_t kTickMilliseconds = 40;

  // The initialisation: RemoteStarted and JobsBusy false, the timer host at 40 ms, switched off.
  // Failures go to the error handler ("ClsMessen Class_Initialize"); error 429 first hides the splash
  // window and shows "Can't start NornServer".
  ClsMessen();
  ~ClsMessen();
  ClsMessen(const ClsMessen&) = delete;
  ClsMessen& operator=(const ClsMessen&) = delete;

  // --- Public fields ---
  // The measurement driver and the signal filter, created on first use (CreateNornDriver,
  // CreateNornSignalFilter). A failing creation raises its error in the caller.
  NornDriver& Driver();
  NornSignalFilter& SignalFilter();
  bool DriverCreated() const { return driver_ != nullptr; }
  int32_t IdleTime = 0;       // ms since the last new cycle while the driver reports nothing new
  bool StopRequest = false;   // a stop was asked for; honoured at the next tick
  bool RemoteStarted = false; // the run was started by the remote control
  bool JobsBusy = false;      // true only while a tick runs DoJobs

  // --- Properties ---
  // Samplehub: a new object replaces (and releases) the old one; kept program-wide.
  void SetSamplehub(std::shared_ptr<SamplehubData> server);
  std::shared_ptr<SamplehubData> Samplehub() const;
  // ScopeOn: a run is active; kept program-wide.
  void SetScopeOn(bool on);
  bool ScopeOn() const;
  // TransferToCOMPort: results go to the serial test-bed host; false at creation.
  bool TransferToCOMPort() const { return transferToComPort_; }
  void SetTransferToCOMPort(bool on) { transferToComPort_ = on; }

  // --- Run control (EngineHooks) ---
  // mode: Empty = scope, 1 TDC detection, 2 stream, the text "RecordSimulationData" = the simulation
  // recorder's armed-only start.
  void StartScope(const Variant& mode = Variant());
  // The TDC dialog's start: mode 1 with the reference channel (0-based), the loss angle and the cycles
  // of a cranking detection; -99 and -99 select the strobe-light method.
  void StartScope(const Variant& mode, const Variant& tdcChannel, const Variant& tdcLossAngle, int32_t& tdcCycles);
  void StopScope(int16_t mode);
  void DoJobs();
  void ChangeToStream();

  // --- Recalculation, block average and display refresh ---
  // ReCalculate(mode, count): engine/recalculate.h.
  void ReCalculate(int16_t mode, int32_t count);
  // RePlotData(cycle, mode, layout name, window type, quiet): the display refresh of record `cycle`.
  void RePlotData(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType, bool quiet);

  // --- Pre-check and hardware limits (engine/hardware_limits.h) ---
  bool CheckParameter();
  float GetMinDrehzahl(int16_t pulsesPerSample);
  float GetMaxDrehzahl(int16_t pulsesPerSample);
  int32_t GetMaxFrequenz();

  // --- Cycle buffer and volumes (the program-wide records of params) ---
  void ReDimStructures(bool preserve);
  void InitStructures(bool allCurves);
  void PosVolBerechnung();
  float Volumen(double angle, int cylinder);
  // Takes nothing and does nothing.
  void CheckChartYWrite() {}

  // --- Calculations ---
  // Mean effective pressure of a range of samples (calc/mean_effective_pressure.h); -888 for an invalid
  // range or a failed computation.
  float Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first,
                    int32_t last, int32_t cylinder);

  // The per-cycle kernel on the program-wide records: the cycle goes into Cycles(cycleIndex) and its
  // summary, with the program-wide MeasureDataOK; `speed` is the cycle's speed value [rpm]. The caller
  // sets the record's Resolution first. A result that is not good means: do not count the cycle.
  KernelResult Phasenversatz(const Array2D& block, const Array2D& previous, int16_t sampleStep, float speed,
                             int32_t cycleIndex);

  // The run start calls this: the run's warnings (pressure rise, zero point) may be given again.
  void ResetRunWarnings();

  // --- For the run operations ---
  MessenRunFields& Run() { return run_; }
  const MessenRunFields& Run() const { return run_; }
  // The timer host (40 ms, off until a run starts).
  frmControls& TimeControl();
  KernelWorkspace& Workspace() { return workspace_; }
  // What the last Phasenversatz offers its cycle's calculation (engine/cycle_kernel.h), used up here.
  FreshCurves TakeFreshCurves() { return ignova::TakeFreshCurves(workspace_); }

  // The handler of the timer host's OnTime (connected by the initialisation; tests call it directly).
  void TimeControl_OnTime();
  bool InTick() const { return inTick_; }

 private:
  void Initialise();

  std::unique_ptr<NornDriver> driver_;
  std::unique_ptr<NornSignalFilter> signalFilter_;
  frmControls* timeControl_ = nullptr;  // owned; deleted through the event loop (it may be mid-signal)
  bool transferToComPort_ = false;
  bool inTick_ = false;
  MessenRunFields run_;
  KernelWorkspace workspace_;
};

// The program-wide engine, created on first use.
ClsMessen& Messen();
// True while a program-wide engine exists.
bool MessenExists();
// Releases the program-wide engine: its timer stops at once; an engine released during its own tick is
// destroyed when that tick has ended. Releasing when none exists does nothing.
void ReleaseMessen();

}  // namespace ignova
