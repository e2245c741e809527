#include "engine/messen.h"

#include "calc/mean_effective_pressure.h"
#include "calc/result_sentinel.h"
#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/recalculate.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"
#include "params/cycle_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "platform/norn/norn_factory.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shell/timer_host.h"

namespace ignova {
namespace {

constexpr char kInitSource[] = "ClsMessen Class_Initialize";
constexpr int32_t kCannotCreateComponent = 429;

std::shared_ptr<ClsMessen>& Holder() {
  static std::shared_ptr<ClsMessen> engine;
  return engine;
}

}  // namespace

ClsMessen::ClsMessen() {
  if (!MessenHooks().errorTrapping()) {
    Initialise();
    return;
  }
  for (;;) {
    try {
      Initialise();
      return;
    } catch (const std::exception& e) {
      if (ErrorNumber(e) == kCannotCreateComponent) {
        Startup().HideSplash();
        MsgBox(GetText(5009), MsgButtons::Ok, MsgIcon::Information);
      }
      if (HandleError(kInitSource, e) != MsgRetry) return;
    }
  }
}

void ClsMessen::Initialise() {
  RemoteStarted = false;
  JobsBusy = false;
  TimeControl().SetIntervall(kTickMilliseconds);
}

frmControls& ClsMessen::TimeControl() {
  if (timeControl_ == nullptr) {
    timeControl_ = new frmControls();
    QObject::connect(timeControl_, &frmControls::OnTime, timeControl_, [this] { TimeControl_OnTime(); });
  }
  return *timeControl_;
}

ClsMessen::~ClsMessen() {
  if (timeControl_ != nullptr) {
    timeControl_->StopTimer();
    QObject::disconnect(timeControl_, nullptr, nullptr, nullptr);
    // The engine may end inside its own tick, that is inside the timer host's signal: let the event loop
    // delete the host once that signal has returned.
    timeControl_->deleteLater();
    timeControl_ = nullptr;
  }
}

NornDriver& ClsMessen::Driver() {
  if (!driver_) driver_ = CreateNornDriver();
  return *driver_;
}

NornSignalFilter& ClsMessen::SignalFilter() {
  if (!signalFilter_) signalFilter_ = CreateNornSignalFilter();
  return *signalFilter_;
}

void ClsMessen::SetSamplehub(std::shared_ptr<SamplehubData> server) {
  EngineState().SamplehubServer = std::move(server);
}

std::shared_ptr<SamplehubData> ClsMessen::Samplehub() const { return EngineState().SamplehubServer; }

void ClsMessen::SetScopeOn(bool on) { EngineState().ScopeOnFlag = on; }

bool ClsMessen::ScopeOn() const { return EngineState().ScopeOnFlag; }

void ClsMessen::StartScope(const Variant& mode) {
  // While the TDC dialog is open it alone starts runs: the host, an automation client or a tick during
  // the dialog's waits must not start another run under it.
  if (EngineState().TdcDialogOpen || EngineState().TdcRunActive) return;
  MessenHooks().startScope(*this, mode);
}

void ClsMessen::StartScope(const Variant& mode, const Variant& tdcChannel, const Variant& tdcLossAngle,
                           int32_t& tdcCycles) {
  if (EngineState().TdcRunActive) return;
  StartScopeRun(*this, mode, tdcChannel, tdcLossAngle, &tdcCycles);
}

void ClsMessen::StopScope(int16_t mode) { MessenHooks().stopScope(*this, mode); }

void ClsMessen::ReCalculate(int16_t mode, int32_t count) { ignova::ReCalculate(mode, count); }

void ClsMessen::RePlotData(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType,
                           bool quiet) {
  RunHook().rePlotData(cycle, mode, layoutName, windowType, quiet);
}

bool ClsMessen::CheckParameter() { return ignova::CheckParameter(); }

float ClsMessen::GetMinDrehzahl(int16_t pulsesPerSample) { return ignova::GetMinDrehzahl(pulsesPerSample); }

float ClsMessen::GetMaxDrehzahl(int16_t pulsesPerSample) { return ignova::GetMaxDrehzahl(pulsesPerSample); }

int32_t ClsMessen::GetMaxFrequenz() { return ignova::GetMaxFrequenz(); }

void ClsMessen::DoJobs() { MessenHooks().doJobs(*this); }

void ClsMessen::ChangeToStream() { MessenHooks().changeToStream(*this); }

void ClsMessen::ReDimStructures(bool preserve) { ignova::ReDimStructures(preserve); }

void ClsMessen::InitStructures(bool allCurves) {
  ignova::InitStructures(allCurves);
  // A new configuration: the kernel's positions are worked out again on the next cycle.
  workspace_.plans.Clear();
}

void ClsMessen::PosVolBerechnung() { ignova::PosVolBerechnung(); }

float ClsMessen::Volumen(double angle, int cylinder) { return ignova::Volumen(angle, cylinder); }

float ClsMessen::Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first,
                             int32_t last, int32_t cylinder) {
  return ignova::Mitteldruck(pressure, volume, first, last, cylinder);
}

KernelResult ClsMessen::Phasenversatz(const Array2D& block, const Array2D& previous, int16_t sampleStep, float speed,
                                      int32_t cycleIndex) {
  const KernelSettings settings = KernelSettings::FromProgram();
  if (cycleIndex < 0 || static_cast<size_t>(cycleIndex) >= Cycles().size() ||
      static_cast<size_t>(cycleIndex) >= CycleSummaries().size()) {
    if (!settings.errorTrapping) ThrowSubscriptOutOfRange();
    return KernelResult{};
  }
  KernelRecords records = KernelRecords::ProgramWide();
  const KernelCycle cycle{block, previous, sampleStep, speed, Cycles()[static_cast<size_t>(cycleIndex)],
                          CycleSummaries()[static_cast<size_t>(cycleIndex)]};
  return ignova::Phasenversatz(cycle, records, settings, EngineState().MeasureDataOK, run_.Kernel, workspace_);
}

void ClsMessen::ResetRunWarnings() {
  run_.MaxRiseWarned = false;
  run_.Kernel = KernelRunState{};
}

void ClsMessen::TimeControl_OnTime() {
  if (inTick_) return;
  // A tick that arrives inside an operation on the cycle buffer (its progress window, its waits) waits
  // for the next one: neither a queued job nor the acquisition runs under that operation.
  if (!BufferOperationInTheWay().empty()) return;
  // Keeps this engine alive to the end of the tick even when the program's close releases it meanwhile.
  const std::shared_ptr<ClsMessen> keep = weak_from_this().lock();
  inTick_ = true;
  struct TickEnd {
    bool& flag;
    ~TickEnd() { flag = false; }
  } tickEnd{inTick_};

  EngineHooks& hooks = MessenHooks();
  if (hooks.callStackCount() >= 1) {
    hooks.doStackJobs();
    return;
  }
  ClsMessen& engine = Messen();
  engine.JobsBusy = true;
  try {
    engine.DoJobs();
  } catch (const std::exception& e) {
    // DoJobs handles its own failures; one that still escapes must not reach the event loop.
    HandleError("ClsMessen TimeControl_OnTime", e);
  }
  engine.JobsBusy = false;
}

ClsMessen& Messen() {
  std::shared_ptr<ClsMessen>& engine = Holder();
  if (!engine) engine = std::make_shared<ClsMessen>();
  return *engine;
}

bool MessenExists() { return Holder() != nullptr; }

void ReleaseMessen() {
  std::shared_ptr<ClsMessen> engine = std::move(Holder());
  Holder().reset();
  if (engine) engine->TimeControl().StopTimer();
}

}  // namespace ignova
