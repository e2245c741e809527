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

// The indices (ascending) of the samples to draw of a trace of `count` samples whose keys rise (never
// fall) along the trace: column k holds the keys in [origin + k × width, origin + (k + 1) × width).
// key(i) and value(i) give sample i. A sample whose value is not a number is kept as it is (it breaks
// the line) and ends its column's run. Nothing is left out when `width` is not a positive finite number.
template <typename Key, typename Value>
void DecimateByColumn(size_t count, Key&& key, Value&& value, double origin, double width, std::vector<size_t>& keep) {
  keep.clear();
  if (!(width > 0) || !std::isfinite(width) || !std::isfinite(origin)) {
    keep.resize(count);
    for (size_t i = 0; i < count; ++i) keep[i] = i;
    return;
  }
  auto columnOf = [origin, width](double k) { return FloorOf((k - origin) / width); };
  size_t first = 0;
  // The column of the sample that ended the run before, worked out already.
  bool columnKnown = false;
  double nextColumn = 0;
  while (first < count) {
    const double firstValue = value(first);
    if (std::isnan(firstValue)) {
      keep.push_back(first++);
      columnKnown = false;
      continue;
    }
    // Keys from the column's first key up to `sureEnd` lie in the column without a division: the column
    // of a key never falls as the key rises, and the column of `sureEnd` itself was checked. Just short
    // of the column's end; where rounding puts it into another column, no key is taken without its
    // division. A long trace then costs two comparisons per sample and two divisions per column (the
    // sample that ends a run has its column worked out for the next one).
    const double firstKey = key(first);
    const double column = columnKnown ? nextColumn : columnOf(firstKey);
    const double end = origin + (column + 1.0 - 1e-6) * width;
    const double sureEnd = columnOf(end) == column ? end : -std::numeric_limits<double>::infinity();
    // The run ends before the first sample of another column or without a value; its extremes are then
    // sought over a plain range.
    size_t past = first + 1;
    columnKnown = false;
    for (; past < count; ++past) {
      const double k = key(past);
      if (!(k >= firstKey && k <= sureEnd)) {
        nextColumn = columnOf(k);
        if (nextColumn != column) {
          columnKnown = true;
          break;
        }
      }
      if (std::isnan(value(past))) break;
    }
    // Its extremes, the first of equal ones (the comparisons are strict): two samples at a time, the
    // smaller (larger) of a pair, the earlier one on a tie, against the run's so far.
    size_t low = first, high = first;
    double lowValue = firstValue, highValue = firstValue;
    size_t i = first + 1;
    for (; i + 1 < past; i += 2) {
      const double a = value(i), b = value(i + 1);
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
      low = v < lowValue ? i : low;
      lowValue = v < lowValue ? v : lowValue;
      high = v > highValue ? i : high;
      highValue = v > highValue ? v : highValue;
    }
    // The four, in trace order, each once.
    const size_t earlier = low < high ? low : high;
    const size_t later = low < high ? high : low;
    const size_t last = past - 1;
    keep.push_back(first);
    if (earlier != first) keep.push_back(earlier);
    if (later != earlier) keep.push_back(later);
    if (last != later) keep.push_back(last);
    first = past;
  }
}

}  // namespace ignova
