// The curves a cycle's kernel has just written into a record's Curves, still in the kernel's own
// buffers. Curves keeps the channel index fastest, so reading one channel's curve back touches every line
// of the table; the calculation of that cycle takes these buffers instead.
#pragma once

#include "params/bounded_array.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

struct FreshCurves {
  const BoundedArray<double>* table = nullptr;  // the Curves they were written into; none: nothing offered
  std::span<std::vector<double>* const> rows;   // channel c's curve, row c of the table, one per channel
};

// True when `fresh` holds exactly what a read of `table` would give for its `channels` channels: it
// names this table, the table's rows start at 0, and there is one row per channel, each as long as the
// table's rows.
bool FreshCurvesFit(const FreshCurves& fresh, const BoundedArray<double>& table, int32_t channels);

// Every row of `table` into `rows`, as ReadTableRows gives them; when `fresh` fits, the channels' rows
// are taken from it by exchanging buffers (the offered vectors get the previous ones of `rows`, with
// unspecified contents) and the rows past the channels, which hold no channel's curve, are left empty.
void TakeOrReadCurves(const BoundedArray<double>& table, const FreshCurves& fresh, int32_t channels,
                      std::vector<std::vector<double>>& rows);

}  // namespace ignova
