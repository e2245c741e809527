// A test that changes the number of calculation threads gives the next test the number it found. While
// it lives the machine counts as idle, so that the workers take part however busy the tests running
// beside it keep the cores.
#pragma once

#include "calc/worker_pool.h"

#include <optional>

namespace ignova::test {

class CalculationThreadsKept {
 public:
  CalculationThreadsKept() : threads_(CalculationThreads()) {
    SetRunnableThreadsProbe([] { return std::optional<int>(0); });
  }
  ~CalculationThreadsKept() {
    SetCalculationThreads(threads_);
    SetRunnableThreadsProbe({});
  }
  CalculationThreadsKept(const CalculationThreadsKept&) = delete;
  CalculationThreadsKept& operator=(const CalculationThreadsKept&) = delete;

 private:
  int threads_;
};

}  // namespace ignova::test
