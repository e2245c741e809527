// The per-tick acquisition (DoJobs): at most one new cycle per tick, from the driver or, in simulation,
// from the playback buffer of the simulation recording.
#include "engine/run_tick.h"

#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"
#include "engine/simulation_recorder.h"

#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/stopwatch.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace ignova {
namespace {

// HandleError receives this as the source of a failing step, so it names DoJobs whichever step
// failed.
constexpr char kSource[] = "ClsMessen DoJobs";
constexpr int32_t kTypeMismatch8 = 8;
constexpr int kGetDataRow = 0;

std::string Format01(double ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", ms);
  return buffer;
}

void SetPanel(int panel, const std::string& text) { Controls().SetPanelText(panel, text); }

// The literal texts of the 60-2 and transfer faults.
const char* FaultText(int16_t status) {
  // FaultStatus asks only for codes from kDataLost up to kCorrectionErrors, so the default text
  // covers kDataLost and any code in that range without a case of its own.
  switch (status) {
    case norn_status::kCorrectionErrors:
      return "60-2corr, errors > 1%";
    case norn_status::kCorrectionTicks:
      return "60-2corr, ticks <> 60";
    case norn_status::kTransferError:
      return "transfer error ?";
    case norn_status::kCorrectionMultiple:
      return "60-2corr, multiple >";
    case norn_status::kCorrectionSum:
      return "60-2corr, sum <>";
    default:
      return "DataLost";
  }
}

// CurrentCycle counts from 0 and the message from 1: ring position 4 is shown as cycle 5. The time
// shown is that of the read, so the read step must have filled tickTimes[0] before.
void DebugMessage(const TickValues& tick, const std::string& text) {
  AddMessage(std::to_string(CurrentCycle() + 1) + " " + text + " " + Format01(tick.tickTimes[0]) + " ms", false);
}

// Simulation: the next row of the playback buffer, as if the driver had just delivered it.
TickFlow ReplayRow(ClsMessen& engine, TickValues& tick) {
  // The position grows without limit and the remainder picks the row, so the replay starts over at
  // the end: with 3 rows, positions 0 to 4 give rows 0, 1, 2, 0, 1. The test for an empty buffer
  // must come first, because the remainder by zero is undefined.
  MessenRunFields& run = engine.Run();
  CalcTimer().Start();
  const std::vector<SimulationCycle>& rows = CycleInfo();
  if (rows.empty()) return TickFlow::End;
  const SimulationCycle& row = rows[static_cast<size_t>(run.ReplayPosition % static_cast<int64_t>(rows.size()))];
  ++run.ReplayPosition;
  run.RawBlock = BlockOfRawTable(row.rawData);
  run.PreviousBlock = BlockOfRawTable(row.rawInfo);
  tick.speed = row.engineSpeed;
  tick.status = row.cycleStatus;
  // The ring position stands in for the driver's count. With -1 as the last count, NoNewCycle sees
  // a change at any position from 0 up, even when the ring has not advanced since the tick before.
  EngineState().DriverStatus = CurrentCycle();
  run.LastDriverStatus = -1;
  // A replayed stream ends at the last ring position: with a ScopeBuffer of 100, position 99 gives
  // 99 + 1 >= 100, and DoJobsTick then goes to EndStreamRecording instead of the pipeline.
  if (run.RunState == run_state::kStream && CurrentCycle() + 1 >= MessParameter().ScopeBuffer) {
    EngineState().DriverStatus = kRecordingComplete;
  }
  CalcTimer().Halt();
  tick.tickTimes[0] = CalcTimer().RunTime();
  SetPerformanceTime(kGetDataRow, tick.tickTimes[0]);
  if (MotorGeometry().AQChannelCount.NumberOr(0) > 0) StoreSlowChannels();
  return TickFlow::Next;
}

TickFlow LiveRead(ClsMessen& engine, TickValues& tick) {
  MessenRunFields& run = engine.Run();
  EngineProgramState& state = EngineState();
  LetMessagesRun();
  ++state.TickCounter;
  CalcTimer().Start();
  // Both blocks are emptied before the read, so a read that throws and is answered with Ignore
  // cannot pass off the cycle of the tick before as new; BlocksPresent ends such a tick.
  run.RawBlock.Clear();
  run.PreviousBlock.Clear();
  NornRead read = engine.Driver().ReadCycle();
  run.RawBlock = std::move(read.block);
  run.PreviousBlock = std::move(read.previous);
  state.DriverStatus = read.count;
  tick.speed = read.speed;
  tick.status = read.status;
  // The clock module is asked only once the counter has reached 10, which spreads the cost of the
  // query over the ticks. The 50 ms charged shorten the idle limit in NoNewCycle for this tick
  // only, as TickValues is made afresh on each call. Any text returned counts as a fault and
  // clears MeasureDataOK.
  if (Program().TachyxActive && state.TickCounter > 9) {
    tick.prefix = RunHook().aqReadStatusTachyx();
    if (!tick.prefix.empty()) {
      state.MeasureDataOK = false;
      tick.prefix = "CAcpu: " + tick.prefix;
    }
    tick.charge += 50;
    state.TickCounter = 0;
  }
  CalcTimer().Halt();
  tick.tickTimes[0] = CalcTimer().RunTime();
  SetPerformanceTime(kGetDataRow, tick.tickTimes[0]);
  return TickFlow::Next;
}

TickFlow DriverText(ClsMessen& engine, TickValues& tick) {
  // The text is kept in the tick because NewCycle needs it later to tell a corrected cycle from a
  // plain one.
  tick.driverText = engine.Driver().DiagnosticText();
  if (Settings().DebugMode && !tick.driverText.empty()) DebugMessage(tick, tick.driverText);
  return TickFlow::Next;
}

TickFlow StopRequest(ClsMessen& engine, TickValues& tick) {
  if (!engine.StopRequest) return TickFlow::Next;
  const int32_t driverState = engine.Driver().DriverState();
  const bool recording = driverState == norn_state::kRecording || driverState == norn_state::kRecordingComplete;
  // A recording that holds no cycle beyond its first (count 0, or none at all while the engine stands)
  // has nothing to fetch and no block to wait for: it stops like a scope run, keeping the buffer.
  const int32_t count = EngineState().DriverStatus;
  const bool holdsCycles = count >= 1 || count == kRecordingComplete;
  if (!recording || !holdsCycles) {
    StopScopeRun(engine, 0);
    return TickFlow::End;
  }
  // Status 0 replaces what the read reported, so FaultStatus finds no fault. The count
  // kRecordingComplete gets the tick past NoNewCycle and CompletedCycleOnly, and DoJobsTick then
  // ends the recording with userStop set. BlocksPresent still applies to the blocks of this read.
  tick.status = 0;
  EngineState().DriverStatus = kRecordingComplete;
  tick.userStop = true;
  return TickFlow::Next;
}

// Both idle statuses end the tick here, showing the clock-module text alone. The separator is
// added only when the tick goes on, since the later steps append their own text to the prefix.
TickFlow NothingToTake(TickValues& tick) {
  if (tick.status == norn_status::kDataNotValid) {
    EngineState().MeasureDataOK = false;
    if (!tick.prefix.empty()) SetPanel(1, tick.prefix);
    return TickFlow::End;
  }
  if (tick.status == norn_status::kNothingNew) {
    if (!tick.prefix.empty()) SetPanel(1, tick.prefix);
    return TickFlow::End;
  }
  if (!tick.prefix.empty()) tick.prefix += " / ";
  return TickFlow::Next;
}

// Codes of -2 and above are no faults for this step. A fault restarts the idle measurement, so
// time before it does not count towards the message of NoNewCycle. A running recording is reported
// through the same range of codes but must go on, because RecordingProgress shows its count.
TickFlow FaultStatus(ClsMessen& engine, TickValues& tick) {
  const int16_t status = tick.status;
  if (status > -3) return TickFlow::Next;
  engine.IdleTime = 0;
  RunTimer().Start();
  if (status == norn_status::kRecording) {
    SetPanel(1, tick.prefix + GetText(10019));
    EngineState().MeasureDataOK = false;
    return TickFlow::Next;
  }
  if (status <= norn_status::kCorrectionErrors && status >= norn_status::kDataLost) {
    const std::string text = tick.prefix + FaultText(status);
    SetPanel(1, text);
    if (Settings().DebugMode) DebugMessage(tick, text);
    // StopScopeRun reports this total in the message list when the run ends.
    if (status == norn_status::kDataLost) ++EngineState().DataLostCount;
    return TickFlow::End;
  }
  // For the two clock-count codes the speed field holds counted pulses, and the tick ends with
  // MeasureDataOK untouched. Other codes clear the flag and go on, but CompletedCycleOnly stops
  // them before the pipeline unless the recording is complete.
  SetPanel(1, tick.prefix + GetText(40006) + SignedText(static_cast<double>(tick.speed)));
  if (status == norn_status::kClockCountLow || status == norn_status::kClockCountHigh) return TickFlow::End;
  EngineState().MeasureDataOK = false;
  return TickFlow::Next;
}

TickFlow Consistency(ClsMessen& engine, TickValues& tick) {
  EngineProgramState& state = EngineState();
  MessenRunFields& run = engine.Run();
  // A count of 0 means that counting has begun afresh. Setting the last count to 0 as well makes
  // NoNewCycle see no change, so the cycle with count 0 is not taken and the first one taken has
  // count 1.
  if (state.DriverStatus == 0) {
    run.LastDriverStatus = 0;
    CyclesRecorded() = 0;
  }
  // The data count as synchronised only after some cycles in unbroken order: a count falling from
  // 7 to 3 clears the flag, as does a ring with fewer than two recorded cycles.
  if (state.DriverStatus <= 1 || state.DriverStatus < run.LastDriverStatus || CyclesRecorded() < 2) {
    state.MeasureDataOK = false;
  }
  LetMessagesRun();
  // The read that ends a stream recording carries the last cycle's speed but is no cycle to take: the
  // recorded cycles are fetched whatever it is.
  if (tick.status > 0 && tick.speed >= run.MaxSpeed && state.DriverStatus != kRecordingComplete) {
    AddMessage(GetText(60922), true);
    return TickFlow::End;
  }
  // This runs before it is known whether the cycle is new. Until CurrentCycle moves on, later
  // ticks overwrite the same record with newer values.
  if (MotorGeometry().AQChannelCount.NumberOr(0) > 0) StoreSlowChannels();
  return TickFlow::Next;
}

TickFlow BlocksPresent(ClsMessen& engine, const TickValues& tick) {
  const MessenRunFields& run = engine.Run();
  // During a recording the raw block may be empty, since RecordingProgress needs only the count.
  // The previous block may be missing only in simulation.
  if (run.RawBlock.Empty() && tick.status != norn_status::kRecording) return TickFlow::End;
  if (run.PreviousBlock.Empty() && !SimulationMode()) return TickFlow::End;
  return TickFlow::Next;
}

TickFlow NoNewCycle(ClsMessen& engine, TickValues& tick) {
  const int32_t count = EngineState().DriverStatus;
  if (count != engine.Run().LastDriverStatus || count == kRecordingComplete) return TickFlow::Next;
  // RunTimer measures from the end of one idle tick to the next, and IdleTime adds up these pieces
  // in whole milliseconds. The limit is the time of two turns at the minimum speed: 30 rpm is 0.5
  // turns per second, so 2000 / 0.5 = 4000 ms, or 3950 ms in a tick charged with 50. After the
  // message the sum starts again at 0.
  if (Settings().ShowStatusMessages && tick.status > -3) {
    RunTimer().Halt();
    engine.IdleTime += static_cast<int32_t>(RoundHalfEven(RunTimer().RunTime()));
    const float minSpeed = GetMinDrehzahl(MessParameter().ResolutionIndex);
    const auto limit = static_cast<int32_t>(RoundHalfEven(2000.0 / (static_cast<double>(minSpeed) / 60.0)));
    if (engine.IdleTime > limit - tick.charge) {
      SetPanel(1, tick.prefix + GetText(502));
      tick.charge = 0;
      engine.IdleTime = 0;
    }
  }
  RunTimer().Start();
  return TickFlow::End;
}

TickFlow RecordingProgress(ClsMessen& engine, const TickValues& tick) {
  if (tick.status != norn_status::kRecording) return TickFlow::Next;
  // The driver's count starts at 0, so count 4 of 200 reads "5 (200)". The widening keeps the
  // added 1 from overflowing.
  SetPanel(2, GetText(5031) + ". " + std::to_string(static_cast<int64_t>(EngineState().DriverStatus) + 1) + " (" +
                  std::to_string(engine.Run().RecordCycles) + ")");
  return TickFlow::End;
}

// A changed count whose status describes no completed cycle never reaches the pipeline; the count is
// not taken either, so the same cycle is taken when it is delivered complete.
TickFlow CompletedCycleOnly(const TickValues& tick) {
  if (EngineState().DriverStatus == kRecordingComplete || tick.status > 0) return TickFlow::Next;
  return TickFlow::End;
}

TickFlow NewCycle(ClsMessen& engine, TickValues& tick) {
  EngineProgramState& state = EngineState();
  // The count is marked as taken only here, in the last step before the pipeline. Marking it
  // earlier would lose a cycle whose tick ended in one of the steps between.
  engine.Run().LastDriverStatus = state.DriverStatus;
  tick.charge = 0;
  engine.IdleTime = 0;
  RunTimer().Start();
  LetMessagesRun();
  if (!Settings().ShowStatusMessages) return TickFlow::Next;
  // Until MeasureDataOK is set the panel shows SYNC with the speed, unless the check is switched
  // off. The cycle still goes on to the pipeline.
  if (!state.MeasureDataOK && state.DriverStatus != kRecordingComplete && !Settings().SynCheckNever) {
    SetPanel(1, tick.prefix + "SYNC (" + SignedText(static_cast<double>(tick.speed)) + ")");
    return TickFlow::Next;
  }
  const int16_t corrections = SimulationMode() ? int16_t{0} : engine.Driver().CorrectionCount();
  SetPanel(1, tick.prefix + (!tick.driverText.empty() && corrections > 0 ? "60-2 corrected" : "*"));
  return TickFlow::Next;
}

}  // namespace

