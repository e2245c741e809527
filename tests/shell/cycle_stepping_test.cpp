// Cycle stepping and the average view over the headless toolbar: where each step lands, which
// navigation buttons it leaves enabled, what it redraws, and that a disabled button blocks its operation.
#include "shell/cycle_stepping.h"

#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/program_settings.h"
#include "shell/shell_hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ignova {
namespace {

struct Buttons {
  bool first, back, forward, last;
  bool operator==(const Buttons&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Buttons& b) {
  return os << "{Erster " << b.first << ", Zurück " << b.back << ", Vor " << b.forward << ", Letzter " << b.last
            << "}";
}

// The aggregate is filled by position, so this order must match the members of Buttons; a swap
// would still compile.
Buttons Navigation() {
  const MainControls& c = Controls();
  return {c.ButtonEnabled("Erster"), c.ButtonEnabled("Zurück"), c.ButtonEnabled("Vor"), c.ButtonEnabled("Letzter")};
}

// Stands in for the recording: the hooks answer from the fields below and write a new position
// back, while calls_ keeps the redraw, recalculation and cursor requests in the order they arrive,
// so one comparison checks both the requests and their sequence.
class CycleBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMainControls(nullptr);
    Settings() = ProgramSettings{};
    StateInputs() = MainStateInputs{};
    StateInputs().cyclesRecorded = [this] { return recorded_; };
    ShellHooks& h = ShellHook();
    h = ShellHooks{};
    h.currentCycle = [this] { return current_; };
    h.setCurrentCycle = [this](int32_t c) { current_ = c; };
    h.scopeBuffer = [this] { return buffer_; };
    h.blockAverageDue = [this] { return averageDue_; };
    h.rePlotData = [this](int32_t c) { calls_.push_back("RePlotData(" + std::to_string(c) + ")"); };
    h.reCalculateBlockAverage = [this] { calls_.push_back("ReCalculate(1,-1)"); };
    h.cursorInfoVisible = [this] { return cursorShown_; };
    h.refreshCursorInfo = [this] { calls_.push_back("MoveCursor(0,0)"); };
  }
  // The hooks capture this, and the fixture object is destroyed after each test, so they are
  // dropped here before they could dangle.
  void TearDown() override {
    ShellHook() = ShellHooks{};
    StateInputs() = MainStateInputs{};
    InstallMainControls(nullptr);
  }

  // Idle after a run or a load: the menu state enables the navigation and Average buttons.
  void Idle(int32_t buffer, int32_t recorded, int32_t current) {
    // The fields are set before the menu state, so that anything it asks through the hooks already
    // sees the new position.
    buffer_ = buffer;
    recorded_ = recorded;
    current_ = current;
    SetMenuState(true, false);
  }

  int32_t buffer_ = 100;
  // Behaves as the index of the newest cycle, not yet limited to the ring: with a buffer of 100,
  // the value 30 makes 30 the last reachable index, and 150 makes it 99.
  int32_t recorded_ = 0;
  int32_t current_ = 0;
  bool averageDue_ = false;
  bool cursorShown_ = false;
  std::vector<std::string> calls_;
};

enum class Op { Next, Previous, First, Last };

struct StepCase {
  const char* name;
  int32_t buffer, recorded, start;
  Op op;
  // Ignored for First and Last, where the table writes 0.
  int16_t step;
  int32_t expected;
  Buttons after;
};

void Step(Op op, int16_t step) {
  switch (op) {
    case Op::Next: NextCycle(step); break;
    case Op::Previous: PreviousCycle(step); break;
    case Op::First: FirstCycle(); break;
    case Op::Last: LastCycle(); break;
  }
}

