// The deferred job queue CallStack: a window asks for work that must not start inside the engine's tick
// (a modal dialog opened while the engine lets window messages run in the middle of its cycle work); the
// engine's next tick, instead of doing its own work, arms the queue's one-shot 2 ms timer, and the oldest
// request then runs from the message loop after that tick has returned.
//
// The display windows queue "Display property call SCOPE" / "Display property call TABLE" with their
// layout index as the source while the engine's JobsBusy is set; the engine's tick calls DoStackJobs
// when StackCount is 1 or more; StartScope calls Clear.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace ignova {

class frmControls;

// One queued request.
struct ClsStackInfo {
  std::string StackCall;  // the job kind
  std::string Source;     // who asked: the requesting window's layout index as decimal text
};

// The job kinds that do something; any other text does nothing.
inline constexpr const char* kDisplayPropertyScope = "Display property call SCOPE";
inline constexpr const char* kDisplayPropertyTable = "Display property call TABLE";

class clsCallStack {
 public:
  using Record = std::shared_ptr<ignova::ClsStackInfo>;

  // An empty queue, the trimming threshold 10, the timer host at 2 ms and switched off.
  clsCallStack();
  ~clsCallStack();
  clsCallStack(const clsCallStack&) = delete;
  clsCallStack& operator=(const clsCallStack&) = delete;

  // The record handled last: the one just appended or the one just taken for running.
  Record ClsStackInfo() const { return lastHandled_; }
  void SetClsStackInfo(Record record) { lastHandled_ = std::move(record); }
  int16_t StackCount() const { return static_cast<int16_t>(callstack_.size()); }
  // The queued records, oldest first.
  std::deque<Record>& Callstack() { return callstack_; }
  int16_t CallStackSize() const { return callStackSize_; }
  void SetCallStackSize(int16_t size) { callStackSize_ = size; }

  // Removes every queued record, oldest first.
  void Clear();
  // Appends one request. The oldest records are trimmed first while more than CallStackSize are queued,
  // so after an append the queue holds at most CallStackSize + 1 records.
  void AddToList(const std::string& stackCall, const std::string& source);
  // Arms the one-shot timer; calling it again while armed runs the job still once.
  void DoStackJobs();

  // The queue's own timer host, used by nothing else.
  frmControls& TimeControl() { return *timeControl_; }

 private:
  void TimeControl_OnTime();
  void ExecuteFirstJob();

  std::deque<Record> callstack_;
  int16_t callStackSize_ = 10;
  Record lastHandled_;
  std::unique_ptr<frmControls> timeControl_;
};

// The program-wide queue, created on first use and kept until the process ends.
clsCallStack& CallStack();

// The layout index a job's source names: its leading number (none gives 0), rounded half to even;
// nothing when it does not fit a 16-bit integer.
std::optional<int16_t> JobLayoutIndex(const std::string& source);

}  // namespace ignova
