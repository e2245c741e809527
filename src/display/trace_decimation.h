// Long traces drawn as an oscilloscope draws them: per pixel column only the first, the smallest, the
// largest and the last sample that fall into it, in their order along the trace. A column of a few
// thousand samples then costs four points to draw, and no peak, however narrow, vanishes from the
// picture: every sample that is an extreme of its column is drawn, and the line enters and leaves each
// column where the trace does.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ignova {

// floor(t), without a call into the maths library: a double of 2^52 or more (or not a number, or
// infinite) is whole already; below, the truncation to an integer is exact and one step too high for
// a negative fraction.
inline double FloorOf(double t) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (!(std::abs(t) < kWhole)) return t;
  const double truncated = static_cast<double>(static_cast<int64_t>(t));
  return truncated > t ? truncated - 1.0 : truncated;
}

// Whether columns of `width` from `origin` on can be formed: a positive finite width, a finite origin.
inline bool ColumnsUsable(double origin, double width) {
  return width > 0 && std::isfinite(width) && std::isfinite(origin);
}

// The runs of samples that share a pixel column by their keys alone, for a trace of `count` samples
// whose keys rise (never fall): column k holds the keys in [origin + k × width, origin + (k + 1) × width).
// `ends` gets one past the last sample of each run, in order. The columns must be usable (ColumnsUsable).
template <typename Key>
void ColumnRuns(size_t count, Key&& key, double origin, double width, std::vector<size_t>& ends) {
  ends.clear();
  auto columnOf = [origin, width](double k) { return FloorOf((k - origin) / width); };
  // The column of the sample that ended the run before, worked out already.
  bool columnKnown = false;
  double nextColumn = 0;
  for (size_t first = 0; first < count;) {
    // Keys from the column's first key up to `sureEnd` lie in the column without a division: the column
    // of a key never falls as the key rises, and the column of `sureEnd` itself was checked. Just short
    // of the column's end; where rounding puts it into another column, no key is taken without its
    // division. A long trace then costs two comparisons per sample and two divisions per column.
    const double firstKey = key(first);
    const double column = columnKnown ? nextColumn : columnOf(firstKey);
    const double end = origin + (column + 1.0 - 1e-6) * width;
    const double sureEnd = columnOf(end) == column ? end : -std::numeric_limits<double>::infinity();
    size_t past = first + 1;
    columnKnown = false;
    for (; past < count; ++past) {
      const double k = key(past);
      if (k >= firstKey && k <= sureEnd) continue;
      nextColumn = columnOf(k);
      if (nextColumn != column) {
        columnKnown = true;
        break;
      }
    }
    ends.push_back(past);
    first = past;
  }
}

namespace decimation {

// The smallest and largest of the samples [first, past), the first of equal ones (the comparisons are
// strict), two samples at a time: the smaller (larger) of a pair, the earlier one on a tie, against the
// run's so far. True when none of them is without a value.
template <typename Value>
bool Extremes(size_t first, size_t past, Value& value, size_t& low, size_t& high) {
  const double firstValue = value(first);
  bool gap = std::isnan(firstValue);
  low = high = first;
  double lowValue = firstValue, highValue = firstValue;
  size_t i = first + 1;
  for (; i + 1 < past; i += 2) {
    const double a = value(i), b = value(i + 1);
    gap |= std::isnan(a) | std::isnan(b);
    const double pairLow = b < a ? b : a;
    const size_t pairLowAt = b < a ? i + 1 : i;
    const double pairHigh = b > a ? b : a;
    const size_t pairHighAt = b > a ? i + 1 : i;
    low = pairLow < lowValue ? pairLowAt : low;
    lowValue = pairLow < lowValue ? pairLow : lowValue;
    high = pairHigh > highValue ? pairHighAt : high;
    highValue = pairHigh > highValue ? pairHigh : highValue;
  }
  if (i < past) {
    const double v = value(i);
    gap |= std::isnan(v);
    low = v < lowValue ? i : low;
    lowValue = v < lowValue ? v : lowValue;
    high = v > highValue ? i : high;
    highValue = v > highValue ? v : highValue;
  }
  return !gap;
}

// The first, smallest, largest and last sample of a run, in trace order, each once.
inline void KeepRun(size_t first, size_t low, size_t high, size_t last, std::vector<size_t>& keep) {
  const size_t earlier = low < high ? low : high;
  const size_t later = low < high ? high : low;
  keep.push_back(first);
  if (earlier != first) keep.push_back(earlier);
  if (later != earlier) keep.push_back(later);
  if (last != later) keep.push_back(last);
}

}  // namespace decimation

// The indices (ascending) of the samples to draw of a trace whose runs per pixel column are `ends`
// (ColumnRuns of its keys): the first, smallest, largest and last sample of each run. value(i) gives
// sample i. A sample whose value is not a number is kept as it is (it breaks the line) and splits its run.
template <typename Value>
void DecimateRuns(const std::vector<size_t>& ends, Value&& value, std::vector<size_t>& keep) {
  keep.clear();
  size_t first = 0;
  for (const size_t past : ends) {
    size_t low = 0, high = 0;
    if (decimation::Extremes(first, past, value, low, high)) {
      decimation::KeepRun(first, low, high, past - 1, keep);
    } else {
      // Split at the samples without a value, each kept alone.
      for (size_t i = first; i < past;) {
        if (std::isnan(value(i))) {
          keep.push_back(i++);
          continue;
        }
        size_t end = i + 1;
        while (end < past && !std::isnan(value(end))) ++end;
        decimation::Extremes(i, end, value, low, high);
        decimation::KeepRun(i, low, high, end - 1, keep);
        i = end;
      }
    }
    first = past;
  }
}

// The indices (ascending) of the samples to draw of a trace of `count` samples whose keys rise (never
// fall) along the trace: column k holds the keys in [origin + k × width, origin + (k + 1) × width).
// key(i) and value(i) give sample i. A sample whose value is not a number is kept as it is (it breaks
// the line) and ends its column's run. Nothing is left out when `width` is not a positive finite number.
template <typename Key, typename Value>
void DecimateByColumn(size_t count, Key&& key, Value&& value, double origin, double width, std::vector<size_t>& keep) {
  if (!ColumnsUsable(origin, width)) {
    keep.resize(count);
    for (size_t i = 0; i < count; ++i) keep[i] = i;
    return;
  }
  thread_local std::vector<size_t> ends;
  ColumnRuns(count, key, origin, width, ends);
  DecimateRuns(ends, value, keep);
}

}  // namespace ignova
