// The run stop (StopScope), the after-run ordering of the ring and the switch to stream.
#include "engine/driver_config.h"
#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"

#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "params/global_header.h"
#include "params/parameter_records.h"
#include "shell/buffer_operation.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/stopwatch.h"
#include "shell/texts.h"
#include "shell/timer_host.h"
#include "shell/utilities.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace ignova {
namespace {

// A step of the stop that fails is passed over: the stop always comes to its end.
void Quietly(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// The current date and time as the stored date value (days since 30 December 1899, local time).
Variant NowAsDate() {
  const QDateTime now = QDateTime::currentDateTime();
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
                      static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
  return Variant::Date(days);
}

bool HoldsCycle(const CycleRecord& rec) { return rec.SampleStep >= 1; }

// Moves the elements 0..n-1 of `a` so that position p gets the element that was at order[p].
// A vector that no longer holds every position of the order (the buffer was rebuilt meanwhile) is left
// as it is.
template <typename T>
void Permute(std::vector<T>& a, const std::vector<size_t>& order) {
  if (a.size() < order.size()) return;
  std::vector<T> moved;
  moved.reserve(a.size());
  for (size_t p = 0; p < order.size(); ++p) moved.push_back(std::move(a[order[p]]));
  for (size_t p = 0; p < order.size(); ++p) a[p] = std::move(moved[p]);
}

void PermuteSlots(const std::vector<size_t>& order) {
  for (ResultSlot& slot : ResultSlots()) {
    for (BoundedArray<Variant>* a : {&slot.Values, &slot.Mean, &slot.Max, &slot.Min, &slot.StdDev}) {
      if (a->Rank() != 1 || a->Lower() != 0 || a->size() < order.size()) continue;
      Permute(a->values(), order);
    }
  }
}

}  // namespace

std::string SignedText(int64_t value) { return (value >= 0 ? " " : "") + std::to_string(value); }

std::string SignedText(double value) {
  std::string text = TextArg(value);
  return (value >= 0 ? " " : "") + text;
}

int32_t StoredCycleCount() {
  if (Cycles().empty()) return 0;
  const size_t ring = Cycles().size() - 1;
  return static_cast<int32_t>(std::count_if(Cycles().begin(), Cycles().begin() + static_cast<std::ptrdiff_t>(ring),
                                            [](const CycleRecord& r) { return HoldsCycle(r); }));
}

bool OrderRing(ClsMessen& engine, bool showProgress) {
  if (Cycles().size() < 2) return false;
  const size_t ring = Cycles().size() - 1;
  MessenRunFields& run = engine.Run();
  const bool byWriteOrder = run.WriteOrder.size() == ring;
  std::vector<size_t> order(ring);
  std::iota(order.begin(), order.end(), size_t{0});
  // Records holding a cycle first, in the order they were written (by cycle number when the write order
  // is not known); equal keys keep their positions, so the ordering ends whatever the numbers are.
  auto key = [&](size_t i) {
    const CycleRecord& rec = Cycles()[i];
    const int64_t written = byWriteOrder ? run.WriteOrder[i] : rec.CycleNumber;
    return std::pair<int, int64_t>{HoldsCycle(rec) ? 0 : 1, written};
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
  if (std::is_sorted(order.begin(), order.end())) return false;

  QObject* owner = RunHook().mainWindow();
  // The progress window lets messages run: each step reads the buffer's size afresh.
  const auto unchanged = [&] { return Cycles().size() == ring + 1; };
  if (showProgress) ShowStatus(GetText(5003), 0, owner);
  if (!unchanged()) return false;
  Permute(Cycles(), order);
  if (showProgress) ShowStatus("", 40, owner);
  if (!unchanged()) return false;
  if (CycleSummaries().size() >= ring) Permute(CycleSummaries(), order);
  PermuteSlots(order);
  if (byWriteOrder && run.WriteOrder.size() == ring) Permute(run.WriteOrder, order);
  if (showProgress) ShowStatus("", 100, owner);
  ResetResultStatistics();
  return true;
}

void SortCycleBuffer(ClsMessen& engine) {
  if (Cycles().size() < 2) return;
  OrderRing(engine, true);
  if (StoredCycleCount() == 0) {
    HideStatus(RunHook().mainWindow());
    return;
  }
  ReCalculate(kRecalcReplot, -1);
  if (Settings().AutoSaveScope) RunHook().saveDataChecked(false);
}

void StopScopeRun(ClsMessen& engine, int16_t mode) {
  const BufferOperation operation(StopOperationName());
  if (operation.RefusedAndTold("StopScope")) return;
  UI().SetBusyPointer(true);
  Quietly([&] { engine.TimeControl().StopTimer(); });
  Quietly([] { RunTimer().Halt(); });
  if (mode != 1) Quietly([&] { engine.Driver().Stop(); });
  EngineState().MeasureDataOK = false;
  Quietly([] { GlobalHeader().RecordTime = NowAsDate(); });
  Quietly([] { SetMenuState(true, false); });
  Program().DataUnsaved = true;
  Quietly([] { RunHook().stopMeasureAllLayouts(); });
  if (mode == 0) {
    Quietly([&] { SortCycleBuffer(engine); });
    LetMessagesRun();
  } else {
    WaitMs(100);
  }
  LetMessagesRun();
  Quietly([] {
    if (!RunHook().aqLinkActive()) {
      RunHook().rackRestart();
    } else {
      RunHook().aqStop();
    }
  });
  if (mode != 1 && mode != 2) {
    engine.SetScopeOn(false);
    Quietly([&] { engine.Driver().Close(); });
  }
  AddMessage("Stop Measuremode: " + SignedText(static_cast<int64_t>(mode)), false);
  const int32_t lost = EngineState().DataLostCount;
  if (lost > 0) AddMessage("DataLost while measure detected: " + SignedText(static_cast<int64_t>(lost)), false);
  UI().SetBusyPointer(false);
}

void ChangeToStreamRun(ClsMessen& engine) {
  const BufferOperation operation(StartOperationName());
  if (operation.RefusedAndTold("ChangeToStream")) return;
  Controls().SetMenuEnabled("m_Messen", false);
  Controls().SetButtonEnabled("Measure", false);
  if (!SimulationMode()) {
    // The scope start asked for its own cycle count; the recording is to fill the whole buffer.
    NornDriver& driver = engine.Driver();
    driver.SetCycleCount(StreamCycleCount());
    driver.SetAcquisitionMode(norn_mode::kStream);
    engine.Run().RecordCycles = driver.RecordingCapacity();
  }
  engine.Run().RunState = run_state::kStream;
  AddMessage(kChangeToStreamMessage, false);
}

}  // namespace ignova
