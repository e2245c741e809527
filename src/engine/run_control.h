// The run operations of the engine: start, stop, the switch to stream, the per-tick acquisition with
// the per-cycle pipeline, the end of a stream recording, and the after-run ordering of the ring.
//
// InstallRunOperations hands StartScope, StopScope, DoJobs and ChangeToStream to the engine object's
// hooks (engine_hooks.h); what the run needs of the subsystems above the engine goes through RunHook()
// (run_hooks.h).
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <string>

namespace ignova {

class ClsMessen;

// Fills MessenHooks() with the run operations below.
void InstallRunOperations();

// The run start. `mode`: empty = scope, 1 TDC detection, 2 stream, anything else (the simulation
// recorder's "RecordSimulationData") an armed-only start. The TDC arguments are used in mode 1 only.
// A refused start (pre-check, clock module, simulation file, hardware) leaves the program as before the
// start: displays back from "StartMeasure", menus idle, no tick. Failures go to the error handler
// ("ClsMessen StartScope"); leaving through it stops the run again (StopScope 2, driver closed and
// released).
void StartScopeRun(ClsMessen& engine, const Variant& mode, const Variant& tdcChannel = Variant(),
                   const Variant& tdcLossAngle = Variant(), int32_t* tdcCycles = nullptr);

// The run stop. 0: end of a scope run, with the ring put into time order, recalculated and (with
// "AutoSaveScope") saved; 1: after a completed stream recording (the driver is not stopped, ScopeOn
// stays); 2: after a stream recording ended by the user, a TDC detection or the program's close (no
// ordering; ScopeOn stays); any other value: stop without ordering. Never reports a failure: a failing
// step is passed over.
void StopScopeRun(ClsMessen& engine, int16_t mode);

// Switches a running scope run to stream: the menu entry "m_Messen" and the button "Measure" disabled,
// the driver's acquisition mode 2 (not in simulation), RunState 3, "Change to STREAM".
void ChangeToStreamRun(ClsMessen& engine);

// The per-tick acquisition: takes at most one new cycle, through the per-cycle pipeline or, at the end
// of a stream recording, the fetch of the recorded cycles. Failures with error 9, 8 or 13 stop the run
// (StopScope 0); others go to the error handler ("ClsMessen DoJobs").
void DoJobsTick(ClsMessen& engine);

// Puts the ring 0..N-1 into the order in which its records were written in this run (records that hold
// no cycle last); the summaries, the result slots and the write order move with their records, and the
// running statistics start anew. Terminates whatever the cycle numbers are. True when a record moved.
bool OrderRing(ClsMessen& engine, bool showProgress);

// The engine's after-run ordering (StopScope 0): OrderRing, then, when the ring holds a cycle,
// ReCalculate(1, -1) and with "AutoSaveScope" SaveDataChecked(false).
void SortCycleBuffer(ClsMessen& engine);

// Number of ring records 0..N-1 that hold a cycle.
int32_t StoredCycleCount();

// The number as the system's number-to-text conversion writes it: a blank before a value that is not
// negative (" 0", "-3").
std::string SignedText(int64_t value);
std::string SignedText(double value);

// The run start's and stop's message-window texts.
inline constexpr const char* kStartScopeMessage = "Start SCOPE";
inline constexpr const char* kStartTdcMessage = "Start TDC-Detection";
inline constexpr const char* kStartStreamMessage = "Start STREAM";
inline constexpr const char* kChangeToStreamMessage = "Change to STREAM";

}  // namespace ignova
