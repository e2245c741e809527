#include "calc/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ignova {
namespace {

class WorkerPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { threads_ = CalculationThreads(); }
  void TearDown() override { SetCalculationThreads(threads_); }
  int threads_ = 1;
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

TEST_F(WorkerPoolTest, TheNumberOfThreadsIsClamped) {
  SetCalculationThreads(0);
  EXPECT_EQ(CalculationThreads(), 1);
  SetCalculationThreads(1000);
  EXPECT_EQ(CalculationThreads(), kMostCalculationThreads);
}

}  // namespace
}  // namespace ignova
