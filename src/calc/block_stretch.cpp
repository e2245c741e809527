/*
 * Copies the stretch in one or two range-checked pieces, appended in signal order; if the second
 * piece fails, the first is already in the output.
 */
#include "calc/block_stretch.h"

#include "shell/errors.h"
#include "shell/utilities.h"

#include <algorithm>

namespace ignova {
namespace {

void AppendPart(std::span<const double> row, int64_t start, int64_t count, std::vector<double>& out) {
  if (start < 0 || count < 0 || start + count > static_cast<int64_t>(row.size())) {
    throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  }
  out.insert(out.end(), row.begin() + start, row.begin() + start + count);
}

}  // namespace

void TakeBlockStretch(std::span<const double> row, std::span<const double> headSource, int32_t start,
                      int32_t count, double samplesPerBlock, std::vector<double>& out) {
  out.clear();
  if (static_cast<double>(start) + count <= samplesPerBlock) {
    AppendPart(row, start, count, out);
    return;
  }
  // With 720 samples per block, start 700 and count 50, head is 20 and rest 30; start 730 gives
  // head -10, which AppendPart rejects.
  const int64_t head = RoundHalfEven(samplesPerBlock - start);
  const int64_t rest = static_cast<int64_t>(count) - head;
  AppendPart(headSource, start, head, out);
  AppendPart(row, 0, rest, out);
}

}  // namespace ignova