void StoreSlowChannels() {
  const Variant values = RunHook().aqGetData();
  const int32_t at = CurrentCycle();
  // Within a tick step this error makes RunTickStep stop the run without asking the user.
  if (at < 0 || static_cast<size_t>(at) >= Cycles().size()) ThrowSubscriptOutOfRange();
  BoundedArray<float>* target = Cycles()[static_cast<size_t>(at)].AQChannelValues.ArrayIf<float>();
  if (target == nullptr) return;
  // Values without a place in the record are dropped: a record with channels 0 to 7 takes only
  // those from a source with 0 to 15. Indices are kept, not shifted to the lower bound.
  auto put = [&](int32_t i, double v) {
    if (target->Has(i)) (*target)[i] = static_cast<float>(v);
  };
  if (const auto* f = values.ArrayIf<float>()) {
    for (int32_t i = f->empty() ? 0 : f->Lower(); f->Has(i); ++i) put(i, (*f)[i]);
  } else if (const auto* d = values.ArrayIf<double>()) {
    for (int32_t i = d->empty() ? 0 : d->Lower(); d->Has(i); ++i) put(i, (*d)[i]);
  } else if (const auto* v = values.ArrayIf<Variant>()) {
    for (int32_t i = v->empty() ? 0 : v->Lower(); v->Has(i); ++i) put(i, (*v)[i].NumberOr(0));
  }
}

