#include "calc/worker_pool.h"

#include "calc/machine_load.h"
#include "calc/way_chooser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ignova {

namespace {

thread_local bool insideTask = false;

using Clock = std::chrono::steady_clock;

// How long a worker stays awake after its last task, watching for the next batch, before it sleeps.
// A worker woken from sleep arrives tens of microseconds late on a virtual machine, after the calling
// thread has done most of a batch alone; the batches of one calculation, and of cycles that follow
// each other closely, come sooner than this and find the workers awake. At a live pace of 25 cycles a
// second the watching after each cycle costs every worker 0.3 ms of 40 (0.75 % of a core each, 5 % of
// one core for seven workers).
constexpr auto kAwakeAfterTask = std::chrono::microseconds(300);
// How long the calling thread watches for its batch's last tasks before it sleeps.
constexpr auto kCallerAwake = std::chrono::milliseconds(2);

// Lets the processor's other hyper-thread run while this one waits for a value to change.
inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// The batch on offer in one atomic word: its serial number, its number of tasks and the next task to
// take. A thread takes a task by raising the index of the word it read, so a thread that read the word
// of a batch that has ended (it was late, or was not scheduled for a while) finds the word changed and
// takes nothing from the next batch by mistake.
constexpr unsigned kIndexBits = 20;
constexpr unsigned kCountBits = 20;
constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
constexpr uint64_t kCountMask = (uint64_t{1} << kCountBits) - 1;
constexpr size_t kMostTasksInABatch = kCountMask;

constexpr size_t IndexOf(uint64_t word) { return static_cast<size_t>(word & kIndexMask); }
constexpr size_t CountOf(uint64_t word) { return static_cast<size_t>((word >> kIndexBits) & kCountMask); }
constexpr bool Open(uint64_t word) { return IndexOf(word) < CountOf(word); }

class Pool {
 public:
  explicit Pool(int threads) {
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { Work(); });
  }
  ~Pool() {
    stopping_.store(true);
    {
      std::lock_guard<std::mutex> lock(mutex_);
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The workers not asleep (watching for a batch, or at a task): they count among the machine's
  // runnable threads as this program's own.
  int AwakeWorkers() const { return static_cast<int>(workers_.size()) - sleepers_.load(); }

  // Runs the batch; false when workers had to be woken for it (its time says nothing of awake workers).
  bool Run(size_t count, const std::function<void(size_t)>& task) {
    task_ = &task;
    finished_.store(0, std::memory_order_relaxed);
    serial_ = serial_ + 1;
    // Published after the task and the cleared count; a worker that takes a task sees both.
    next_.store((serial_ << (kIndexBits + kCountBits)) | (uint64_t{count} << kIndexBits));
    // Workers are woken only when too few are awake for the tasks besides the caller's first.
    const size_t awake = workers_.size() - static_cast<size_t>(sleepers_.load());
    const bool wake = awake < std::min(count - 1, workers_.size());
    if (wake) {
      {
        // Orders this with a worker between its look at the word and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
      }
      // One worker; it wakes the next while tasks are left (a wake costs its caller microseconds).
      wake_.notify_one();
    }
    insideTask = true;
    TakeTasks();
    insideTask = false;
    WaitUntilFinished(count);
    return !wake;
  }

 private:
  // Takes tasks of the batch on offer until none is left.
  void TakeTasks() {
    uint64_t word = next_.load(std::memory_order_acquire);
    while (Open(word)) {
      if (!next_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        continue;
      }
      // The task is not finished, so the calling thread still waits for this batch and task_ is its.
      (*task_)(IndexOf(word));
      if (finished_.fetch_add(1) + 1 == CountOf(word) && callerSleeping_.load()) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        done_.notify_one();
      }
      word = next_.load(std::memory_order_acquire);
    }
  }

  void WaitUntilFinished(size_t count) {
    // The tasks left run on workers and take microseconds: the caller stays on its processor for them,
    // since on a loaded machine a thread that sleeps waits long for its turn to run again.
    const auto until = Clock::now() + kCallerAwake;
    for (unsigned spins = 1; finished_.load() != count; ++spins) {
      Pause();
      if (spins % 64 == 0 && Clock::now() >= until) break;
    }
    if (finished_.load() == count) return;
    callerSleeping_.store(true);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return finished_.load() == count; });
    }
    callerSleeping_.store(false);
  }

  // True when a batch is on offer within kAwakeAfterTask.
  bool WatchForBatch() {
    const auto until = Clock::now() + kAwakeAfterTask;
    for (unsigned spins = 1;; ++spins) {
      if (stopping_.load(std::memory_order_relaxed)) return false;
      if (Open(next_.load(std::memory_order_relaxed))) return true;
      Pause();
      if (spins % 64 == 0 && Clock::now() >= until) return false;
      // Now and then gives way to another thread that wants this processor (on a loaded machine); not
      // at every turn, as a system call takes microseconds on a virtual machine.
      if (spins % 1024 == 0) std::this_thread::yield();
    }
  }

  void Work() {
    insideTask = true;  // a call from inside a task runs on this thread
    while (!stopping_.load()) {
      TakeTasks();
      if (WatchForBatch()) continue;
      sleepers_.fetch_add(1);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_.load() || Open(next_.load()); });
      }
      if (sleepers_.fetch_sub(1) > 1 && Open(next_.load())) wake_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(size_t)>* task_ = nullptr;
  uint64_t serial_ = 0;  // of the calling thread only
  std::atomic<uint64_t> next_{0};
  std::atomic<size_t> finished_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> callerSleeping_{false};
  std::atomic<bool> stopping_{false};
};

