#include "shell/call_stack.h"

#include "shell/errors.h"
#include "shell/shell_hooks.h"
#include "shell/timer_host.h"
#include "shell/utilities.h"

#include <cmath>
#include <limits>

namespace ignova {
namespace {

constexpr int32_t kTimerMilliseconds = 2;
constexpr int16_t kDiagramKind = 1;
constexpr int16_t kTableKind = 2;

}  // namespace

clsCallStack::clsCallStack() : timeControl_(std::make_unique<frmControls>()) {
  timeControl_->SetIntervall(kTimerMilliseconds);
  timeControl_->StopTimer();
  QObject::connect(timeControl_.get(), &frmControls::OnTime, timeControl_.get(), [this] {
    // The timer event is the boundary of the queue: nothing thrown may reach the event loop.
    try {
      TimeControl_OnTime();
    } catch (const std::exception& e) {
      HandleError("clsCallStack TimeControl_OnTime", e);
    }
  });
}

clsCallStack::~clsCallStack() = default;

void clsCallStack::Clear() {
  const size_t n = callstack_.size();
  for (size_t i = 0; i < n; ++i) callstack_.pop_front();
}

void clsCallStack::AddToList(const std::string& stackCall, const std::string& source) {
  while (StackCount() > callStackSize_ && !callstack_.empty()) callstack_.pop_front();
  auto record = std::make_shared<ignova::ClsStackInfo>();
  record->Source = source;
  record->StackCall = stackCall;
  lastHandled_ = record;
  callstack_.push_back(std::move(record));
}

void clsCallStack::DoStackJobs() { timeControl_->StartTimer(); }

void clsCallStack::TimeControl_OnTime() {
  // Off before the job runs: the dialog it opens is modal, and the timer must fire once per request.
  timeControl_->StopTimer();
  ExecuteFirstJob();
}

void clsCallStack::ExecuteFirstJob() {
  if (callstack_.empty()) return;
  lastHandled_ = callstack_.front();
  const std::string stackCall = lastHandled_->StackCall;
  const std::string source = lastHandled_->Source;
  // Emptied before the dialog opens, so that neither an engine tick nor a second timer event can start
  // the same job again while it is open; the other requests are dropped.
  Clear();
  int16_t kind = 0;
  if (stackCall == kDisplayPropertyScope) kind = kDiagramKind;
  if (stackCall == kDisplayPropertyTable) kind = kTableKind;
  if (kind == 0) return;
  const std::optional<int16_t> layout = JobLayoutIndex(source);
  if (!layout) return;
  ShellHook().showGraphSettings(*layout, kind);
}

clsCallStack& CallStack() {
  // Never destroyed: it lives until the process ends, after the application object is gone.
  static clsCallStack* queue = new clsCallStack();
  return *queue;
}

std::optional<int16_t> JobLayoutIndex(const std::string& source) {
  const double value = LeadingValue(source);
  if (!std::isfinite(value)) return std::nullopt;
  if (value < std::numeric_limits<int16_t>::min() - 0.5 || value > std::numeric_limits<int16_t>::max() + 0.5) {
    return std::nullopt;
  }
  const int64_t rounded = RoundHalfEven(value);
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(rounded);
}

}  // namespace ignova