TickFlow RunTickStep(ClsMessen& engine, const std::function<TickFlow()>& step) {
  for (;;) {
    try {
      // Retry repeats the whole step from its first line, so side effects before the failure
      // happen again; LiveRead, for example, raises TickCounter a second time.
      return step();
    } catch (const std::exception& e) {
      const int32_t number = ErrorNumber(e);
      if (number == err::kSubscriptOutOfRange || number == kTypeMismatch8 || number == err::kTypeMismatch) {
        // A failure of the stop itself is swallowed, so that it does not leave the tick as an
        // exception.
        try {
          StopScopeRun(engine, 0);
        } catch (const std::exception&) {
        }
        return TickFlow::End;
      }
      const int16_t answer = HandleError(kSource, e);
      if (answer == MsgRetry) continue;
      if (answer == MsgIgnore) return TickFlow::Next;
      return TickFlow::End;
    }
  }
}

void DoJobsTick(ClsMessen& engine) {
  TickValues tick;
  const bool simulation = SimulationMode();
  // The order matters: Consistency may reset the last count that NoNewCycle compares, and NewCycle
  // must come last because it marks the count as taken. The steps hold references to the local
  // tick and must not outlive this call.
  std::vector<std::function<TickFlow()>> steps;
  if (simulation) {
    // A replay whose cycles the kernel cannot take never reaches the pipeline's stop test: the stop is
    // honoured here as well.
    steps.emplace_back([&] {
      if (!engine.StopRequest) return TickFlow::Next;
      StopScopeRun(engine, 0);
      return TickFlow::End;
    });
    steps.emplace_back([&] { return ReplayRow(engine, tick); });
  } else {
    steps.emplace_back([&] { return LiveRead(engine, tick); });
    steps.emplace_back([&] { return DriverText(engine, tick); });
    steps.emplace_back([&] { return StopRequest(engine, tick); });
    steps.emplace_back([&] { return NothingToTake(tick); });
    steps.emplace_back([&] { return FaultStatus(engine, tick); });
    steps.emplace_back([&] { return Consistency(engine, tick); });
  }
  steps.emplace_back([&] { return BlocksPresent(engine, tick); });
  steps.emplace_back([&] { return NoNewCycle(engine, tick); });
  steps.emplace_back([&] { return RecordingProgress(engine, tick); });
  steps.emplace_back([&] { return CompletedCycleOnly(tick); });
  steps.emplace_back([&] { return NewCycle(engine, tick); });
  for (const auto& step : steps) {
    // Each step has its own failure handling, so Ignore skips only the rest of the failed step and
    // the next one runs with whatever the tick holds by then.
    if (RunTickStep(engine, step) == TickFlow::End) return;
  }
  if (EngineState().DriverStatus == kRecordingComplete) {
    EndStreamRecording(engine, tick.userStop);
  } else {
    RunCyclePipeline(engine, tick);
  }
}

}  // namespace ignova