// Whether the workers pay is measured batch kind by batch kind (the place that asks for the batch and
// its number of tasks), and calculation kind by calculation kind for the batches of a
// SideBySideCalculation. A batch that had to wake the workers says little of awake workers, and is not
// timed unless its kind always comes after a pause that long (the first batch of each cycle at a live
// pace). A calculation is timed whole, its wakes included: where its batches leave too little work for
// the workers to stay awake between them, waking them is part of what that way costs.
constexpr int kMostWokenInARow = 4;

struct BatchKind {
  const std::type_info* task = nullptr;
  size_t count = 0;
  WayChooser way;
  int woken = 0;  // runs with workers in a row that had to wake them
};

struct CalculationKind {
  uint64_t kind = 0;
  WayChooser way;
};

// The calculation whose batches run now.
struct CurrentCalculation {
  size_t index = 0;  // in PoolHolder::calculations
  bool withWorkers = false;
  bool timed = true;  // false: kept on the calling thread by a busy machine, not by its kind's choice
};

// How often the machine's load is looked at again. At a live pace that is once a cycle; in a
// recalculation once in some hundred cycles (a look takes microseconds).
constexpr auto kLoadLookEvery = std::chrono::milliseconds(20);

struct MachineLoad {
  std::function<std::optional<int>()> runnable = RunnableThreadsNow;
  int cores = UsableCores();
  Clock::time_point looked{};
  bool noCoreFree = false;
};

struct PoolHolder {
  int threads = DefaultCalculationThreads();
  std::unique_ptr<Pool> pool;  // made at the first call with more than one thread
  std::vector<BatchKind> kinds;
  std::vector<CalculationKind> calculations;
  std::optional<CurrentCalculation> current;
  MachineLoad load;
};

PoolHolder& Holder() {
  static PoolHolder holder;
  return holder;
}

BatchKind& KindOf(PoolHolder& h, size_t count, const std::function<void(size_t)>& task) {
  const std::type_info* type = &task.target_type();
  for (BatchKind& k : h.kinds) {
    if (k.count == count && (k.task == type || *k.task == *type)) return k;
  }
  h.kinds.push_back(BatchKind{type, count, {}, 0});
  return h.kinds.back();
}

size_t IndexOfCalculation(PoolHolder& h, uint64_t kind) {
  for (size_t i = 0; i < h.calculations.size(); ++i) {
    if (h.calculations[i].kind == kind) return i;
  }
  h.calculations.push_back(CalculationKind{kind, {}});
  return h.calculations.size() - 1;
}

