/*
 * Runs the whole program inside the test process and lets a test drive it step by step.
 * StartProgram resets the program-wide state, registers a driver factory that builds the demo
 * source on the test clock, wires the hooks and calls Main(). From then on the engine moves when a
 * test ticks it: StartRun switches its timer off, and TickOneCycle advances the clock before
 * calling the timer handler. The remaining helpers set up diagrams and read back plots, drawn data
 * and curves. EndProgram undoes a start, so one test can start the program again in the same
 * folder.
 */
#include "integration/program_fixture.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "app/set_up_demo_source.h"
#include "app/wiring.h"
#include "calc/calc_hooks.h"
#include "calc/result_statistics.h"
#include "display/display_hooks.h"
#include "display/graph_settings.h"
#include "display/channel_captions.h"
#include "display/display_window.h"
#include "display/graph_model.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/ui/display_windows.h"
#include "engine/engine_hooks.h"
#include "engine/engine_state.h"
#include "engine/messen.h"
#include "engine/run_hooks.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/file_hooks.h"
#include "params/hooks.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "platform/norn/norn_factory.h"
#include "shell/errors.h"
#include "shell/main_caption.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "shell/shell_hooks.h"
#include "shell/timer_host.h"
#include "shell/ui/install_main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QMdiSubWindow>
#include <qcustomplot.h>

#include <stdexcept>

namespace ignova::test {
namespace {

// Hands every request to the test's scripted user. The main window installs the window implementation
// when it is created; the fixture puts this one back in its place.
class ForwardingUserInterface : public UserInterface {
 public:
  explicit ForwardingUserInterface(std::shared_ptr<ScriptedUserInterface> target) : target_(std::move(target)) {}
  MsgAnswer ShowMessage(const MsgRequest& request) override { return target_->ShowMessage(request); }
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override {
    return target_->ChooseFile(request);
  }
  void SetBusyPointer(bool busy) override { target_->SetBusyPointer(busy); }

