#include "shell/close_app.h"

#include "shell/about_info.h"
#include "shell/log.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"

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

}  // namespace

bool CloseApp() {
  // A close request that arrives while a close runs (a second click on the close box while a dialog or a
  // wait lets messages run) leaves the window to the close already under way.
  CloseGuard guard;
  if (guard.AlreadyRunning()) return false;
  ShellHooks& h = ShellHook();

  if (QuietlyTrue([] { return StopEnabled(); })) Quietly([&h] { h.stopScope(kStopForClose); });
  if (OfferToStoreData() == StoreOutcome::Cancel) return false;

  Quietly([] { UI().SetBusyPointer(true); });
  Quietly([&h] { h.unloadLayouts(); });
  if (QuietlyTrue([] { return !ReturnEnabled(); })) Quietly([&h] { h.saveData(true, true); });
  if (QuietlyTrue([] { return !Program().DisplaysRefreshed; })) Quietly([&h] { h.initLayouts(); });
  Quietly([&h] { h.closeDriver(); });
  ReleaseProgramObjects(h);
  if (Program().TachyxActive) Quietly([&h] { h.tachyxOff(); });
  if (QuietlyTrue([&h] { return h.aqLinkActive(); })) Quietly([&h] { h.unloadAcquisitionWindow(); });
  if (Program().TachyxActive) Quietly([&h] { h.saveSensors(); });
  Quietly([] { WriteLog("program close", "CloseApp", -1); });
  Quietly([] { UI().SetBusyPointer(false); });
  Quietly([] { Controls().UnloadMainWindow(); });
  Quietly([&h] {
    if (h.endProcess) h.endProcess();
  });
  return true;
}

}  // namespace ignova