// Whether other programs keep every core but the calling thread's busy. Then everything runs on the
// calling thread, and is not timed: the choices made for an idle machine wait for it to be idle again.
bool NoCoreFree(PoolHolder& h) {
  MachineLoad& load = h.load;
  const auto now = Clock::now();
  if (now - load.looked < kLoadLookEvery && load.looked != Clock::time_point{}) return load.noCoreFree;
  load.looked = now;
  const std::optional<int> runnable = load.runnable();
  const int ours = 1 + (h.pool ? h.pool->AwakeWorkers() : 0);
  load.noCoreFree = runnable && NoCoreFreeForWorkers(*runnable, ours, load.cores);
  return load.noCoreFree;
}

// Runs the batch the given way; false when workers had to be woken for it.
bool RunWay(PoolHolder& h, bool withWorkers, size_t count, const std::function<void(size_t)>& task) {
  if (!withWorkers) {
    insideTask = true;
    for (size_t i = 0; i < count; ++i) task(i);
    insideTask = false;
    return true;
  }
  if (!h.pool) h.pool = std::make_unique<Pool>(h.threads);
  return h.pool->Run(count, task);
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

// The cores this process may run on, not all the machine's: a process confined to some cores
// (taskset, a cpuset) would otherwise make workers that only take turns on them.
int DefaultCalculationThreads() {
  if (const char* text = std::getenv("IGNOVA_CALC_THREADS"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0') return static_cast<int>(std::clamp<long>(n, 1, kMostCalculationThreads));
  }
  return std::clamp(UsableCores(), 1, kMostCalculationThreads);
}

int CalculationThreads() { return Holder().threads; }

void SetCalculationThreads(int threads) {
  PoolHolder& h = Holder();
  const int n = std::clamp(threads, 1, kMostCalculationThreads);
  if (n == h.threads) return;
  h.pool.reset();
  h.threads = n;
  h.kinds.clear();
  h.calculations.clear();
  h.current.reset();
}

void SetRunnableThreadsProbe(std::function<std::optional<int>()> probe) {
  MachineLoad& load = Holder().load;
  load.runnable = probe ? std::move(probe) : std::function<std::optional<int>()>(RunnableThreadsNow);
  load.looked = {};
}

void RunSideBySide(size_t count, const std::function<void(size_t)>& task) {
  PoolHolder& h = Holder();
  if (count <= 1 || h.threads <= 1 || insideTask || count > kMostTasksInABatch) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  if ((h.current && !h.current->withWorkers) || (!h.current && NoCoreFree(h))) {
    RunWay(h, false, count, task);
    return;
  }
  BatchKind& kind = KindOf(h, count, task);
  const bool withWorkers = kind.way.NextWithWorkers();
  const auto start = Clock::now();
  if (RunWay(h, withWorkers, count, task) || ++kind.woken >= kMostWokenInARow) {
    kind.woken = 0;
    kind.way.Note(withWorkers, SecondsSince(start));
  }
}

SideBySideCalculation::SideBySideCalculation(uint64_t kind) {
  PoolHolder& h = Holder();
  if (h.threads <= 1 || insideTask || h.current) return;
  const size_t index = IndexOfCalculation(h, kind);
  if (NoCoreFree(h)) {
    h.current = CurrentCalculation{index, false, false};
  } else {
    h.current = CurrentCalculation{index, h.calculations[index].way.NextWithWorkers(), true};
  }
  outermost_ = true;
  start_ = Clock::now();
}

SideBySideCalculation::~SideBySideCalculation() {
  if (outermost_) Holder().current.reset();
}

bool SideBySideCalculation::WithWorkers() const {
  const PoolHolder& h = Holder();
  return h.current && h.current->withWorkers;
}

void SideBySideCalculation::Completed() {
  PoolHolder& h = Holder();
  if (!outermost_ || !h.current) return;
  if (h.current->timed) h.calculations[h.current->index].way.Note(h.current->withWorkers, SecondsSince(start_));
  h.current.reset();
  outermost_ = false;
}

}  // namespace ignova
