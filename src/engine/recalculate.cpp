/*
 * Walks the filled records of the cycle ring once and finishes the block average in the extra
 * record behind the ring. ReCalculate claims the buffer and hands a PassState to Pass, so that a
 * failure at any point still gives the windows back before it reaches the error handler. The pass
 * moves the program-wide CurrentCycle and CyclesRecorded along with it, and the panel text and the
 * navigation buttons are then derived from where these two stopped.
 */
#include "engine/recalculate.h"

#include "engine/block_average.h"
#include "engine/engine_state.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"

#include "calc/berechnungen.h"
#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>

namespace ignova {
namespace {

constexpr char kSource[] = "ClsMessen ReCalculate";
constexpr char kNothingToRecalculate[] = "Recalculate: the cycle buffer holds no cycle.";

// The progress window lets messages run between records: the bounds are read afresh for every record.
bool WithinRing(int32_t i) { return i >= 0 && static_cast<size_t>(i) + 1 < Cycles().size(); }

// SampleStep 0 marks an empty record, as the run start leaves it. The bounds test comes first, so
// the index is not used outside the ring.
bool HoldsCycle(int32_t i) { return WithinRing(i) && Cycles()[static_cast<size_t>(i)].SampleStep >= 1; }

std::string ProgressText(int16_t mode, bool averageDue) {
  if (mode == 0) return "Recalculate Cycle ";
  if (mode == 1 && !averageDue) return "RePlot cycle based graphs ";
  return "BlockAverage ";
}

// What the pass has taken away and must give back, whatever happens.
struct PassState {
  bool windowsHidden = false;
  bool cursorInfoWasVisible = false;
  bool cursorInfoHidden = false;

