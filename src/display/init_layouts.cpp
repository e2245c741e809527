/*
 * Rebuilds display windows from the layout records in a fixed order: close the old windows, purge
 * records that cannot be shown, build the rest, fill them with data, then restore the cursor and
 * the maximised state. The window's Tag holds its record index and is the link by which FindLayout
 * finds it later. Removing a record calls back into InitLayouts, so the record array and the set
 * of open windows can change in the middle of a build. For that reason records are looked up again
 * by index instead of being held across such steps.
 */
#include "display/init_layouts.h"

#include "display/display_hooks.h"
#include "display/graph_setup.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/skip_failures.h"
#include "display/table_layout.h"
#include "display/window_host.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/prompt.h"

#include <algorithm>
#include <limits>

namespace ignova {

namespace {

// Compares pointers without following them, so it may be asked about a window that has already
// been destroyed.
bool IsLoaded(const DisplayWindow* window) {
  const std::vector<DisplayWindow*>& loaded = Host().LoadedWindows();
  return std::find(loaded.begin(), loaded.end(), window) != loaded.end();
}

bool Unusable(const DisplayLayout& record) {
  return record.Name == kFreeLayoutName || record.ChannelCount < 1;
}

// A resize of the array invalidates earlier record pointers, so callers fetch the record again
// after steps that may change it and must handle nullptr.
DisplayLayout* RecordAt(int32_t i) {
  std::vector<DisplayLayout>& layouts = Layouts();
  if (i < 0 || i >= static_cast<int32_t>(layouts.size())) return nullptr;
  return &layouts[i];
}

// Works on a copy of the window list, because unloading changes the list, and checks each window
// again in case an earlier unload took it along. With -1 every loaded window is closed; with a
// specific index, a window without a numeric Tag stays open.
void CloseWindows(int32_t index) {
  const std::vector<DisplayWindow*> windows = Host().LoadedWindows();
  for (DisplayWindow* w : windows) {
    if (!IsLoaded(w)) continue;
    if (index != -1 && w->TagIndex() != index) continue;
    SkipOnFailure([w] { w->UnloadAndSave(); });
  }
}

// Removes the records that cannot be shown. `index` (-1: every record) follows the record it named to
// its place in the shortened array, so that the record asked for is the one built: a new window added
// after the free record 0 moves down to index 0 when that record goes. A removed record asked for is built
// by nobody (kNoRecord).
constexpr int32_t kNoRecord = std::numeric_limits<int32_t>::max();

void PurgeUnusableRecords(int32_t& index) {
  for (;;) {
    std::vector<DisplayLayout>& layouts = Layouts();
    const auto it = std::find_if(layouts.begin(), layouts.end(), Unusable);
    if (it == layouts.end()) return;
    const size_t before = layouts.size();
    const auto i = static_cast<int32_t>(it - layouts.begin());
    // The sole record is kept as the free record; there is nothing left to remove.
    if (before == 1) {
      // With one record left, RemoveLayout only renames it to the free record. The array does not
      // shrink, so the loop has to end here.
      SkipOnFailure([i] { RemoveLayout(i); });
      return;
    }
    SkipOnFailure([i] { RemoveLayout(i); });
    if (Layouts().size() >= before) return;  // the removal failed: never loop on the same record
    // Neither marker may be shifted. kNoRecord is the largest int32_t, so a later removal would
    // otherwise count as lying below it and decrement it.
    if (index < 0 || index == kNoRecord) continue;
    if (i < index) {
      --index;
    } else if (i == index) {
      index = kNoRecord;
    }
  }
}

// A crank-angle record with Show3D equal to 1 gets no window here, and neither does an unknown
// type; the caller must handle nullptr.
DisplayWindow* CreateForType(DisplayLayout& record) {
  switch (record.WindowType) {
    case 1:
      if (record.Show3D == 1) return nullptr;
      [[fallthrough]];
    case 2:
    case 3:
    case 4:
    case 5: return Host().Create(WindowKind::Diagram);
    case 6: return Host().Create(WindowKind::Table);
    case 7: return Host().Create(WindowKind::BarChart);
    default: return nullptr;
  }
}

// Builds the window of record i; nullptr when the record gets none.
DisplayWindow* BuildWindow(int32_t i, bool showWindows, bool fitTables, bool arrangeTables, int32_t& maximise) {
  DisplayLayout* record = RecordAt(i);
  if (record == nullptr || Unusable(*record)) return nullptr;
  // The purge may already have built this record's window (removing a record rebuilds the new record 0);
  // a record never gets a second window.
  if (DisplayWindow* earlier = FindLayout(i)) SkipOnFailure([earlier] { earlier->UnloadAndSave(); });
  // The unload above may have changed the array, so the earlier pointer is not used again.
  record = RecordAt(i);
  if (record == nullptr) return nullptr;
  DisplayWindow* w = CreateForType(*record);
  if (w == nullptr) return nullptr;
  auto* diagram = dynamic_cast<DiagramWindow*>(w);
  // The X axis has to be named before the channels are added, because each diagram plot looks it
  // up by that name.
  if (diagram != nullptr) ConfigureXAxis(*diagram, *record, i);

  SkipOnFailure([&] { w->SetCaption(record->Name); });
  SkipOnFailure([&] { w->SetGeometry(TwipsRect{double(record->Top), double(record->Left), double(record->Width),
                                                double(record->Height)}); });
  SkipOnFailure([&] {
    const int16_t state = record->WindowState.ToInt16();
    // The window is built in the normal state and only its index is noted; InitLayouts maximises
    // it after all windows are filled. If several records are maximised, the last one built wins.
    if (state == kStateMaximized) {
      w->SetWindowState(kStateNormal);
      maximise = i;
    } else {
      w->SetWindowState(state);
    }
  });
  // From here on FindLayout(i) returns this window, which filling and maximising rely on.
  w->SetTag(std::to_string(i));

  // The loop follows the real bounds of the array, both inclusive, and not ChannelCount. An array
  // that is not one-dimensional adds nothing.
  if (record->Channels.Rank() == 1) {
    for (int32_t k = record->Channels.Lower(); k <= record->Channels.Upper(); ++k) {
      if (diagram != nullptr) {
        SkipOnFailure([&] { AddDiagramChannel(*diagram, *record, k); });
      } else if (w->Kind() == WindowKind::BarChart) {
        SkipOnFailure([&] { AddBarChannel(*w->Graph(), record->Channels[k]); });
      } else if (auto* table = dynamic_cast<TableWindow*>(w)) {
        SkipOnFailure([&] { AddTableRow(*table, *record, k); });
      }
    }
  }

  if (showWindows || arrangeTables) {
    // The table is arranged after its rows exist and before it is shown.
    if (auto* table = dynamic_cast<TableWindow*>(w)) ArrangeTable(*table, *record, fitTables);
    if (showWindows) SkipOnFailure([w] { w->SetVisible(true); });
  }
  return w;
}

void SetContentOfType(int16_t type, const std::string& name, bool onlyThatName, bool visible) {
  const int32_t upper = static_cast<int32_t>(Layouts().size()) - 1;
  for (int32_t i = 0; i <= upper; ++i) {
    const DisplayLayout* record = RecordAt(i);
    if (record == nullptr || record->WindowType != type) continue;
    if (onlyThatName && record->Name != name) continue;
    if (DisplayWindow* w = FindLayout(i)) SkipOnFailure([&] { w->SetContentVisible(visible); });
  }
}

// Fills the windows once they are built (the average, the current cycle, or every stored cycle).
void FillWindows(int32_t currentIndex) {
  const DisplayLayout* record = RecordAt(currentIndex);
  if (record == nullptr) return;
  const int16_t type = record->WindowType;
  // A copy, so the name stays valid if the redraws below change the record array.
  const std::string name = record->Name;
  int32_t buffer = MessParameter().ScopeBuffer;

  if (AveragePressed() && type != 5) {
    RePlotData(buffer, 2, "", 4, false);
    return;
  }
  if (!StartEnabled() && !ReturnEnabled()) return;  // a run is in progress

  if (type == 5 && CyclesRecorded() > 0) {
    UI().SetBusyPointer(true);
    // Only windows of this name are hidden while the cycles are drawn; afterwards the content of
    // all windows of the type is made visible again.
    SetContentOfType(5, name, true, false);
    const int32_t recorded = CyclesRecorded();
    // The count is zero only while cycle 0 is drawn. It is put back right after that draw, outside
    // the skipped step, so a failed draw cannot leave it at zero.
    CyclesRecorded() = 0;
    for (int32_t k = 0; k < buffer; ++k) {
      SkipOnFailure([&] { RePlotData(k, 4, name, 5, false); });
      CyclesRecorded() = recorded;
    }
    SkipOnFailure([&] {
      DisplayWindow* w = FindLayout(currentIndex);
      if (w == nullptr || w->Graph() == nullptr) return;
      GraphModel& graph = *w->Graph();
      GraphAxis& x = graph.EditAxis(graph.FindAxis(kXAxisName));
      // The axis ends at the last recorded cycle but never beyond the buffer: with a buffer of
      // 100, 30 recorded cycles give 30 and 130 give 100.
      x.maximum = CyclesRecorded() >= buffer ? buffer : CyclesRecorded();
    });
    SetContentOfType(5, name, false, true);
    UI().SetBusyPointer(false);
    return;
  }
  if (type == 6 && CyclesRecorded() > 0) {
    UI().SetBusyPointer(true);
    SetContentOfType(6, name, true, false);
    for (int32_t k = 0; k < buffer; ++k) SkipOnFailure([&] { RePlotData(k, 4, name, 6, false); });
    SetContentOfType(6, name, false, true);
    // The stored cycles went only to tables of this name; this last call redraws with the current
    // cycle and no name.
    SkipOnFailure([] { RePlotData(CurrentCycle(), 2, "", 4, false); });
    UI().SetBusyPointer(false);
    return;
  }
  RePlotData(CurrentCycle(), 2, "", 4, false);
}

}  // namespace

void InitLayouts(std::optional<int32_t> indexArg, bool showWindows, bool fitTables, bool arrangeTables) {
  int32_t index = indexArg.value_or(-1);
  CloseWindows(index);
  PurgeUnusableRecords(index);

  int32_t currentIndex = -1;
  DisplayWindow* current = nullptr;
  int32_t maximise = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(Layouts().size()); ++i) {
    // kNoRecord equals no index, so a purged record leads to no build at all.
    if (index != -1 && index != i) continue;
    DisplayWindow* w = nullptr;
    SkipOnFailure([&] { w = BuildWindow(i, showWindows, fitTables, arrangeTables, maximise); });
    if (w != nullptr) {
      current = w;
      currentIndex = i;
    }
    LetMessagesRun();
  }

  // Pending messages were processed after each build and may have closed the window, so it is used
  // only if still loaded. Filling and the cursor follow the last window built.
  if (current != nullptr && IsLoaded(current)) {
    if (showWindows) SkipOnFailure([&] { FillWindows(currentIndex); });
    SkipOnFailure([&] {
      const DisplayLayout* record = RecordAt(currentIndex);
      if (record != nullptr && (record->WindowType == 1 || record->WindowType == 2) &&
          DisplayHook().cursorInfoVisible()) {
        DisplayHook().showCursor();
      }
    });
  }
  if (maximise >= 0) {
    SkipOnFailure([&] {
      if (DisplayWindow* w = FindLayout(maximise)) w->SetWindowState(kStateMaximized);
    });
  }
}

}  // namespace ignova
