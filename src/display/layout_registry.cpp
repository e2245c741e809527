/*
 * Keeps the layout records and the open windows in step, with the record index in each window's
 * Tag as the only link between them. Adding appends a record, lets the settings dialog complete it
 * and shows the result; removing shifts later records down and moves their tags along. The build
 * itself is left to InitLayouts, which in turn calls RemoveLayout for unusable records, so the two
 * can nest. The remaining functions walk over the record indexes and act on whichever windows are
 * open. Hiding and showing share a small memory of the maximised window.
 */
#include "display/layout_registry.h"

#include "display/display_hooks.h"
#include "display/graph_setup.h"
#include "display/init_layouts.h"
#include "display/skip_failures.h"
#include "display/window_host.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/main_commands.h"
#include "shell/prompt.h"
#include "shell/texts.h"

namespace ignova {

namespace {

constexpr const char* kDummyFileName = "c:\\dummy.asc";

// State 0 means that no maximised window is remembered; the index is meaningful only while the
// state is not 0.
int16_t& HiddenState() {
  static int16_t state = 0;
  return state;
}

int16_t& HiddenIndex() {
  static int16_t index = 0;
  return index;
}

// The name alone marks a record as free; its other fields are not looked at.
bool IsFree(const DisplayLayout& record) { return record.Name == kFreeLayoutName; }

int32_t UpperBound() { return static_cast<int32_t>(Layouts().size()) - 1; }

// A loop over the windows of all records with the handler's convention: a failure goes to the central
// handler; Retry repeats the window, Ignore goes on with the next one, anything else ends the loop.
template <typename Operation>
void ForEachLayoutWindow(std::string_view source, Operation operation) {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    for (;;) {
      try {
        if (DisplayWindow* w = FindLayout(i)) operation(*w);
        break;
      } catch (const std::exception& e) {
        // A subscript error ends the loop quietly, without asking the user.
        if (ErrorNumber(e) == err::kSubscriptOutOfRange) return;
        const int16_t answer = HandleError(source, e);
        if (answer == MsgRetry) continue;
        if (answer == MsgIgnore) break;
        return;
      }
    }
  }
}

}  // namespace

// Searches the loaded windows one by one and passes over those whose Tag gives no index. A record
// may have no window, so callers check for nullptr.
DisplayWindow* FindLayout(int32_t index) {
  for (DisplayWindow* window : Host().LoadedWindows()) {
    const std::optional<int32_t> tag = window->TagIndex();
    if (tag && *tag == index) return window;
  }
  return nullptr;
}

void AddLayout(int32_t kind) {
  // This refers to the vector itself and stays valid when a record is appended. References to
  // single records do not, so each step below fetches its record anew.
  std::vector<DisplayLayout>& layouts = Layouts();
  int32_t i = 0;
  int16_t mode = 1;
  bool cancelled = false;
  RunGuardedSteps("ModLayout AddLayout", {
      [&] {
        if (layouts.empty()) layouts.emplace_back();  // an array without records gets an empty record 0
        i = static_cast<int32_t>(layouts.size());
        layouts.emplace_back();
      },
      [&] {
        // A free record 0 does not count in the numbering. If it is the only other record, i is 1
        // and the new name ends in 1; if record 0 is in use, the same i gives 2.
        const int32_t n = (i <= 1 && IsFree(layouts[0])) ? i : i + 1;
        layouts[i].Name = GetText(61035) + std::to_string(n);
      },
      [&] {
        layouts[i].Height = 7000;
        layouts[i].Width = 7000;
      },
      [&] {
        DisplayLayout& r = layouts[i];
        if (i <= 1 && IsFree(layouts[0])) {
          r.Top = 0;
          r.Left = 0;
        } else if (i <= 1) {
          r.Top = 200;
          r.Left = 100;
        } else {
          // New windows are cascaded in steps that repeat after ten: record 3 is placed at 600 and
          // 300, record 10 at 0 and 0 again.
          r.Top = static_cast<int16_t>((i % 10) * 200);
          r.Left = static_cast<int16_t>((i % 10) * 100);
        }
      },
      [&] {
        // The record starts without channels, and InitLayouts would purge it in that state. The
        // settings dialog has to give it a channel before the window is built.
        layouts[i].ChannelCount = 0;
        layouts[i].Channels = BoundedArray<DisplayChannel>(0, 0);
      },
      [&] {
        DisplayLayout& r = layouts[i];
        switch (kind) {
          case 1:
            r.XStart = MessParameter().WindowStart;
            r.XEnd = MessParameter().WindowEnd;
            r.WindowType = 1;
            mode = 1;
            break;
          case 2:
            r.WindowType = 6;
            mode = 2;
            break;
          case 3:
            r.WindowType = 6;  // the dialog makes it a bar chart (7) when it is confirmed
            mode = 4;
            break;
          default: break;
        }
      },
      [&] { cancelled = DisplayHook().graphSettings(static_cast<int16_t>(i), mode, true, kDummyFileName); },
      [&] {
        if (cancelled) {
          if (static_cast<int32_t>(layouts.size()) > i) layouts.resize(i);
          return;
        }
        // Looks at the last record instead of i, because the build may have purged the free record
        // 0 and moved the new one from index 1 to 0.
        if (DisplayWindow* w = FindLayout(UpperBound())) w->SetVisible(true);
      },
  });
}

