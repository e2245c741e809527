// The run start (StartScope).
#include "engine/driver_config.h"
#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"

#include "calc/calc_hooks.h"
#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/stopwatch.h"
#include "shell/texts.h"
#include "shell/timer_host.h"
#include "shell/utilities.h"

#include <functional>
#include <vector>

namespace ignova {
namespace {

constexpr char kSource[] = "ClsMessen StartScope";

// The fallback -1.0e300 equals no mode number, so a text that is not a number ends as ArmedOnly,
// and so does any number other than 1 and 2.
RunMode ModeOf(const Variant& mode) {
  if (mode.IsEmpty()) return RunMode::Scope;
  const double number = mode.NumberOr(-1.0e300);
  if (number == 1) return RunMode::Tdc;
  if (number == 2) return RunMode::Stream;
  return RunMode::ArmedOnly;
}

// Every per-cycle result of every slot and channel 0; the injection results of every record -360.
void ClearRunResults() {
  for (ResultSlot& slot : ResultSlots()) {
    for (BoundedArray<Variant>* a : {&slot.Values, &slot.Mean, &slot.Max, &slot.Min, &slot.StdDev}) {
      for (Variant& v : *a) v = Variant(int16_t{0});
    }
  }
  ResetResultStatistics();
  for (CycleRecord& rec : Cycles()) {
    // A record holds these results as a Variant array or as a float array, and both forms are
    // filled. A record with neither is left as it is.
    for (Variant* injection : {&rec.InjectionStart, &rec.InjectionEnd}) {
      if (BoundedArray<Variant>* a = injection->ArrayIf<Variant>()) {
        for (Variant& v : *a) v = Variant(int16_t{-360});
      } else if (BoundedArray<float>* f = injection->ArrayIf<float>()) {
        for (float& v : *f) v = -360.0F;
      }
    }
  }
  EngineState().BlockAverageDue = true;
}

// The acquisition software or the module rack delivers the slow channels during the run, or nothing.
void ReadyAcquisitionSource() {
  RunHooks& h = RunHook();
  if (!h.aqLinkActive()) {
    h.rackOperation24();
    return;
  }
  // Both conditions are needed to measure over the link. Otherwise the acquisition software is
  // stopped and the channel count set to 0, so the run does not count on slow channels that nobody
  // delivers.
  if (h.aqCheckSLMChannelsActive() && MotorGeometry().AQChannelCount.NumberOr(0) > 0) {
    const HardwareDescription hw = h.hardware();
    // When both programs use the same A/D card, the acquisition software is stopped and moved to
    // another A/D type before it measures. The demo source occupies no card and skips this.
    if (!h.aqDaqTypeCheckOk(false) && hw.adType != "DEMO") {
      h.aqStop();
      h.aqChangeADType(0, hw.channels, true);
    }
    h.aqMeasure();
    return;
  }
  h.aqStop();
  MotorGeometry().AQChannelCount = Variant(int16_t{0});
}

// The run's own state; nothing here loses recorded data.
void ResetRunState(ClsMessen& engine) {
  MessParameter().PhaseShift = Variant(int16_t{0});
  engine.IdleTime = 0;
  EngineState().MeasureDataOK = false;
  // The start clears this flag itself, so a value set before the start is lost; whoever starts the
  // run remotely has to set it afterwards.
  engine.RemoteStarted = false;
}

// The ring is emptied only once the run is sure to start: a refused start keeps the recorded cycles.
void EmptyRing(ClsMessen& engine) {
  // Setting SampleStep to 0 is enough to make a record count as empty. Its curves are not touched
  // here. The loop includes the average record behind the ring.
  for (CycleRecord& rec : Cycles()) rec.SampleStep = 0;
  CyclesRecorded() = 0;
  CurrentCycle() = 0;
  MessenRunFields& run = engine.Run();
  // The average record takes no part in the write order, so the list is one shorter than the
  // buffer. The test for empty keeps size() - 1 from wrapping around.
  const size_t ring = Cycles().empty() ? 0 : Cycles().size() - 1;
  run.WriteOrder.assign(ring, 0);
  run.WritesDone = 0;
  run.ReplayPosition = 0;
}

// Steps of the start: each answers whether the start goes on.
enum class Flow { Next, Return };

// Carries the arguments and the undo flags from step to step. The step functions refer to this
// object, so it must outlive the list that StartSteps returns.
struct StartContext {
  ClsMessen& engine;
  RunMode mode;
  Variant tdcChannel;
  Variant tdcLossAngle;
  int32_t* tdcCycles;
  bool toldStartMeasure = false;
  bool menusMeasuring = false;
};

// A refusal after the displays or menus were switched to measuring gives them back.
void UndoRefusedStart(StartContext& c) {
  if (c.toldStartMeasure) {
    try {
      RunHook().stopMeasureAllLayouts();
    } catch (const std::exception&) {
      // The windows that did not answer keep their state; the run is refused all the same.
    }
  }
  if (c.menusMeasuring) {
    try {
      SetMenuState(true, false);
    } catch (const std::exception&) {
    }
  }
  c.engine.SetScopeOn(false);
  UI().SetBusyPointer(false);
}

// The way out through the error handler: the run is stopped again.
void AbandonStart(ClsMessen& engine) {
  // Each step is guarded on its own, so the driver is still closed and released when stopping the
  // run fails.
  auto quietly = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  quietly([&] { StopScopeRun(engine, 2); });
  // Driver() creates the driver on first use and raises an error when it cannot, so even the
  // access has to stay inside the guard.
  quietly([&] { engine.Driver().Close(); });
  quietly([&] { engine.Driver().Release(); });
  engine.SetScopeOn(false);
  UI().SetBusyPointer(false);
}

// Builds the start as a list of small steps, so that StartScopeRun can retry or skip just the one
// that failed. A step may therefore run more than once and has to bear repetition. Steps that can
// refuse stand before the one that empties the ring; a new check belongs there too.
std::vector<std::function<Flow()>> StartSteps(StartContext& c) {
  ClsMessen& engine = c.engine;
  MessenRunFields& run = engine.Run();
  return {
      [&] {
        RunHook().resultatausgabeInit();
        return Flow::Next;
      },
      [&] {
        ClearRunResults();
        return Flow::Next;
      },
      [&] {
        if (CheckParameter()) return Flow::Next;
        // Nothing else needs undoing here, because neither the displays nor the menus have been
        // switched yet.
        UI().SetBusyPointer(false);
        return Flow::Return;
      },
      [&] {
        engine.ResetRunWarnings();
        MaxRiseWarned() = false;
        engine.StopRequest = false;
        Program().CurrentFileTitle.clear();
        return Flow::Next;
      },
      [&] {
        if (!Program().TachyxActive || RunHook().aqSetTachyxActSensor()) return Flow::Next;
        UndoRefusedStart(c);
        return Flow::Return;
      },
      [&] {
        ReadyAcquisitionSource();
        return Flow::Next;
      },
      [&] {
        WaitMs(100);
        return Flow::Next;
      },
      [&] {
        run.MaxSpeed = ConfigureDriverFirstBlock(engine.Driver());
        return Flow::Next;
      },
      [&] {
        // Record 0 supplies the resolution below, so an empty buffer is reported as an error
        // instead of being indexed. With a Resolution of 0.5 and a delay of 3 samples the angle
        // becomes 1.5.
        if (Cycles().empty()) ThrowSubscriptOutOfRange();
        MessParameter().SampleDelayAngle =
            Variant(static_cast<double>(Cycles()[0].Resolution) * RunHook().hardware().sampleDelay);
        return Flow::Next;
      },
      [&] {
        RunHook().startMeasureAllLayouts();
        c.toldStartMeasure = true;
        return Flow::Next;
      },
      [&] {
        ResetRunState(engine);
        return Flow::Next;
      },
      [&] {
        // Set before the call, so that menus switched only in part by a failing SetMenuState are
        // still given back if a later step refuses.
        c.menusMeasuring = true;
        SetMenuState(false, false);
        return Flow::Next;
      },
      [&] {
        run.DriverVersion = DriverVersionNumber(engine.Driver().VersionText());
        // Stands after the menu step, so that the general switch of the menus does not override
        // these two controls.
        if (run.DriverVersion < kStreamDriverVersion) {
          Controls().SetMenuEnabled("m_Messen", false);
          Controls().SetButtonEnabled("Measure", false);
        }
        ConfigureDriverSecondBlock(engine.Driver(), run.DriverVersion, c.mode, SimulationMode());
        return Flow::Next;
      },
      [&] {
        if (!SimulationMode()) {
          std::string fault;
          run.RecordCycles = ConfigureDriverThirdBlock(engine.Driver(), c.mode,
                                                       c.tdcChannel.NumberOr(0) == -99 &&
                                                           c.tdcLossAngle.NumberOr(0) == -99,
                                                       fault);
          // The third block reports a refusal through this text; empty means the driver took the
          // configuration.
          if (fault.empty()) return Flow::Next;
          // The busy pointer goes first, because the message box waits for the user.
          UI().SetBusyPointer(false);
          MsgBox(GetText(5011, fault), MsgButtons::Ok, MsgIcon::Information);
          UndoRefusedStart(c);
          return Flow::Return;
        }
        // In simulation the cycle count comes from ScopeBuffer and the cycles from the loaded
        // file. Plans kept in the workspace from earlier data are dropped once the file is loaded.
        run.RecordCycles = MessParameter().ScopeBuffer;
        if (!LoadBinData(c.mode == RunMode::Tdc)) {
          UndoRefusedStart(c);
          return Flow::Return;
        }
        engine.Workspace().plans.Clear();
        return Flow::Next;
      },
      [&] {
        EmptyRing(engine);
        run.Armed = true;
        switch (c.mode) {
          case RunMode::Scope:
            engine.SetScopeOn(true);
            engine.TimeControl().StartTimer();
            run.RunState = run_state::kScope;
            AddMessage(kStartScopeMessage, false);
            break;
          case RunMode::Tdc: {
            run.RunState = run_state::kTdc;
            AddMessage(kStartTdcMessage, false);
            int32_t none = 0;
            // The detection runs to its end inside this call, so the steps that follow execute
            // when the run is already over. The hook needs a variable for the cycles; `none`
            // serves when the caller passed none.
            RunHook().otBestimmung(static_cast<int16_t>(RoundHalfEven(c.tdcChannel.NumberOr(0))),
                                   static_cast<float>(c.tdcLossAngle.NumberOr(0)),
                                   c.tdcCycles != nullptr ? *c.tdcCycles : none);
            StopScopeRun(engine, 2);
            break;
          }
          case RunMode::Stream:
            run.RunState = run_state::kStream;
            engine.SetScopeOn(true);
            engine.TimeControl().StartTimer();
            AddMessage(kStartStreamMessage, false);
            break;
          case RunMode::ArmedOnly:
            // Neither ScopeOn nor the timer is switched on: the acquisition is configured, but
            // this start causes no ticks.
            run.RunState = run_state::kOther;
            break;
        }
        return Flow::Next;
      },
      [&] {
        if (c.mode == RunMode::Stream || c.mode == RunMode::ArmedOnly) RunHook().activateMainWindow();
        Controls().SetPanelText(1, GetText(502));
        Controls().SetPanelText(2, GetText(7017));
        UpdateMainCaption("");
        return Flow::Next;
      },
      [&] {
        const std::string diagnostic = engine.Driver().DiagnosticText();
        if (!diagnostic.empty()) AddMessage("ScopeStart: " + diagnostic, false);
        return Flow::Next;
      },
      [&] {
        // Started in the last step, so the time spent on configuration is not counted.
        RunTimer().Start();
        MessenHooks().clearCallStack();
        UI().SetBusyPointer(false);
        return Flow::Next;
      },
  };
}

}  // namespace

void StartScopeRun(ClsMessen& engine, const Variant& mode, const Variant& tdcChannel, const Variant& tdcLossAngle,
                   int32_t* tdcCycles) {
  const BufferOperation operation(StartOperationName());
  if (operation.RefusedAndTold("StartScope")) return;
  EngineState().TickCounter = 0;
  EngineState().DataLostCount = 0;
  engine.Run().Armed = false;

  StartContext context{engine, ModeOf(mode), tdcChannel, tdcLossAngle, tdcCycles};
  UI().SetBusyPointer(true);
  // With trapping off, a failure goes straight to the caller and no retry is offered.
  const bool trap = MessenHooks().errorTrapping();
  for (const std::function<Flow()>& step : StartSteps(context)) {
    // Repeats a single step. Retry runs the same step again without those before it, Ignore goes
    // on with the next one, and any other answer abandons the start.
    for (;;) {
      try {
        if (step() == Flow::Return) return;
        break;
      } catch (const std::exception& e) {
        if (!trap) throw;
        UI().SetBusyPointer(false);
        const int16_t answer = HandleError(kSource, e);
        if (answer == MsgRetry) continue;
        if (answer == MsgIgnore) break;
        // The failure may have come after the arming step, for instance while the caption was
        // updated, so the flag is taken back.
        engine.Run().Armed = false;
        AbandonStart(engine);
        return;
      }
    }
  }
}

}  // namespace ignova
