// The value a result holds when it cannot be computed.
//
// Data files store it as it is, so it must stay exactly -888; results derived from an invalid value are
// invalid themselves, and means and spreads over cylinders leave such values out.
#pragma once

namespace ignova {

constexpr float kInvalidResult = -888.0F;

inline bool IsInvalidResult(double value) { return value == static_cast<double>(kInvalidResult); }

}  // namespace ignova
