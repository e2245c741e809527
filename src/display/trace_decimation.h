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

// The indices (ascending) of the samples to draw of a trace of `count` samples whose keys rise (never
// fall) along the trace: column k holds the keys in [origin + k × width, origin + (k + 1) × width).
// key(i) and value(i) give sample i. A sample whose value is not a number is kept as it is (it breaks
// the line) and ends its column's run. Nothing is left out when `width` is not a positive finite number.
template <typename Key, typename Value>
void DecimateByColumn(size_t count, Key&& key, Value&& value, double origin, double width, std::vector<size_t>& keep) {
  keep.clear();
  if (!(width > 0) || !std::isfinite(width) || !std::isfinite(origin)) {
    for (size_t i = 0; i < count; ++i) keep.push_back(i);
    return;
  }
  auto columnOf = [origin, width](double k) { return std::floor((k - origin) / width); };
  size_t first = 0, low = 0, high = 0, last = 0;
  double lowValue = 0, highValue = 0;
  bool open = false;
  double column = 0;
  // Keys from the column's first key up to `sureEnd` lie in the column without a division: the column of
  // a key never falls as the key rises, and the column of `sureEnd` itself was checked. A long trace
  // then costs one comparison per sample and two divisions per column.
  double firstKey = 0, sureEnd = 0;
  auto close = [&] {
    if (!open) return;
    // The four, in trace order, each once.
    size_t picked[4] = {first, low < high ? low : high, low < high ? high : low, last};
    size_t previous = SIZE_MAX;
    for (const size_t i : picked) {
      if (i != previous) keep.push_back(i);
      previous = i;
    }
    open = false;
  };
  for (size_t i = 0; i < count; ++i) {
    const double v = value(i);
    if (std::isnan(v)) {
      close();
      keep.push_back(i);
      continue;
    }
    const double k = key(i);
    // A key past `sureEnd` has its column worked out once: it tells whether the sample stays in the open
    // column, and otherwise it is the column the sample opens.
    const double own = open && k >= firstKey && k <= sureEnd ? column : columnOf(k);
    if (open && own == column) {
      if (v < lowValue) {
        low = i;
        lowValue = v;
      }
      if (v > highValue) {
        high = i;
        highValue = v;
      }
      last = i;
      continue;
    }
    close();
    open = true;
    column = own;
    first = low = high = last = i;
    lowValue = highValue = v;
    firstKey = k;
    // Just short of the column's end; where rounding puts it into another column, no key is taken
    // without its division.
    const double end = origin + (column + 1.0 - 1e-6) * width;
    sureEnd = columnOf(end) == column ? end : -std::numeric_limits<double>::infinity();
  }
  close();
}

}  // namespace ignova
