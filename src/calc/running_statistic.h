// The mean, spread, minimum and maximum of a set of values kept per position (a record index of the
// cycle buffer), updated one position at a time.
//
// Replacing the value of one position costs O(log positions): running sums give the mean and the
// spread, a tree over the positions gives the extremes. So a cycle's statistics cost the same whether
// the buffer holds ten records or ten thousand.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ignova {

class RunningStatistic {
 public:
  // Empties the set and sizes it for positions 0..positions-1.
  void Reset(int32_t positions);

  int32_t Positions() const { return static_cast<int32_t>(values_.size()); }
  // Replaces the value at `position` (nullopt: the position holds no value). A position outside
  // 0..Positions()-1 raises Error 9.
  void Set(int32_t position, std::optional<double> value);
  std::optional<double> ValueAt(int32_t position) const;

  int32_t Count() const { return count_; }
  // Over the values held; only meaningful while Count() > 0.
  double Mean() const;
  double Min() const;
  double Max() const;
  // Population standard deviation (divided by the number of values), as the analysis operations use.
  double StdDev() const;

 private:
  void UpdateTree(int32_t position, double value, bool present);

  std::vector<double> values_;   // NaN where a position holds no value
  std::vector<double> minTree_;  // leaves at [n, 2n), node i = min of nodes 2i and 2i+1
  std::vector<double> maxTree_;
  // Sums of the values less `shift_` (the first value of the set), in extended precision, so that
  // adding and removing values for a whole run loses no significant digits.
  long double shift_ = 0;
  long double sum_ = 0;
  long double sumSquares_ = 0;
  int32_t count_ = 0;
};

}  // namespace ignova
