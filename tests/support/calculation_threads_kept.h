// A test that changes the number of calculation threads gives the next test the number it found.
#pragma once

#include "calc/worker_pool.h"

namespace ignova::test {

class CalculationThreadsKept {
 public:
  CalculationThreadsKept() : threads_(CalculationThreads()) {}
  ~CalculationThreadsKept() { SetCalculationThreads(threads_); }
  CalculationThreadsKept(const CalculationThreadsKept&) = delete;
  CalculationThreadsKept& operator=(const CalculationThreadsKept&) = delete;

 private:
  int threads_;
};

}  // namespace ignova::test