TEST_F(CycleBuffer, StepsLandWhereTheyShouldAndLeaveTheButtonsConsistent) {
  constexpr Buttons kAll{true, true, true, true};
  constexpr Buttons kNoBack{false, false, true, true};
  constexpr Buttons kNoForward{true, true, false, false};
  // A step is limited to 0 at the bottom and to the smaller of recorded and buffer - 1 at the top.
  // So 95 + 10 = 105 becomes 99 in a full ring, 25 + 10 = 35 becomes 30 when 30 is the newest, and
  // 5 - 10 = -5 becomes 0. Next and Previous switch off the pair of buttons that points past the
  // end they reach; First and Last leave all four on.
  const StepCase cases[] = {
      {"full ring, ten forward near the end", 100, 99, 95, Op::Next, 10, 99, kNoForward},
      {"part filled, ten forward past the newest", 100, 30, 25, Op::Next, 10, 30, kNoForward},
      {"part filled, one forward in the middle", 100, 30, 25, Op::Next, 1, 26, kAll},
      {"part filled, one forward onto the newest", 100, 30, 29, Op::Next, 1, 30, kNoForward},
      {"wrapped ring, ten forward past the end", 100, 150, 95, Op::Next, 10, 99, kNoForward},
      {"wrapped ring, ten forward in the middle", 100, 150, 50, Op::Next, 10, 60, kAll},
      {"wrapped ring, one forward onto the end", 100, 150, 98, Op::Next, 1, 99, kNoForward},
      {"ten back from 5", 100, 99, 5, Op::Previous, 10, 0, kNoBack},
      {"one back from 1", 100, 99, 1, Op::Previous, 1, 0, kNoBack},
      {"ten back in the middle", 100, 99, 20, Op::Previous, 10, 10, kAll},
      {"ten back from the newest re-enables forward", 100, 30, 30, Op::Previous, 10, 20, kAll},
      {"first keeps back enabled at 0", 100, 99, 40, Op::First, 0, 0, kAll},
      {"last of a part-filled buffer", 100, 30, 3, Op::Last, 0, 30, kAll},
      {"last of a wrapped ring", 100, 150, 3, Op::Last, 0, 99, kAll},
      {"last of a full ring", 100, 99, 3, Op::Last, 0, 99, kAll},
      {"last with one cycle more than the ring holds", 100, 100, 3, Op::Last, 0, 99, kAll},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Idle(c.buffer, c.recorded, c.start);
    calls_.clear();
    Step(c.op, c.step);
    EXPECT_EQ(current_, c.expected);
    EXPECT_EQ(Navigation(), c.after);
    // One redraw is expected, with the index actually reached and not the requested one.
    EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(" + std::to_string(c.expected) + ")"});
  }
}

// After First the position is 0 with all four buttons on, so the next Previous is let through: it
// stays at 0 but now switches Erster and Zurück off. The same happens at the upper end, where 30 +
// 1 is held at 30 and Vor and Letzter go off.
TEST_F(CycleBuffer, TheStepAfterFirstOrLastDisablesTheButtonsThatStayedOn) {
  Idle(100, 30, 12);
  FirstCycle();
  PreviousCycle(1);
  EXPECT_EQ(current_, 0);
  EXPECT_EQ(Navigation(), (Buttons{false, false, true, true}));

  LastCycle();
  EXPECT_EQ(current_, 30);
  NextCycle(1);
  EXPECT_EQ(current_, 30);
  EXPECT_EQ(Navigation(), (Buttons{true, true, false, false}));
}

TEST_F(CycleBuffer, AnOperationWhoseButtonIsDisabledChangesNothingAndDoesNotRedraw) {
  struct Blocked {
    const char* button;
    Op op;
  };
  for (const Blocked& b : {Blocked{"Vor", Op::Next}, Blocked{"Zurück", Op::Previous}, Blocked{"Erster", Op::First},
                           Blocked{"Letzter", Op::Last}}) {
    SCOPED_TRACE(b.button);
    // 20 lies well inside 0 to 50, so the position gives no reason to stay put and the disabled
    // button alone has to stop the step.
    Idle(100, 50, 20);
    Controls().SetButtonEnabled(b.button, false);
    const Buttons before = Navigation();
    calls_.clear();
    Step(b.op, 1);
    EXPECT_EQ(current_, 20);
    EXPECT_EQ(Navigation(), before);
    EXPECT_TRUE(calls_.empty());
  }
}

TEST_F(CycleBuffer, DuringARunNothingSteps) {
  Idle(100, 50, 20);
  SetMenuState(false, false);
  calls_.clear();
  for (Op op : {Op::Next, Op::Previous, Op::First, Op::Last}) Step(op, 10);
  ToggleCycleAverage(false);
  EXPECT_EQ(current_, 20);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(AveragePressed());
}

TEST_F(CycleBuffer, TheCursorReadOutFollowsTheStepOnlyWhileItIsShown) {
  Idle(100, 50, 20);
  cursorShown_ = true;
  NextCycle(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"RePlotData(21)", "MoveCursor(0,0)"}));

  calls_.clear();
  cursorShown_ = false;
  PreviousCycle(10);
  EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(11)"});
}