void RemoveLayout(int32_t index) {
  std::vector<DisplayLayout>& layouts = Layouts();
  const int32_t n = UpperBound();
  // An index that names no record removes nothing (it would otherwise drop the last record).
  if (n < 0 || index < 0 || index > n) return;
  SkipOnFailure([&] {
    if (DisplayWindow* w = FindLayout(index)) w->UnloadAndSave();
  });
  // The array must never become empty, so the last record is only renamed.
  if (n == 0) {
    layouts[0].Name = kFreeLayoutName;
    return;
  }
  // With a free record 0 and at most one other, t is 0 and the record left at the front is
  // rebuilt. Otherwise t lies beyond the shortened array, so the closing InitLayouts call builds
  // nothing and only purges: three records give n = 2 and t = 3.
  const int32_t t = (IsFree(layouts[0]) && n <= 1) ? 0 : n + 1;
  SkipOnFailure([&] {
    // Concerns a window whose unload failed. It gives up its old index to the record that moves
    // in, and InitLayouts(t) tries to close it once more.
    if (DisplayWindow* w = FindLayout(index)) w->SetTag(std::to_string(t));
  });
  // Runs upwards so that tag j is vacated before the next window takes it. Removing record 1 of
  // four moves 2 to 1 and 3 to 2, windows included.
  for (int32_t j = index; j <= n - 1; ++j) {
    SkipOnFailure([&] { layouts[j] = layouts[j + 1]; });
    SkipOnFailure([&] {
      if (DisplayWindow* w = FindLayout(j + 1)) w->SetTag(std::to_string(j));
    });
  }
  layouts.resize(n);
  SkipOnFailure([&] { InitLayouts(t, false, false, false); });
}

void ResetLayouts() {
  // Read before the array is replaced, since windows tagged up to the old bound are still open.
  // Each InitLayouts call closes one of them, and the free record gets no new window.
  const int32_t n = UpperBound();
  DisplayLayout free;
  free.Name = kFreeLayoutName;
  Layouts() = {free};
  for (int32_t i = 0; i <= n; ++i) InitLayouts(i, true, false, false);
}

void UpdateWindowRange() {
  DisplayLayout& e = ExportLayout();
  const MessParameterRecord& mp = MessParameter();
  if (e.ExportAngleStart.ToDouble() < mp.WindowStart) e.ExportAngleStart = Variant(mp.WindowStart);
  if (e.ExportAngleEnd.ToDouble() > mp.WindowEnd) e.ExportAngleEnd = Variant(mp.WindowEnd);
  if (e.ExportFirstCycle.ToDouble() < 1) e.ExportFirstCycle = Variant(int16_t{1});
  if (e.ExportLastCycle.ToDouble() > mp.ScopeBuffer) e.ExportLastCycle = Variant(mp.ScopeBuffer);
  // Has to follow the clamping of both ends. With a buffer of 50, a stored range of 80 to 100
  // first becomes 80 to 50 and then 1 to 50.
  if (e.ExportFirstCycle.ToDouble() > e.ExportLastCycle.ToDouble()) e.ExportFirstCycle = Variant(int16_t{1});
}

void SaveLayoutSetting() {
  ForEachLayoutWindow("ModLayout SaveLayoutSetting", [](DisplayWindow& w) { w.Saveonly(); });
}

void UnloadLayouts() {
  ForEachLayoutWindow("ModLayout UnloadLayouts", [](DisplayWindow& w) { w.UnloadAndSave(); });
}

// There is no handler around the calls, so an exception from one window ends the loop and the
// later windows are not reached.
void StartMeasureAllLayouts() {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    if (DisplayWindow* w = FindLayout(i)) w->StartMeasure();
  }
}

void StopMeasureAllLayouts() {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    if (DisplayWindow* w = FindLayout(i)) w->StopMeasure();
  }
}

void HideAllLayouts() {
  // Cleared first, so a window remembered from an earlier call cannot be restored by mistake.
  HiddenState() = 0;
  HiddenIndex() = 0;
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    DisplayWindow* w = FindLayout(i);
    if (w == nullptr) continue;
    if (w->WindowState() == kStateMaximized) {
      HiddenState() = kStateMaximized;
      HiddenIndex() = static_cast<int16_t>(i);
    }
    w->SetVisible(false);
  }
}

void ShowAllLayouts() {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    if (DisplayWindow* w = FindLayout(i)) w->SetVisible(true);
  }
  DisplayHook().showAcquisitionWindow();
  MainCommands().showMessageWindow();
  // The maximised state is restored after everything else is shown, and the memory is then cleared
  // so that a second call does not apply it again.
  if (HiddenState() != 0) {
    if (DisplayWindow* w = FindLayout(HiddenIndex())) w->SetWindowState(HiddenState());
  }
  HiddenState() = 0;
  HiddenIndex() = 0;
}

int16_t HiddenWindowState() { return HiddenState(); }
int16_t HiddenMaxIndex() { return HiddenIndex(); }

void HideLayoutsForRecalculation() {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    DisplayWindow* w = FindLayout(i);
    if (w == nullptr) continue;
    if (Layouts()[i].WindowType == 5 && w->Graph() != nullptr) {
      GraphModel& graph = *w->Graph();
      graph.ClearData();
      const int x = graph.FindAxis(kXAxisName);
      if (x >= 0) {
        const int32_t buffer = MessParameter().ScopeBuffer;
        GraphAxis& axis = graph.EditAxis(x);
        axis.minimum = 1;
        // One more than the recorded cycles, so the range is not empty when nothing is recorded: 0
        // cycles give 1 to 2, and 30 give 1 to 31. A full buffer ends at its own length.
        axis.maximum = CyclesRecorded() >= buffer ? buffer : CyclesRecorded() + 1;
      }
    }
    w->SetVisible(false);
  }
}

// Neither this function nor its counterpart touches the memory of the maximised window, which
// belongs to HideAllLayouts and ShowAllLayouts.
void ShowLayoutsAfterRecalculation() {
  const int32_t upper = UpperBound();
  for (int32_t i = 0; i <= upper; ++i) {
    if (DisplayWindow* w = FindLayout(i)) w->FormShow();
  }
}

}  // namespace ignova