 private:
  // Shared with the fixture: each new forwarder reaches the same scripted user, so its queued
  // answers and recorded messages survive when one forwarder replaces another.
  std::shared_ptr<ScriptedUserInterface> target_;
};

// Every hook back to its neutral default: the next start wires a fresh program.
void EmptyHooks() {
  Startup() = StartupHooks{};
  MainCommands() = MainCommandHooks{};
  ShellHook() = ShellHooks{};
  RunHook() = RunHooks{};
  MessenHooks() = EngineHooks{};
  ParamHooks() = ParamsHooks{};
  FileHooks() = DataFileHooks{};
  DisplayHook() = DisplayHooks{};
  AcqHooks() = AcquisitionHooks{};
  CalcHooks() = CalcHooksRecord{};
  StateInputs() = MainStateInputs{};
  CaptionInputs() = CaptionSources{};
}

}  // namespace

void ProgramFixture::SetUp() {
  folder_ = std::make_unique<TempProgramFolder>();
  user_ = std::make_shared<ScriptedUserInterface>();
  clock_ = std::make_shared<TestDemoClock>(1000.0);
  InstallUserInterface(std::make_unique<ForwardingUserInterface>(user_));
  // Without this, Qt would ask the test application to quit when a test closes the last window.
  QApplication::setQuitOnLastWindowClosed(false);
}

void ProgramFixture::TearDown() {
  // A test that already called EndProgram has cleared the flag, so nothing is released twice.
  if (running_) EndProgram();
  // The factory's lambda holds a pointer to this fixture and must not outlive it.
  SetNornDriverFactory({});
  InstallUserInterface(nullptr);
  ResetRepeatGuard();
  folder_.reset();
}

void ProgramFixture::SetProgramIni(const std::string& section, const std::string& key, const std::string& value) {
  WriteIni(programFolder() / "Ignova.ini", section, key, value);
}

StartupOutcome ProgramFixture::StartProgram() {
  // The program-wide state a new process would start with.
  EmptyHooks();
  EngineState() = EngineProgramState{};
  CycleInfo().clear();
  PlaybackCycleCount() = 0;
  Settings() = ProgramSettings{};
  ResetResultStatistics();

  std::shared_ptr<TestDemoClock> clock = clock_;
  const DemoSourceSettings settings = demoSettings_;
  const bool follows = demoFollowsSetUp_;
  // Clock and settings are captured by value, so a change to demoSettings_ or demoFollowsSetUp_
  // takes effect only at the next StartProgram.
  SetNornDriverFactory([this, clock, settings, follows] {
    std::unique_ptr<DemoSource> source = follows ? std::make_unique<app::SetUpDemoSource>(settings, clock)
                                                 : std::make_unique<DemoSource>(settings, clock);
    // Only a borrowed pointer: the source belongs to whoever called the factory, and a later call
    // makes demo() answer with the newer source.
    demo_ = source.get();
    return source;
  });

  app::WireProgram();
  // The settings dialog confirms at once here, so no test waits on a window.
  DisplayHook().graphSettings = PlaceholderGraphSettings;

  // The wired hook is copied before it is replaced. Calling it through Startup() inside the lambda
  // would make the lambda call itself without end.
  auto loadMainWindow = Startup().LoadMainWindow;
  Startup().LoadMainWindow = [this, loadMainWindow] {
    loadMainWindow();
    InstallUserInterface(std::make_unique<ForwardingUserInterface>(user_));
  };
  // The request is only noted, so the test process lives on and the test can count the entries.
  ShellHook().endProcess = [this] { endRequests_.push_back("end"); };
  // Set before Main() so that TearDown also releases a program whose start-up threw or stopped
  // halfway.
  running_ = true;
  return Main();
}

void ProgramFixture::EndProgram() {
  ReleaseMessen();
  QCoreApplication::processEvents();
  app::ReleaseDisplay();
  if (frmAcquilon().AQLinkActive()) frmAcquilon().Unload();
  ReleaseMainWindow();
  InstallUserInterface(std::make_unique<ForwardingUserInterface>(user_));
  // Emptied only after the releases above, which therefore still run with the program's wiring in
  // place.
  EmptyHooks();
  // Windows unloaded during the run are deleted through the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // processEvents by itself does not deliver deferred deletions outside a running event loop,
  // hence the explicit send before it. This pass handles what the deletions posted.
  QCoreApplication::processEvents();
  running_ = false;
}

DemoSource& ProgramFixture::demo() {
  if (demo_ == nullptr) throw std::logic_error("no demo source was created");
  return *demo_;
}

bool ProgramFixture::StartRun(std::optional<int16_t> mode) {
  MainCommands().startScope(mode);
  if (!MessenExists()) return false;
  // Read before StopTimer, which would otherwise make the answer false every time. False thus
  // means either that no engine exists or that the start left the timer off.
  const bool ticking = Messen().TimeControl().TimerEnabled();
  Messen().TimeControl().StopTimer();
  return ticking;
}

// Milliseconds per engine cycle, from the live source's speed once there is one and from the
// settings before that. With 720 degrees per cycle at 1500 rpm: 2 revolutions * 60000 / 1500 = 80
// ms.
double ProgramFixture::CycleMs() const {
  const double revolutions = EngineCycle().DegreesPerCycle / 360.0;
  const double rpm = demo_ != nullptr ? demo_->Speed() : demoSettings_.speedRpm;
  return revolutions * 60000.0 / rpm;
}

bool ProgramFixture::RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  // The condition is tested before the time limit, so one that already holds returns true without
  // running any events.
  while (!done()) {
    if (waited.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void ProgramFixture::Tick() { Messen().TimeControl_OnTime(); }

void ProgramFixture::TickOneCycle() {
  clock_->Advance(CycleMs());
  Tick();
}

void ProgramFixture::TakeCycles(int32_t cycles) {
  const int32_t target = CyclesRecorded() + cycles;
  // The bound keeps a stalled run from looping forever: for 4 cycles at most 12 ticks. The
  // assertion below fails on too few cycles and on too many, but it leaves only this function; the
  // calling test goes on.
  for (int32_t i = 0; i < 2 * cycles + 4 && CyclesRecorded() < target; ++i) TickOneCycle();
  ASSERT_EQ(CyclesRecorded(), target);
}

void ProgramFixture::StopRun() {
  MainCommands().requestStop();
  Tick();
}

int32_t ProgramFixture::AddDiagram(int16_t windowType, const std::vector<std::pair<int16_t, int16_t>>& channels) {
  MainCommands().addLayout(1);
  const int32_t index = static_cast<int32_t>(Layouts().size()) - 1;
  DisplayLayout& r = Layouts().at(static_cast<size_t>(index));
  r.WindowType = windowType;
  std::vector<DisplayChannel> list;
  for (const auto& [channel, kind] : channels) {
    // The first channel the new layout came with serves as template for every entry, keeping the
    // fields not set below. r.Channels is replaced only after the loop, so each copy starts from
    // the same original.
    DisplayChannel c = r.ChannelCount > 0 ? r.Channels[0] : DisplayChannel{};
    c.ChannelNumber = channel;
    c.ResultKind = kind;
    c.Autoscale = true;
    c.AxisVisible = true;
    list.push_back(c);
  }
  r.Channels = BoundedArray<DisplayChannel>::FromValues(std::move(list));
  // Counted from the argument because the list has just been moved from.
  r.ChannelCount = static_cast<int16_t>(channels.size());
  // This type gets an x range over the whole ring: with a ScopeBuffer of 8 it runs from 1 to 8.
  if (windowType == 5) {
    r.XStart = 1;
    r.XEnd = MessParameter().ScopeBuffer;
  }
  // What the dialog's OK does: the units and names brought up to date, the window rebuilt and shown.
  UpdateKanaldaten();
  InitLayouts(index, true, false, false);
  return index;
}

// Exact comparison, and the first match wins. An unknown name throws, so a misspelt one fails the
// test instead of passing a wrong code on.
int16_t ProgramFixture::ResultCode(const std::string& name) {
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  for (int32_t k = names.Lower(); k <= names.Upper(); ++k) {
    if (names[k] == name) return static_cast<int16_t>(k);
  }
  throw std::logic_error("no result kind named " + name);
}

DisplayWindow* ProgramFixture::Window(int32_t index) { return FindLayout(index); }

const GraphPlot& ProgramFixture::Plot(int32_t index, const std::string& name) {
  DisplayWindow* w = FindLayout(index);
  if (w == nullptr || w->Graph() == nullptr) throw std::logic_error("no diagram at " + std::to_string(index));
  const GraphModel& g = *w->Graph();
  const int i = g.FindPlot(name);
  if (i < 0) throw std::logic_error("no plot " + name + " in diagram " + std::to_string(index));
  return g.Plots().at(static_cast<size_t>(i));
}

QCustomPlot* ProgramFixture::PlotWidget(int32_t index) {
  // A missing window and one that is no widget both end as nullptr, since dynamic_cast passes null
  // through.
  auto* window = dynamic_cast<QWidget*>(FindLayout(index));
  return window != nullptr ? window->findChild<QCustomPlot*>(QStringLiteral("CWGraph1")) : nullptr;
}

// Values come in ascending key order, as QCustomPlot stores them, and graphs sharing the name are
// appended one after another. An empty result can mean no widget, no such graph or a graph without
// data.
std::vector<double> ProgramFixture::DrawnValues(int32_t index, const std::string& name, bool keys) {
  FlushDisplayPaint();
  std::vector<double> out;
  QCustomPlot* plot = PlotWidget(index);
  if (plot == nullptr) return out;
  for (int g = 0; g < plot->graphCount(); ++g) {
    QCPGraph* graph = plot->graph(g);
    if (graph->objectName().toStdString() != name) continue;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
      out.push_back(keys ? it->key : it->value);
    }
  }
  return out;
}

std::vector<double> ProgramFixture::CurveRow(int32_t cycle, int32_t row) {
  const CycleRecord& r = Cycles().at(static_cast<size_t>(cycle));
  std::vector<double> out;
  // Count(1) is the extent of the second index, the length of one row. The cycle is range-checked
  // by at() above; the row is passed on as given.
  for (int32_t j = 0; j < r.Curves.Count(1); ++j) out.push_back(r.Curves(row, j));
  return out;
}

}  // namespace ignova::test
