// The end of a stream recording: the recorded cycles come from the driver in groups into the ring.
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"
#include "engine/run_tick.h"
#include "engine/speed_curve.h"

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace ignova {
namespace {

constexpr char kSource[] = "ClsMessen DoJobs";
constexpr int32_t kGroupSize = 101;
constexpr int32_t kGroupStep = 100;

// Runs `step`; a failure goes to the error handler and the end of the recording goes on.
void Reported(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    HandleError(kSource, e);
  }
}

enum class Answer { Done, Skip, Abandon };

// A driver call of the fetch: Retry calls it again, Ignore skips it, anything else ends the fetch.
Answer DriverCall(const std::function<void()>& call) {
  for (;;) {
    try {
      call();
      return Answer::Done;
    } catch (const std::exception& e) {
      const int16_t answer = HandleError(kSource, e);
      if (answer == MsgRetry) continue;
      return answer == MsgIgnore ? Answer::Skip : Answer::Abandon;
    }
  }
}

float StreamResolution() {
  const MessParameterRecord& mp = MessParameter();
  if (mp.CdmPerCycle == 0) return 0.0F;
  return static_cast<float>(static_cast<double>(EngineCycle().DegreesPerCycle) / mp.CdmPerCycle * mp.ResolutionIndex);
}

void MarkEveryRecordEmpty() {
  const float resolution = StreamResolution();
  for (size_t i = 0; i < Cycles().size(); ++i) {
    CycleRecord& rec = Cycles()[i];
    rec.Resolution = resolution;
    rec.CycleNumber = static_cast<int32_t>(i) - 1;
    rec.Speed = Variant(0.0F);
    rec.SampleStep = -1;
  }
}

// Fetches the recorded cycles into the ring from position 0; cycle 0 of the recording (and the first
// of a recording longer than the ring) serves only as the predecessor of the next.
void FetchRecording(ClsMessen& engine) {
  NornDriver& driver = engine.Driver();
  int16_t recorded = 0;
  if (DriverCall([&] { recorded = driver.RecordedCycleCount(); }) != Answer::Done) recorded = 0;
  MarkEveryRecordEmpty();
  CurrentCycle() = -1;
  const auto ring = static_cast<int32_t>(Cycles().size()) - 1;
  if (ring < 1) return;

  int32_t groupStart = 0;
  if (recorded - 1 > ring) {
    groupStart = recorded - 1 - ring;
    AddMessage("The stream recording holds " + std::to_string(recorded - 1) + " cycles, more than the cycle buffer (" +
                   std::to_string(ring) + "): the last " + std::to_string(ring) + " cycles are kept.",
               true);
  }
  const double number = std::max(1, recorded - groupStart);
  QObject* owner = RunHook().mainWindow();
  MessenRunFields& run = engine.Run();
  const float resolution = StreamResolution();
  int32_t progress = 0;

  for (; groupStart < recorded; groupStart += kGroupStep) {
    NornGroup group;
    const Answer answer = DriverCall([&] { group = driver.FetchGroup(kGroupSize, groupStart); });
    if (answer == Answer::Abandon) return;
    if (answer == Answer::Skip) continue;
    const size_t positions = std::min(group.blocks.size(), group.info.size());
    for (size_t p = 1; p < positions; ++p) {
      const double share = 100.0 / number * (CurrentCycle() + 2);
      if (progress <= share) {
        ShowStatus(GetText(60100, CurrentCycle() + 1), static_cast<double>(RoundHalfEven(share)), owner);
        ++progress;
      }
      LetMessagesRunWhenDue();
      const NornCycleInfo& info = group.info[p];
      const int16_t status = std::min(info.status, group.info[p - 1].status);
      EngineState().DriverStatus = info.count;
      if (status <= 0) continue;
      // The progress window let messages run: the ring's size is read afresh.
      if (CurrentCycle() + 1 >= std::min(ring, static_cast<int32_t>(Cycles().size()) - 1)) return;
      const int32_t at = ++CurrentCycle();
      CycleRecord& rec = Cycles()[static_cast<size_t>(at)];
      rec.Resolution = resolution;
      const KernelResult result = engine.Phasenversatz(group.blocks[p], group.blocks[p - 1], status, info.speed, at);
      if (!result.good) {
        rec.SampleStep = -1;
        --CurrentCycle();
        continue;
      }
      rec.CycleNumber = at;
      rec.Speed = Variant(info.speed);
      StoreSpeedCurve(rec, MotorData().CylinderCount + MotorData().AdditionalChannels, info.speed);
      rec.SampleStep = MessParameter().ResolutionIndex;
      if (static_cast<size_t>(at) < run.WriteOrder.size()) run.WriteOrder[static_cast<size_t>(at)] = ++run.WritesDone;
    }
  }
}

// A replayed stream keeps the cycles the replay stored, in the order they were taken.
void KeepReplayedCycles(ClsMessen& engine) {
  OrderRing(engine, false);
  const int32_t stored = StoredCycleCount();
  for (int32_t i = 0; i < stored; ++i) Cycles()[static_cast<size_t>(i)].CycleNumber = i;
  CurrentCycle() = stored - 1;
}

void Finish(ClsMessen& engine) {
  QObject* owner = RunHook().mainWindow();
  HideStatus(owner);
  const bool stored = CurrentCycle() > 0;
  if (stored) {
    CyclesRecorded() = CurrentCycle() + 1;
    ReCalculate(kRecalcFull, CurrentCycle() + 1);
    Reported([] {
      Controls().SetButtonEnabled("Erster", true);
      Controls().SetButtonEnabled("Zurück", true);
      Controls().SetButtonEnabled("Vor", false);
      Controls().SetButtonEnabled("Letzter", false);
    });
  } else {
    // One cycle counts like none; no record index is left pointing outside the ring.
    CurrentCycle() = 0;
    CyclesRecorded() = 0;
    Reported([] {
      for (const char* key : {"Erster", "Zurück", "Vor", "Letzter", "Average"}) Controls().SetButtonEnabled(key, false);
    });
    AddMessage(GetText(6035, SignedText(static_cast<int64_t>(MessParameter().CdmPerCycle))), true);
  }
  Reported([] { RunHook().enableAndShowMainWindow(); });
  if (stored && Settings().AutoSaveStream) Reported([&] { RunHook().saveDataChecked(engine.RemoteStarted); });
  Reported([&] { engine.Driver().Close(); });
  engine.SetScopeOn(false);
}

}  // namespace

void EndStreamRecording(ClsMessen& engine, bool userStop) {
  const BufferOperation operation(StreamEndOperationName());
  if (operation.RefusedAndTold("DoJobs")) return;
  CyclesRecorded() = 1;
  StopScopeRun(engine, userStop ? 2 : 1);
  Reported([] { ShowStatus(GetText(60101), 0, RunHook().mainWindow()); });
  Reported([&] {
    if (SimulationMode()) {
      KeepReplayedCycles(engine);
    } else {
      FetchRecording(engine);
    }
  });
  Finish(engine);
}

}  // namespace ignova
