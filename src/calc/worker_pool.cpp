#include "calc/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// The workers wait for a batch, take its tasks one by one from a shared counter, and report when the
// batch has no task left running. The calling thread takes tasks of its batch too.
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

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  void Run(size_t count, const std::function<void(size_t)>& task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      next_.store(0);
      running_ = workers_.size();
      ++batch_;
    }
    wake_.notify_all();
    TakeTasks(task, count);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
  }

 private:
  void TakeTasks(const std::function<void(size_t)>& task, size_t count) {
    insideTask = true;
    for (size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) task(i);
    insideTask = false;
  }

  void Work() {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(size_t)>* task = nullptr;
      size_t count = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
        if (stopping_) return;
        seen = batch_;
        task = task_;
        count = count_;
      }
      TakeTasks(*task, count);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
      }
      done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  size_t running_ = 0;
  uint64_t batch_ = 0;
  bool stopping_ = false;
};

struct PoolHolder {
  int threads = ThreadsFromEnvironment();
  std::unique_ptr<Pool> pool;  // made at the first call with more than one thread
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
}

void RunSideBySide(size_t count, const std::function<void(size_t)>& task) {
  PoolHolder& h = Holder();
  if (count <= 1 || h.threads <= 1 || insideTask) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  if (!h.pool) h.pool = std::make_unique<Pool>(h.threads);
  h.pool->Run(count, task);
}

}  // namespace ignova
