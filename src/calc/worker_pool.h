// The worker threads of the per-cycle calculations: a small fixed pool, owned by this library, that
// runs the independent per-cylinder work of one stage side by side.
//
// The pool only computes: a task writes nothing but its own cylinder's values, rows and scratch, never
// program state shared by several cylinders, and never talks to the user. RunSideBySide returns only
// when every task has finished, so whatever reads the results afterwards (statistics, everything across
// cylinders, the windows) runs on the calling thread as before. The results are the same for any
// number of workers: each task does exactly what the calling thread would do for that cylinder.
//
// Where the workers do not pay (batches of a kind, or calculations of a kind, that finish no sooner than
// on the calling thread alone), they run on the calling thread, and now and then try the workers again.
// While other programs keep every core but the calling thread's busy, everything runs on the calling
// thread: a worker would have to wait for a core and take the calling thread's when it got one. The
// results are the same either way.
//
// The number of threads is the cores this process may run on (at most kMostCalculationThreads), or what
// the environment variable IGNOVA_CALC_THREADS gives; 0 or 1 there, or a single usable core, keeps all
// work on the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace ignova {

inline constexpr int kMostCalculationThreads = 8;

// The number of threads the pool starts with: IGNOVA_CALC_THREADS where it holds a number, else the
// cores the calling thread may run on; clamped to 1 .. kMostCalculationThreads.
int DefaultCalculationThreads();

// Threads that run the tasks of one RunSideBySide call, the calling thread included (1: the calling
// thread alone).
int CalculationThreads();

// Sets that number (clamped to 1 .. kMostCalculationThreads); the workers are made again for it. Not
// while a RunSideBySide call runs.
void SetCalculationThreads(int threads);

// For tests: what tells the number of threads runnable on the machine now (see machine_load.h); an
// empty function puts back the reading of /proc/loadavg. The next batch or calculation looks at once.
void SetRunnableThreadsProbe(std::function<std::optional<int>()> probe);

// Runs task(0) .. task(count - 1), spread over the calculation threads, and returns when all have
// finished. A task must not throw (a task that can fail catches its failure and keeps it for the caller).
// Called from one thread at a time; a call from inside a task runs its tasks on that thread.
void RunSideBySide(size_t count, const std::function<void(size_t)>& task);

// One calculation made of several batches, as one cycle's calculations. Whether the workers pay for it
// is measured by the wall time of the whole calculation: a batch's own time leaves out what the code
// after it pays to read what other cores wrote. While it lives, its batches run on the calling thread
// alone when calculations of its kind run faster so; otherwise each batch goes the way of its batch
// kind. `kind` tells apart calculations whose times differ (the engine's size, the stages on). Made on
// the thread that calls RunSideBySide, not while the number of threads changes; one made inside
// another is part of the outer one.
class SideBySideCalculation {
 public:
  explicit SideBySideCalculation(uint64_t kind);
  ~SideBySideCalculation();
  SideBySideCalculation(const SideBySideCalculation&) = delete;
  SideBySideCalculation& operator=(const SideBySideCalculation&) = delete;

  // Whether its batches may go to the workers (false: they run on the calling thread alone).
  bool WithWorkers() const;

  // The calculation ran whole, and its time counts; one that ended early is not timed.
  void Completed();

 private:
  bool outermost_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace ignova
