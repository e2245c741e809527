#include "shell/close_app.h"

#include "shell/about_info.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/log.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/settings_write_failures.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace ignova {
namespace {

constexpr int16_t kStopForClose = 2;
constexpr int32_t kCloseTextId = 7006;

// From the question on, nothing may stop the close: a failing step is passed over without a word.
template <typename Step>
void Quietly(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

template <typename Condition>
bool QuietlyTrue(Condition&& condition) {
  try {
    return condition();
  } catch (...) {
    return false;
  }
}

enum class StoreOutcome { GoOn, Cancel };

// Step 2. Yes saves as a data file through the save dialog; when that leaves the data unsaved (the dialog
// was cancelled or the save failed) the question comes again.
StoreOutcome OfferToStoreData() {
  const bool ask = QuietlyTrue([] { return !ReturnEnabled() && SaveDataEnabled() && Program().DataUnsaved; });
  if (!ask) return StoreOutcome::GoOn;
  for (;;) {
    MsgAnswer answer = MsgCancel;
    try {
      answer = MsgBox(GetText(kCloseTextId), MsgButtons::YesNoCancel, MsgIcon::None);
    } catch (...) {
      // Without an answer the data must not be dropped: keep the program open.
      return StoreOutcome::Cancel;
    }
    if (answer == MsgNo) return StoreOutcome::GoOn;
    if (answer != MsgYes) return StoreOutcome::Cancel;
    Quietly([] { ShellHook().saveData(false, false); });
    if (!Program().DataUnsaved) return StoreOutcome::GoOn;
  }
}

// Without a question: measured cycles not yet stored are kept in a new data file of their own.
void RescueUnsavedData(ShellHooks& h) {
  if (!ReturnEnabled() && SaveDataEnabled() && Program().DataUnsaved) h.saveUnsavedCycles();
}

bool& Closing() {
  static bool closing = false;
  return closing;
}

// Once the display connection is gone, no step of a close touches a window any more.
bool& DisplayGone() {
  static bool gone = false;
  return gone;
}

class CloseGuard {
 public:
  CloseGuard() : wasRunning_(Running()) { Running() = true; }
  ~CloseGuard() {
    if (!wasRunning_) Running() = false;
  }
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;
  bool AlreadyRunning() const { return wasRunning_; }

 private:
  static bool& Running() {
    static bool running = false;
    return running;
  }
  bool wasRunning_;
};

struct CloseStep {
  bool windowsOnly = false;
  std::function<void(ShellHooks&)> run;
};

// The steps of the close that is under way, and how far it has come. The loss of the display can come
// in the middle of any step that lets messages run or talks to the display: its handler then goes on
// with the steps that have not begun, without windows, and ends the process before the platform can;
// the step that was interrupted is not run again, and the steps already done never run twice.
class CloseSequence {
 public:
  bool InProgress() const { return next_ < steps_.size() || depth_ > 0; }
  int Generation() const { return generation_; }
  void Start(std::vector<CloseStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    ++generation_;
  }
  void RunTheRest(ShellHooks& h) {
    while (next_ < steps_.size()) {
      // A copy: nothing the step sets off can take its function from under it.
      const CloseStep step = steps_[next_++];
      if (step.windowsOnly && DisplayGone()) continue;
      ++depth_;
      Quietly([&] { step.run(h); });
      --depth_;
    }
  }

 private:
  std::vector<CloseStep> steps_;
  size_t next_ = 0;
  int depth_ = 0;
  int generation_ = 0;
};

CloseSequence& Sequence() {
  static CloseSequence sequence;
  return sequence;
}

// Steps 3 to 14: from here on nothing stops the close. Without a display, no window is touched.
std::vector<CloseStep> StepsThatAlwaysRun() {
  return {
      {true, [](ShellHooks&) { UI().SetBusyPointer(true); }},
      {true, [](ShellHooks& h) { h.unloadLayouts(); }},
      {false,
       [](ShellHooks& h) {
         if (!ReturnEnabled()) h.saveData(true, true);
       }},
      {true,
       [](ShellHooks& h) {
         if (!Program().DisplaysRefreshed) h.initLayouts();
       }},
      {false, [](ShellHooks& h) { h.closeDriver(); }},
      // The program-wide objects. The language file is read whole when it is loaded and no file-system
      // object is kept: nothing else stays open here.
      {false, [](ShellHooks&) { AboutInfo() = AboutInfoValues{}; }},
      {false, [](ShellHooks& h) { h.releaseMessen(); }},
      // The progress window is a window: with the display gone it goes with the process.
      {true, [](ShellHooks&) { InstallProgressView(nullptr); }},
      {false, [](ShellHooks& h) { h.releaseImpEx(); }},
      {false, [](ShellHooks& h) { h.releasePHost(); }},
      {false, [](ShellHooks& h) { h.releaseAnalysisControls(); }},
      {false,
       [](ShellHooks& h) {
         if (Program().TachyxActive) h.tachyxOff();
       }},
      {true,
       [](ShellHooks& h) {
         if (h.aqLinkActive()) h.unloadAcquisitionWindow();
       }},
      {false,
       [](ShellHooks& h) {
         if (Program().TachyxActive) h.saveSensors();
       }},
      {false, [](ShellHooks&) { WriteLog("program close", "CloseApp", -1); }},
      {true, [](ShellHooks&) { UI().SetBusyPointer(false); }},
      {true, [](ShellHooks&) { Controls().UnloadMainWindow(); }},
  };
}

// The close with nobody to answer: the run stops, unsaved cycles go to a file of their own, then the
// steps every close runs.
std::vector<CloseStep> StepsWithoutQuestion() {
  std::vector<CloseStep> steps = {
      {false,
       [](ShellHooks& h) {
         if (StopEnabled()) h.stopScope(kStopForClose);
       }},
      {false, [](ShellHooks& h) { RescueUnsavedData(h); }},
  };
  for (CloseStep& step : StepsThatAlwaysRun()) steps.push_back(std::move(step));
  return steps;
}

// Runs the close with nobody to answer, or, when one is under way, the steps it has not begun.
void RunCloseWithoutQuestion() {
  CloseGuard guard;
  UnattendedMessages unattended;
  SettingsWriteOccasion settingsWrites;
  if (!Sequence().InProgress()) {
    Closing() = true;
    Sequence().Start(StepsWithoutQuestion());
  }
  Sequence().RunTheRest(ShellHook());
}

}  // namespace

bool ProgramClosing() { return Closing(); }

bool CloseApp() {
  // A close request that arrives while a close runs (a second click on the close box while a dialog or a
  // wait lets messages run) leaves the window to the close already under way.
  CloseGuard guard;
  if (guard.AlreadyRunning()) return false;
  ShellHooks& h = ShellHook();

  if (QuietlyTrue([] { return StopEnabled(); })) Quietly([&h] { h.stopScope(kStopForClose); });
  const int generation = Sequence().Generation();
  if (OfferToStoreData() == StoreOutcome::Cancel) return false;
  // A close without question took over while the question waited: it has done everything.
  if (Sequence().Generation() != generation) return false;

  Closing() = true;
  {
    // The close is one occasion: a settings file that cannot be written gets one line, and no box.
    SettingsWriteOccasion settingsWrites;
    Sequence().Start(StepsThatAlwaysRun());
    Sequence().RunTheRest(h);
  }
  Quietly([&h] {
    if (h.endProcess) h.endProcess();
  });
  return true;
}

void CloseAppUnattended() {
  if (Closing()) return;
  RunCloseWithoutQuestion();
  // Nothing of the program may run after the close, not even the rest of a dialog that was open when
  // the request came.
  TerminateProgram(EXIT_SUCCESS);
}

void CloseAppWithoutDisplay() {
  SuspendEventProcessing();
  DisplayGone() = true;
  // A close that has come to its end leaves nothing to do.
  if (Closing() && !Sequence().InProgress()) return;
  RunCloseWithoutQuestion();
}

}  // namespace ignova
