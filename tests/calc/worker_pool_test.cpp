#include "calc/worker_pool.h"

#include "calc/machine_load.h"
#include "calc/way_chooser.h"

#include "support/calculation_threads_kept.h"
#include "support/environment_variable_set.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace ignova {
namespace {

class WorkerPoolTest : public ::testing::Test {
 protected:
  test::CalculationThreadsKept threads_;
};

// Every task runs exactly once, whatever the number of threads and tasks, and all have finished when
// the call returns.
TEST_F(WorkerPoolTest, EveryTaskRunsOnceBeforeTheCallReturns) {
  for (const int threads : {1, 2, 3, kMostCalculationThreads}) {
    SetCalculationThreads(threads);
    EXPECT_EQ(CalculationThreads(), threads);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{64}}) {
      for (int repeat = 0; repeat < 20; ++repeat) {
        std::vector<std::atomic<int>> runs(count);
        RunSideBySide(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i) {
          ASSERT_EQ(runs[i].load(), 1) << threads << " threads, " << count << " tasks, task " << i;
        }
      }
    }
  }
}

// One thread, and a call from inside a task, keep the tasks on the calling thread.
TEST_F(WorkerPoolTest, OneThreadAndNestedCallsRunOnTheCallingThread) {
  SetCalculationThreads(1);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> where(5);
  RunSideBySide(where.size(), [&](size_t i) { where[i] = std::this_thread::get_id(); });
  for (const std::thread::id& id : where) EXPECT_EQ(id, caller);

  SetCalculationThreads(4);
  std::vector<std::atomic<int>> inner(4 * 3);
  RunSideBySide(4, [&](size_t i) {
    const std::thread::id outer = std::this_thread::get_id();
    RunSideBySide(3, [&](size_t k) {
      EXPECT_EQ(std::this_thread::get_id(), outer);
      inner[i * 3 + k].fetch_add(1);
    });
  });
  for (const std::atomic<int>& n : inner) EXPECT_EQ(n.load(), 1);
}

