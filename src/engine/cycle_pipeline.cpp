// The per-cycle pipeline: one new cycle of a running measurement through the kernel, the calculations,
// the displays and the result output, with the time of each stage in the performance window.
#include "engine/messen.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"
#include "engine/run_tick.h"
#include "engine/speed_curve.h"

#include "calc/berechnungen.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/messages.h"
#include "shell/stopwatch.h"

namespace ignova {
namespace {

constexpr int kKernelRow = 1;
constexpr int kDisplayRow = 2;
constexpr int kOutputRow = 3;
constexpr int kDataHandlingRow = 11;
constexpr int kTotalRow = 12;

CycleRecord& RingRecord(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) + 1 >= Cycles().size()) ThrowSubscriptOutOfRange();
  return Cycles()[static_cast<size_t>(index)];
}

double StopTime() {
  CalcTimer().Halt();
  return CalcTimer().RunTime();
}

}  // namespace

void RunCyclePipeline(ClsMessen& engine, TickValues& tick) {
  MessenRunFields& run = engine.Run();
  const int32_t at = CurrentCycle();
  const std::vector<std::function<TickFlow()>> steps = {
      [&] {
        if (MessParameter().CdmPerCycle == 0) throw Error(err::kDivisionByZero, "Division by zero");
        RingRecord(at).Resolution = static_cast<float>(static_cast<double>(EngineCycle().DegreesPerCycle) /
                                                       MessParameter().CdmPerCycle * tick.status);
        return TickFlow::Next;
      },
      [&] {
        CalcTimer().Start();
        const KernelResult result = engine.Phasenversatz(run.RawBlock, run.PreviousBlock, tick.status, tick.speed, at);
        tick.tickTimes[1] = StopTime();
        SetPerformanceTime(kKernelRow, tick.tickTimes[1]);
        if (result.good) return TickFlow::Next;
        // Not counted: the next cycle goes into the same record, which no longer holds a whole cycle.
        RingRecord(at).SampleStep = 0;
        return TickFlow::End;
      },
      [&] {
        CycleRecord& rec = RingRecord(at);
        rec.CycleNumber = CyclesRecorded();
        rec.Speed = Variant(tick.speed);
        StoreSpeedCurve(rec, MotorData().CylinderCount + MotorData().AdditionalChannels, tick.speed);
        rec.SampleStep = tick.status;
        if (static_cast<size_t>(at) < run.WriteOrder.size()) run.WriteOrder[static_cast<size_t>(at)] = ++run.WritesDone;
        return TickFlow::Next;
      },
      [&] {
        LetMessagesRun();
        // The kernel's curves of this cycle spare the calculation reading Curves back. Taken after the
        // messages have run: the offer lives in the kernel's buffers and holds only until its next call.
        Berechnungen(at, engine.TakeFreshCurves());
        LetMessagesRun();
        return TickFlow::Next;
      },
      [&] {
        CalcTimer().Start();
        RunHook().rePlotData(at, 1, "", 4, false);
        tick.tickTimes[2] = StopTime();
        SetPerformanceTime(kDisplayRow, tick.tickTimes[2]);
        LetMessagesRun();
        return TickFlow::Next;
      },
      [&] {
        CalcTimer().Start();
        RunHook().resultateTransferData(at);
        tick.tickTimes[3] = StopTime();
        SetPerformanceTime(kOutputRow, tick.tickTimes[3]);
        return TickFlow::Next;
      },
      [&] {
        tick.tickTimes[4] = tick.tickTimes[0] + tick.tickTimes[1] + tick.tickTimes[2] + tick.tickTimes[3];
        SetPerformanceTime(kDataHandlingRow, tick.tickTimes[4]);
        // The calculations' own total of this cycle (row 10) plus the engine's stages.
        SetPerformanceTime(kTotalRow, LastStageTimes()[kStageTotal] + tick.tickTimes[4]);
        for (int i = 0; i < 3; ++i) LetMessagesRun();
        return TickFlow::Next;
      },
      [&] {
        if (!engine.StopRequest) return TickFlow::Next;
        StopScopeRun(engine, 0);
        return TickFlow::End;
      },
      [&] {
        const auto ring = static_cast<int32_t>(Cycles().size()) - 1;
        CurrentCycle() = CurrentCycle() < ring - 1 ? CurrentCycle() + 1 : 0;
        ++CyclesRecorded();
        EngineState().CalculationsRun = true;
        return TickFlow::Next;
      },
  };
  for (const auto& step : steps) {
    if (RunTickStep(engine, step) == TickFlow::End) return;
  }
}

}  // namespace ignova