// Cycles take the indices 0 to buffer - 1, so the average is drawn as record 100, one past the
// last cycle. The position stays at 20 meanwhile, which is how the second toggle finds the cycle
// to show again.
TEST_F(CycleBuffer, AverageFromTheMenuTwiceShowsRecordNThenTheCycleAgain) {
  Idle(100, 50, 20);
  const bool before = AveragePressed();

  ToggleCycleAverage(false);
  EXPECT_TRUE(AveragePressed());
  EXPECT_EQ(Navigation(), (Buttons{false, false, false, false}));
  EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(100)"});
  EXPECT_EQ(current_, 20);

  calls_.clear();
  ToggleCycleAverage(false);
  EXPECT_EQ(AveragePressed(), before);
  EXPECT_EQ(Navigation(), (Buttons{true, true, true, true}));
  EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(20)"});
}

TEST_F(CycleBuffer, LeavingTheAverageRestoresTheButtonsFromThePosition) {
  struct Case {
    int32_t recorded, current;
    Buttons after;
  };
  for (const Case& c : {Case{50, 0, {false, false, true, true}}, Case{50, 50, {true, true, false, false}},
                        Case{150, 99, {true, true, false, false}}, Case{0, 0, {false, false, false, false}}}) {
    SCOPED_TRACE(testing::Message() << "recorded " << c.recorded << " current " << c.current);
    Idle(100, c.recorded, c.current);
    // The average view is set up by hand, without a first toggle, and the button has to be enabled
    // because a disabled one would block the toggle.
    Controls().SetButtonEnabled("Average", true);
    Controls().SetButtonPressed("Average", true);
    ToggleCycleAverage(false);
    EXPECT_FALSE(AveragePressed());
    EXPECT_EQ(Navigation(), c.after);
  }
}

// The argument tells who changed the button: with false the toggle flips the pressed state itself,
// with true it takes the state as it finds it. Flipping here as well would undo the click and show
// the wrong view.
TEST_F(CycleBuffer, FromTheToolbarTheButtonHasAlreadyChangedItsOwnValue) {
  Idle(100, 50, 20);
  Controls().SetButtonPressed("Average", true);  // the check button's click
  ToggleCycleAverage(true);
  EXPECT_TRUE(AveragePressed());
  EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(100)"});

  calls_.clear();
  Controls().SetButtonPressed("Average", false);
  ToggleCycleAverage(true);
  EXPECT_FALSE(AveragePressed());
  EXPECT_EQ(calls_, std::vector<std::string>{"RePlotData(20)"});
}

TEST_F(CycleBuffer, ADueBlockAverageIsRecalculatedBeforeItIsDrawn) {
  Idle(100, 50, 20);
  averageDue_ = true;
  ToggleCycleAverage(false);
  EXPECT_EQ(calls_, (std::vector<std::string>{"ReCalculate(1,-1)", "RePlotData(100)"}));

  calls_.clear();
  averageDue_ = false;
  ToggleCycleAverage(false);  // back to the cycle: no recalculation
  ToggleCycleAverage(false);  // and the stored average at once
  EXPECT_EQ(calls_, (std::vector<std::string>{"RePlotData(20)", "RePlotData(100)"}));
}

TEST_F(CycleBuffer, TheAverageViewLeavesTheCursorReadOutAlone) {
  Idle(100, 50, 20);
  cursorShown_ = true;
  ToggleCycleAverage(false);
  ToggleCycleAverage(false);
  EXPECT_EQ(calls_, (std::vector<std::string>{"RePlotData(100)", "RePlotData(20)"}));
}

TEST_F(CycleBuffer, WithTheAverageButtonDisabledTheViewDoesNotChange) {
  Idle(100, 50, 20);
  Controls().SetButtonEnabled("Average", false);
  ToggleCycleAverage(false);
  EXPECT_FALSE(AveragePressed());
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Navigation(), (Buttons{true, true, true, true}));
}

// With a buffer of 0 the upper limit buffer - 1 is -1, which is smaller than recorded = 0 and
// would become the position without the lower limit of 0.
TEST_F(CycleBuffer, AnEmptyBufferNeverGivesANegativeIndex) {
  Idle(0, 0, 0);
  // Switched on by hand, since an operation with a disabled button changes nothing and the test
  // would then prove nothing about the limit.
  Controls().SetButtonEnabled("Vor", true);
  Controls().SetButtonEnabled("Letzter", true);
  NextCycle(10);
  EXPECT_EQ(current_, 0);
  LastCycle();
  EXPECT_EQ(current_, 0);
}

}  // namespace
}  // namespace ignova
