/*
 * Maintains sums and two extreme-value trees over a fixed number of positions, so that one value
 * can be replaced without visiting the others. Reset must size the object first. Set then takes
 * the old value out of the sums, adds the new one and repairs the trees along one path, while the
 * query methods merely read the result. The sums, the count and the trees describe the same set of
 * values after each Set.
 */
#include "calc/running_statistic.h"

#include "params/bounded_array.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ignova {

namespace {
// Stands for an absent value in the trees: +infinity never lowers a minimum and -infinity never
// raises a maximum.
constexpr double kInf = std::numeric_limits<double>::infinity();
}

void RunningStatistic::Reset(int32_t positions) {
  const size_t n = static_cast<size_t>(std::max<int32_t>(positions, 0));
  values_.assign(n, std::numeric_limits<double>::quiet_NaN());
  minTree_.assign(2 * n, kInf);
  maxTree_.assign(2 * n, -kInf);
  shift_ = sum_ = sumSquares_ = 0;
  count_ = 0;
}

void RunningStatistic::UpdateTree(int32_t position, double value, bool present) {
  // With 5 positions, position 2 is leaf 7 and the loop repairs nodes 3 and 1. Halving leads from
  // each leaf to node 1, so the size need not be a power of two. With one position the leaf is
  // node 1 itself and the loop does not run.
  size_t i = values_.size() + static_cast<size_t>(position);
  minTree_[i] = present ? value : kInf;
  maxTree_[i] = present ? value : -kInf;
  for (i /= 2; i >= 1; i /= 2) {
    minTree_[i] = std::min(minTree_[2 * i], minTree_[2 * i + 1]);
    maxTree_[i] = std::max(maxTree_[2 * i], maxTree_[2 * i + 1]);
  }
}

void RunningStatistic::Set(int32_t position, std::optional<double> value) {
  if (position < 0 || position >= Positions()) ThrowSubscriptOutOfRange();
  if (value && !std::isfinite(*value)) value.reset();
  double& slot = values_[static_cast<size_t>(position)];
  // The old value must leave with the same shift it was added with, so this comes before any
  // change of `shift_`.
  if (!std::isnan(slot)) {
    const long double d = static_cast<long double>(slot) - shift_;
    sum_ -= d;
    sumSquares_ -= d * d;
    --count_;
  }
  if (count_ == 0) {
    // An empty set forgets the rounding of everything removed before.
    sum_ = sumSquares_ = 0;
    // The shift may change only while the set is empty, since the sums are differences from it.
    if (value) shift_ = *value;
  }
  if (value) {
    const long double d = static_cast<long double>(*value) - shift_;
    sum_ += d;
    sumSquares_ += d * d;
    ++count_;
    slot = *value;
  } else {
    slot = std::numeric_limits<double>::quiet_NaN();
  }
  UpdateTree(position, value.value_or(0.0), value.has_value());
}

std::optional<double> RunningStatistic::ValueAt(int32_t position) const {
  if (position < 0 || position >= Positions()) ThrowSubscriptOutOfRange();
  const double v = values_[static_cast<size_t>(position)];
  if (std::isnan(v)) return std::nullopt;
  return v;
}

double RunningStatistic::Mean() const {
  return static_cast<double>(shift_ + sum_ / static_cast<long double>(count_));
}

double RunningStatistic::Min() const { return values_.empty() ? kInf : minTree_[1 % (2 * values_.size())]; }

double RunningStatistic::Max() const { return values_.empty() ? -kInf : maxTree_[1 % (2 * values_.size())]; }

// The shift cancels out of the variance. Values 10, 12 and 14 with shift 10 give sums 6 and 20, so
// the variance is 20/3 - 2 * 2 = 2.67 and the result about 1.63.
double RunningStatistic::StdDev() const {
  const long double n = static_cast<long double>(count_);
  const long double meanOffset = sum_ / n;
  const long double variance = sumSquares_ / n - meanOffset * meanOffset;
  // Rounding can push the variance of nearly equal values just below zero, where the root would be
  // NaN.
  return variance > 0 ? static_cast<double>(std::sqrt(variance)) : 0.0;
}

}  // namespace ignova
