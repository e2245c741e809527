// Automatic file names in tests: the pattern lists as start-up fills them, and a clock the test sets.
#pragma once

#include "params/file_names.h"
#include "shell/program.h"

#include <functional>
#include <utility>

namespace ignova::test {

inline void FillNamePatterns() {
  Program().DatePatterns = {"ddmmyyyy", "dd_mm_yyyy", "ddmmyy", "dd_mm_yy", "mmddyyyy",
                            "mm_dd_yyyy", "mmddyy", "mm_dd_yy", "yyyymmdd", "yyyy_mm_dd"};
  Program().TimePatterns = {"hhmmss", "hh_mm_ss", "ssmmhh", "ss_mm_hh"};
}

// Names are composed with `clock` while this lives.
class TestNamingClock {
 public:
  explicit TestNamingClock(std::function<ClockReading()> clock) : saved_(std::exchange(NamingClock(), std::move(clock))) {}
  ~TestNamingClock() { NamingClock() = std::move(saved_); }
  TestNamingClock(const TestNamingClock&) = delete;
  TestNamingClock& operator=(const TestNamingClock&) = delete;

 private:
  std::function<ClockReading()> saved_;
};

}  // namespace ignova::test
