// Two doubles handled by one operation, for the loops over every sample of a cycle.
//
// GCC and Clang vector extensions: each operation applies the scalar operation to both lanes, with the
// same rounding, so a loop written with them gives the same values as its scalar form. Sixteen bytes is
// the width every 64-bit target has, so the compiler never has to split or emulate it.
#pragma once

#include <cstring>

namespace ignova {

using Double2 = double __attribute__((vector_size(16)));

// Unaligned load and store of two consecutive doubles.
inline Double2 Load2(const double* p) {
  Double2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store2(double* p, Double2 v) { std::memcpy(p, &v, sizeof v); }

inline Double2 Splat2(double x) { return Double2{x, x}; }

}  // namespace ignova
