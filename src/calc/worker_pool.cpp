#include "calc/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ignova {

namespace {

int ThreadsFromEnvironment() {
  if (const char* text = std::getenv("IGNOVA_CALC_THREADS"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0') return static_cast<int>(std::clamp<long>(n, 1, kMostCalculationThreads));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, kMostCalculationThreads);
}

thread_local bool insideTask = false;

// One call's tasks. The workers take them one by one from a shared counter, the calling thread too; the
// call returns when every task has finished, without waiting for workers that found nothing left to
// take (a worker that wakes late, on a loaded machine, only finds the counter past the end). The batch
// is shared with the workers that picked it up, so such a late worker never touches freed memory.
struct Batch {
  const std::function<void(size_t)>* task = nullptr;
  size_t count = 0;
  std::atomic<size_t> next{0};
  std::atomic<size_t> finished{0};
};

class Pool {
 public:
  explicit Pool(int threads) {
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { Work(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs the batch; true when it finished clearly sooner than the calling thread alone would have
  // taken (estimated from the caller's own tasks).
  bool Run(size_t count, const std::function<void(size_t)>& task) {
    const auto start = std::chrono::steady_clock::now();
    auto batch = std::make_shared<Batch>();
    batch->task = &task;
    batch->count = count;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_ = batch;
      ++serial_;
    }
    // As many workers as there are tasks besides the caller's first.
    const size_t helpers = std::min(count - 1, workers_.size());
    for (size_t k = 0; k < helpers; ++k) wake_.notify_one();
    const auto [ownTasks, ownTime] = TakeTasks(*batch);
    // The tasks left are running on workers and take microseconds: the caller stays on its processor
    // for them, since on a loaded machine a thread that sleeps waits long for its turn to run again. Only
    // a batch that takes longer lets it sleep.
    const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (batch->finished.load() != count && std::chrono::steady_clock::now() < spinUntil) {
      std::this_thread::yield();
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return batch->finished.load() == count; });
      current_.reset();
    }
    if (ownTasks == 0) return true;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double alone = ownTime.count() / static_cast<double>(ownTasks) * static_cast<double>(count);
    return wall.count() < 0.8 * alone;
  }

 private:
  // The tasks this thread took and the time it spent on them.
  std::pair<size_t, std::chrono::duration<double>> TakeTasks(Batch& batch) {
    insideTask = true;
    size_t taken = 0;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = batch.next.fetch_add(1); i < batch.count; i = batch.next.fetch_add(1)) {
      (*batch.task)(i);
      ++taken;
      if (batch.finished.fetch_add(1) + 1 == batch.count) {
        // The lock orders this with the caller's check of the predicate.
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
      }
    }
    insideTask = false;
    return {taken, std::chrono::steady_clock::now() - start};
  }

  void Work() {
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || (current_ != nullptr && serial_ != seen); });
        if (stopping_) return;
        seen = serial_;
        batch = current_;
      }
      TakeTasks(*batch);
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::shared_ptr<Batch> current_;
  uint64_t serial_ = 0;
  bool stopping_ = false;
};

// Batches in a row that finished no sooner than the calling thread alone would have, after which the
// calls run on the calling thread for a while (on a machine whose cores are busy with other work the
// workers only slow the calculation down), and how long that while is.
constexpr int kFruitlessBatches = 3;
constexpr int kBatchesAlone = 500;

struct PoolHolder {
  int threads = ThreadsFromEnvironment();
  std::unique_ptr<Pool> pool;  // made at the first call with more than one thread
  int fruitless = 0;
  int aloneLeft = 0;
};

PoolHolder& Holder() {
  static PoolHolder holder;
  return holder;
}

}  // namespace

int CalculationThreads() { return Holder().threads; }

void SetCalculationThreads(int threads) {
  PoolHolder& h = Holder();
  const int n = std::clamp(threads, 1, kMostCalculationThreads);
  if (n == h.threads) return;
  h.pool.reset();
  h.threads = n;
  h.fruitless = 0;
  h.aloneLeft = 0;
}

void RunSideBySide(size_t count, const std::function<void(size_t)>& task) {
  PoolHolder& h = Holder();
  if (count <= 1 || h.threads <= 1 || insideTask) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  if (h.aloneLeft > 0) {
    --h.aloneLeft;
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  if (!h.pool) h.pool = std::make_unique<Pool>(h.threads);
  if (h.pool->Run(count, task)) {
    h.fruitless = 0;
  } else if (++h.fruitless >= kFruitlessBatches) {
    h.fruitless = 0;
    h.aloneLeft = kBatchesAlone;
  }
}

}  // namespace ignova
