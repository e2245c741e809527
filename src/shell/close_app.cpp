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

void ReleaseProgramObjects(ShellHooks& h) {
  Quietly([] { AboutInfo() = AboutInfoValues{}; });
  Quietly([&h] { h.releaseMessen(); });
  Quietly([] { InstallProgressView(nullptr); });
  Quietly([&h] { h.releaseImpEx(); });
  Quietly([&h] { h.releasePHost(); });
  // The language file is read whole when it is loaded and no file-system object is kept: nothing else
  // stays open here.
  Quietly([&h] { h.releaseAnalysisControls(); });
}

// Without a question: measured cycles not yet stored are kept in a new data file of their own.
void RescueUnsavedData(ShellHooks& h) {
  const bool unsaved = QuietlyTrue([] { return !ReturnEnabled() && SaveDataEnabled() && Program().DataUnsaved; });
  if (unsaved) Quietly([&h] { h.saveUnsavedCycles(); });
}

bool& Closing() {
  static bool closing = false;
  return closing;
}

enum class CloseKind { Asking, Unattended, WithoutDisplay };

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

// Steps 3 to 14: from here on nothing stops the close. Without a display, no window is touched.
void CloseUnconditionally(ShellHooks& h, CloseKind kind) {
  Closing() = true;
  // The close is one occasion: a settings file that cannot be written gets one line, and no box.
  SettingsWriteOccasion settingsWrites;
  const bool windows = kind != CloseKind::WithoutDisplay;
  if (windows) Quietly([] { UI().SetBusyPointer(true); });
  if (windows) Quietly([&h] { h.unloadLayouts(); });
  if (QuietlyTrue([] { return !ReturnEnabled(); })) Quietly([&h] { h.saveData(true, true); });
  if (windows && QuietlyTrue([] { return !Program().DisplaysRefreshed; })) Quietly([&h] { h.initLayouts(); });
  Quietly([&h] { h.closeDriver(); });
  ReleaseProgramObjects(h);
  if (Program().TachyxActive) Quietly([&h] { h.tachyxOff(); });
  if (windows && QuietlyTrue([&h] { return h.aqLinkActive(); })) Quietly([&h] { h.unloadAcquisitionWindow(); });
  if (Program().TachyxActive) Quietly([&h] { h.saveSensors(); });
  Quietly([] { WriteLog("program close", "CloseApp", -1); });
  if (windows) Quietly([] { UI().SetBusyPointer(false); });
  if (windows) Quietly([] { Controls().UnloadMainWindow(); });
}

// Takes over from a close that waits for its question: nobody is there to answer it, and the process
// ends before that close could go on.
void CloseWithoutQuestion(CloseKind kind) {
  static bool running = false;
  if (running || Closing()) return;
  running = true;
  CloseGuard guard;
  UnattendedMessages unattended;
  ShellHooks& h = ShellHook();
  if (QuietlyTrue([] { return StopEnabled(); })) Quietly([&h] { h.stopScope(kStopForClose); });
  RescueUnsavedData(h);
  CloseUnconditionally(h, kind);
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
  if (OfferToStoreData() == StoreOutcome::Cancel) return false;

  CloseUnconditionally(h, CloseKind::Asking);
  Quietly([&h] {
    if (h.endProcess) h.endProcess();
  });
  return true;
}

void CloseAppUnattended() {
  if (Closing()) return;
  CloseWithoutQuestion(CloseKind::Unattended);
  // Nothing of the program may run after the close, not even the rest of a dialog that was open when
  // the request came.
  if (Closing()) TerminateProgram(EXIT_SUCCESS);
}

void CloseAppWithoutDisplay() {
  SuspendEventProcessing();
  CloseWithoutQuestion(CloseKind::WithoutDisplay);
}

}  // namespace ignova
