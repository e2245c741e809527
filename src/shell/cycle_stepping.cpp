/*
 * Moves the selected cycle and keeps the navigation buttons in step with it. A stepping call
 * checks its own button, enables all four, works out a target within the buffer and shows it.
 * Switching to the average disables the four buttons but leaves the selected cycle alone, so
 * switching back can restore both. Position and button states live behind the hooks and controls,
 * not here.
 */
#include "shell/cycle_stepping.h"

#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/shell_hooks.h"

#include <algorithm>

namespace ignova {
namespace {

constexpr const char* kFirst = "Erster";
constexpr const char* kBack = "Zurück";
constexpr const char* kForward = "Vor";
constexpr const char* kLast = "Letzter";
constexpr const char* kAverage = "Average";

int32_t BufferSize() { return ShellHook().scopeBuffer(); }
int32_t Recorded() { return StateInputs().cyclesRecorded(); }

// The last index the user may reach: the newest recorded cycle, at most the end of the ring. Never
// below 0, so an empty buffer cannot lead to a negative index.
int32_t LastReachable() { return std::max(0, std::min(Recorded(), BufferSize() - 1)); }

void EnableBack(bool enabled) {
  Controls().SetButtonEnabled(kFirst, enabled);
  Controls().SetButtonEnabled(kBack, enabled);
}

void EnableForward(bool enabled) {
  Controls().SetButtonEnabled(kForward, enabled);
  Controls().SetButtonEnabled(kLast, enabled);
}

void EnableAllFour() {
  EnableBack(true);
  EnableForward(true);
}

// Shows the cycle now selected and brings the cursor read-out up to it.
void ShowSelectedCycle(int32_t cycle) {
  ShellHooks& h = ShellHook();
  h.setCurrentCycle(cycle);
  h.rePlotData(cycle);
  if (h.cursorInfoVisible()) h.refreshCursorInfo();
}

}  // namespace

void NextCycle(int16_t step) {
  // The button is the guard for stepping as a whole: while the average is shown all four are
  // disabled, so the call ends here.
  if (!Controls().ButtonEnabled(kForward)) return;
  // Enabling comes first because a step away from one end must free the pair disabled there; the
  // check after the redraw disables a pair again if needed.
  EnableAllFour();
  const int32_t n = BufferSize();
  const int32_t r = Recorded();
  int32_t cycle = ShellHook().currentCycle() + step;
  // With N = 100, 40 recorded, cycle 35 and step 10, the target 45 exceeds 40 and becomes min(40,
  // 99) = 40, which then disables the forward pair.
  if (cycle > n - 1 || cycle > r) cycle = LastReachable();
  ShowSelectedCycle(cycle);
  if (cycle == n - 1 || cycle >= r) EnableForward(false);
}

void PreviousCycle(int16_t step) {
  if (!Controls().ButtonEnabled(kBack)) return;
  EnableAllFour();
  int32_t cycle = ShellHook().currentCycle() - step;
  // Stepping back 10 from cycle 3 gives -7, which becomes 0.
  if (cycle < 1) cycle = 0;
  ShowSelectedCycle(cycle);
  if (cycle == 0) EnableBack(false);
}

void FirstCycle() {
  if (!Controls().ButtonEnabled(kFirst)) return;
  EnableAllFour();
  ShowSelectedCycle(0);
}

void LastCycle() {
  if (!Controls().ButtonEnabled(kLast)) return;
  EnableAllFour();
  ShowSelectedCycle(LastReachable());
}

void ToggleCycleAverage(bool fromToolbar) {
  MainControls& c = Controls();
  if (!c.ButtonEnabled(kAverage)) return;
  if (!fromToolbar) c.SetButtonPressed(kAverage, !c.ButtonPressed(kAverage));
  ShellHooks& h = ShellHook();
  if (c.ButtonPressed(kAverage)) {
    EnableBack(false);
    EnableForward(false);
    // A due average must be recalculated before the redraw, which would otherwise show the old
    // record.
    if (h.blockAverageDue()) h.reCalculateBlockAverage();
    // Index N lies one past the last cycle, N - 1, and holds the average. It is not stored as the
    // current cycle.
    h.rePlotData(BufferSize());
    return;
  }
  const int32_t cycle = h.currentCycle();
  EnableBack(cycle != 0);
  EnableForward(cycle < BufferSize() - 1 && cycle < Recorded());
  h.rePlotData(cycle);
}

}  // namespace ignova