  // Each flag is cleared before its hook runs, so a second call, or one after a hook threw, does
  // not repeat that step.
  void GiveBack() {
    if (windowsHidden) {
      windowsHidden = false;
      RunHook().showLayoutsAfterRecalculation();
    }
    HideStatus(RunHook().mainWindow());
    if (cursorInfoHidden) {
      cursorInfoHidden = false;
      RunHook().setCursorInfoVisible(cursorInfoWasVisible);
    }
  }
};

void SetNavigationButtons(int32_t n) {
  MainControls& c = Controls();
  if (c.ButtonPressed("Average")) {
    for (const char* key : {"Erster", "Zurück", "Vor", "Letzter"}) c.SetButtonEnabled(key, false);
  } else {
    const bool back = CurrentCycle() != 0;
    // With n = 10 and both counters at 4, forward is off because 4 < 4 fails. This is the state a
    // pass leaves, since it sets both to the same record.
    const bool forward = CurrentCycle() < n - 1 && CurrentCycle() < CyclesRecorded();
    c.SetButtonEnabled("Erster", back);
    c.SetButtonEnabled("Zurück", back);
    c.SetButtonEnabled("Vor", forward);
    c.SetButtonEnabled("Letzter", forward);
  }
  c.SetButtonEnabled("Average", true);
}

void Pass(int16_t mode, int32_t count, PassState& state) {
  // Read once, so a button press handled while messages run cannot change halfway whether an
  // average is built.
  const bool averageShown = AveragePressed();
  const bool averageDue = mode == kRecalcAverage || averageShown || !Settings().BlockAveOnDemand;
  if (Cycles().empty()) {
    AddMessage(kNothingToRecalculate, false);
    return;
  }
  // The last element is the average record, so n counts the ring alone. The empty buffer was
  // turned away above, as size() - 1 would wrap around.
  const auto n = static_cast<int32_t>(Cycles().size() - 1);

  if (CyclesRecorded() == 0) {
    for (int32_t i = n - 1; i >= 0; --i) {
      if (HoldsCycle(i)) {
        CyclesRecorded() = i;
        break;
      }
    }
  }

  RunHook().hideLayoutsForRecalculation();
  state.windowsHidden = true;
  state.cursorInfoWasVisible = RunHook().cursorInfoVisible();
  RunHook().setCursorInfoVisible(false);
  state.cursorInfoHidden = true;

  if (mode == kRecalcFull) ResetResultStatistics();
  const std::string text = ProgressText(mode, averageDue);
  QObject* owner = RunHook().mainWindow();
  // With n = 100, a count of 30 gives 29, while 500 and -1 both give 99.
  const int32_t last = (count > 0 ? std::min(count, n) : n) - 1;
  int32_t valid = 0;
  int32_t stepsShown = 0;
  for (int32_t i = 0; i <= last; ++i) {
    // A pass over one record shows a full bar.
    const double pct = last > 0 ? 100.0 * i / last : 100.0;
    bool quiet = true;
    // Limits the pass to 100 status updates. With last = 1000 the first comes at i = 1 (0.1 > 0)
    // and the next at i = 11 (1.1 > 1); records in between are replotted quietly.
    if (stepsShown < pct) {
      ShowStatus(text + SignedText(static_cast<int64_t>(i) + 1), static_cast<double>(RoundHalfEven(pct)), owner);
      ++stepsShown;
      quiet = false;
    }
    LetMessagesRunWhenDue();
    if (!WithinRing(i)) break;
    if (!HoldsCycle(i)) continue;
    CurrentCycle() = i;
    CyclesRecorded() = i;
    if (mode == kRecalcFull) Berechnungen(i);
    if (averageDue) {
      // Tests valid rather than i, because record 0 may be empty and the sum must start with the
      // first filled record.
      if (valid == 0) {
        BlockAverageStart(i);
      } else {
        BlockAverageAdd(i);
      }
    }
    RunHook().rePlotData(i, 4, "", 4, quiet);
    ++valid;
  }

  // Also reached when the buffer was emptied while messages ran. Leaving here keeps
  // BlockAverageDivide from getting a count of zero.
  if (valid == 0 || Cycles().empty()) {
    state.GiveBack();
    Controls().SetPanelText(2, GetText(7017));
    AddMessage(kNothingToRecalculate, false);
    EngineState().BlockAverageDue = true;
    return;
  }
  // The size is read again, since the buffer may have changed during the pass.
  const auto ring = static_cast<int32_t>(Cycles().size() - 1);
  if (averageDue) {
    BlockAverageDivide(valid);
    Berechnungen(ring);
  }

  const int32_t shown = averageShown ? ring : CyclesRecorded();
  Controls().SetPanelText(2, RecalculatedCycleText(shown));
  RunHook().showLayoutsAfterRecalculation();
  state.windowsHidden = false;
  RunHook().rePlotData(shown, 2, "", 4, false);
  state.GiveBack();
  SetNavigationButtons(ring);
  EngineState().BlockAverageDue = !averageDue;
}

}  // namespace

// With CurrentCycle 4 and CyclesRecorded 9 the text ends in "5 (10)". While "Average" is disabled,
// the part in brackets appears in debug mode only. With the button enabled, debug mode takes the
// first number from the record's own CycleNumber instead of its position.
std::string RecalculatedCycleText(int32_t shown) {
  const auto n = static_cast<int32_t>(Cycles().size()) - 1;
  if (shown == n) return GetText(60046);
  const std::string prefix = GetText(5031) + ". ";
  const bool debug = Settings().DebugMode;
  if (!Controls().ButtonEnabled("Average")) {
    std::string text = prefix + std::to_string(CurrentCycle() + 1);
    if (debug) text += " (" + std::to_string(CyclesRecorded() + 1) + ")";
    return text;
  }
  int64_t number = CurrentCycle() + 1;
  if (debug && CurrentCycle() >= 0 && static_cast<size_t>(CurrentCycle()) < Cycles().size()) {
    number = static_cast<int64_t>(Cycles()[static_cast<size_t>(CurrentCycle())].CycleNumber) + 1;
  }
  return prefix + std::to_string(number) + " (" + std::to_string(CyclesRecorded() + 1) + ")";
}

void ReCalculate(int16_t mode, int32_t count) {
  const BufferOperation operation(RecalculationOperationName());
  if (operation.RefusedAndTold("ReCalculate")) return;
  // Declared outside the try block so that the handler can still see what has to be given back.
  PassState state;
  try {
    Pass(mode, count, state);
  } catch (const std::exception& e) {
    state.GiveBack();
    HandleError(kSource, e);
  }
}

}  // namespace ignova