// Workers that have gone to sleep after a long pause are woken for the next batch, which completes;
// the number of threads can change between batches while the workers watch for the next one or sleep.
TEST_F(WorkerPoolTest, BatchesAfterPausesAndThreadChangesComplete) {
  struct Step {
    int threads;
    std::chrono::microseconds pauseBefore;
  };
  const Step steps[] = {
      {kMostCalculationThreads, std::chrono::microseconds(0)},
      {kMostCalculationThreads, std::chrono::microseconds(20'000)},  // the workers are asleep
      {3, std::chrono::microseconds(0)},                              // changed while they watch
      {3, std::chrono::microseconds(20'000)},
      {2, std::chrono::microseconds(20'000)},                         // changed while they sleep
      {kMostCalculationThreads, std::chrono::microseconds(50)},
  };
  for (const Step& step : steps) {
    SetCalculationThreads(step.threads);
    std::this_thread::sleep_for(step.pauseBefore);
    for (int batch = 0; batch < 10; ++batch) {
      SCOPED_TRACE(testing::Message() << step.threads << " threads, batch " << batch);
      std::vector<std::atomic<int>> runs(kMostCalculationThreads * 2);
      RunSideBySide(runs.size(), [&](size_t i) { runs[i].fetch_add(1); });
      for (const std::atomic<int>& n : runs) ASSERT_EQ(n.load(), 1);
      if (batch == 4) std::this_thread::sleep_for(step.pauseBefore);
    }
  }
}

// With more than one thread the tasks of the first batches of a kind go to the workers too (where a
// batch runs must not matter, so the equality tests of the parallel paths have to reach the workers).
TEST_F(WorkerPoolTest, TheFirstBatchesReachTheWorkers) {
  SetCalculationThreads(4);
  std::set<std::thread::id> where;
  for (int batch = 0; batch < 3 && where.size() < 2; ++batch) {
    std::vector<std::thread::id> ids(64);
    RunSideBySide(ids.size(), [&](size_t i) {
      ids[i] = std::this_thread::get_id();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    where.insert(ids.begin(), ids.end());
  }
  EXPECT_GE(where.size(), 2U);
}

// Whether a calculation's batches may go to the workers goes by the time of the whole calculation, what
// the calling thread does after its batches included; when they may not, every batch stays on the
// calling thread.
TEST_F(WorkerPoolTest, ACalculationRunsTheWayItsWholeTimeIsShortest) {
  SetCalculationThreads(4);
  struct Case {
    uint64_t kind;
    std::chrono::milliseconds afterWithWorkers;
    std::chrono::milliseconds afterAlone;
    bool withWorkersAtTheEnd;
  };
  for (const Case& c : {Case{1, std::chrono::milliseconds(20), std::chrono::milliseconds(4), false},
                        Case{2, std::chrono::milliseconds(4), std::chrono::milliseconds(20), true}}) {
    SCOPED_TRACE(testing::Message() << "calculation kind " << c.kind);
    std::vector<bool> ways;
    for (int run = 0; run < 24; ++run) {
      SideBySideCalculation calculation(c.kind);
      const std::thread::id caller = std::this_thread::get_id();
      for (int batch = 0; batch < 2; ++batch) {
        std::vector<std::thread::id> where(4);
        RunSideBySide(where.size(), [&](size_t i) { where[i] = std::this_thread::get_id(); });
        if (!calculation.WithWorkers()) {
          for (const std::thread::id& id : where) ASSERT_EQ(id, caller) << "run " << run;
        }
      }
      std::this_thread::sleep_for(calculation.WithWorkers() ? c.afterWithWorkers : c.afterAlone);
      ways.push_back(calculation.WithWorkers());
      calculation.Completed();
    }
    EXPECT_TRUE(ways.front()) << "the first calculations go to the workers";
    for (size_t run = 20; run < ways.size(); ++run) EXPECT_EQ(ways[run], c.withWorkersAtTheEnd) << "run " << run;
  }
}

// A calculation made inside another, or with one thread, runs its batches like any other call.
TEST_F(WorkerPoolTest, NestedCalculationsAndOneThreadRunEveryTask) {
  for (const int threads : {1, 4}) {
    SetCalculationThreads(threads);
    for (int repeat = 0; repeat < 10; ++repeat) {
      std::vector<std::atomic<int>> runs(16);
      {
        SideBySideCalculation outer(7);
        RunSideBySide(8, [&](size_t i) { runs[i].fetch_add(1); });
        SideBySideCalculation inner(8);
        RunSideBySide(8, [&](size_t i) { runs[8 + i].fetch_add(1); });
        inner.Completed();
        if (repeat % 2 == 0) outer.Completed();  // one that ends early is not timed
      }
      for (const std::atomic<int>& n : runs) ASSERT_EQ(n.load(), 1) << threads << " threads";
    }
  }
}

// While other programs keep every core busy, calculations and batches stay on the calling thread; once
// the machine is idle again, the first calculations of a kind go to the workers, as on a machine that
// was never busy. A machine whose load cannot be read counts as idle.
TEST_F(WorkerPoolTest, OnABusyMachineEverythingStaysOnTheCallingThread) {
  SetCalculationThreads(4);
  const std::thread::id caller = std::this_thread::get_id();
  SetRunnableThreadsProbe([] { return std::optional<int>(1000); });
  for (int run = 0; run < 2 * WayChooser::kCounted + 2; ++run) {
    SideBySideCalculation calculation(3);
    EXPECT_FALSE(calculation.WithWorkers()) << "run " << run;
    std::vector<std::thread::id> where(8);
    RunSideBySide(where.size(), [&](size_t i) { where[i] = std::this_thread::get_id(); });
    calculation.Completed();
    RunSideBySide(where.size(), [&](size_t i) { where[i] = std::this_thread::get_id(); });
    for (const std::thread::id& id : where) ASSERT_EQ(id, caller) << "run " << run;
  }
  for (const auto& idle : std::vector<std::function<std::optional<int>()>>{
           [] { return std::optional<int>(0); }, [] { return std::optional<int>(); }}) {
    SetRunnableThreadsProbe(idle);
    SideBySideCalculation calculation(3);
    EXPECT_TRUE(calculation.WithWorkers());
  }
}

// Runs `check` with the calling thread confined to the first `cores` cores it may run on and
// IGNOVA_CALC_THREADS set to `setting` (nullptr: unset); both are put back afterwards.
void WithCoresAndSetting(int cores, const char* setting, const std::function<void()>& check) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t confined;
  CPU_ZERO(&confined);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &confined);
      ++taken;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof confined, &confined), 0);
  {
    const test::EnvironmentVariableSet threads("IGNOVA_CALC_THREADS", setting);
    check();
  }
  sched_setaffinity(0, sizeof before, &before);
}

// Without a setting the pool has as many threads as the cores the process may use, not the machine's.
TEST_F(WorkerPoolTest, TheDefaultNumberOfThreadsFollowsTheUsableCores) {
  const int usable = UsableCores();
  struct Case {
    int cores;
    const char* setting;
    int threads;
  };
  for (const Case& c : {Case{1, nullptr, 1}, Case{2, nullptr, std::min(usable, 2)}, Case{1, "3", 3},
                        Case{1, "0", 1}, Case{1, "99", kMostCalculationThreads}, Case{1, "two", 1},
                        Case{1, "", 1}, Case{usable, nullptr, std::min(usable, kMostCalculationThreads)}}) {
    WithCoresAndSetting(c.cores, c.setting, [&] {
      EXPECT_EQ(DefaultCalculationThreads(), c.threads)
          << c.cores << " cores, setting " << (c.setting != nullptr ? c.setting : "(none)");
    });
  }
}

TEST_F(WorkerPoolTest, TheNumberOfThreadsIsClamped) {
  SetCalculationThreads(0);
  EXPECT_EQ(CalculationThreads(), 1);
  SetCalculationThreads(1000);
  EXPECT_EQ(CalculationThreads(), kMostCalculationThreads);
}

}  // namespace
}  // namespace ignova
