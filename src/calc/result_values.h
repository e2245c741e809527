// The stored value of any per-cycle result by its result code, channel and record of the cycle buffer.
//
// Reads only; six codes are computed over all cylinders (41 to 46). Codes 0..9 (curves), 51..74
// (slow-module inputs), 88..100 and every number that is not one of the codes yield Empty.
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <string>

namespace ignova {

// The value of `code` for the 0-based `channel` (cylinder channels first) in record `cycle` (0..N-1 the
// ring, N the block-average record). Per-channel fields use the channel as their index; codes 40 to 46,
// 78, 79 and 82 to 87 ignore it. A record, channel or slot outside its array, or a record field that
// holds no array, raises Error 9 or 13 to the caller; a code without a value is no error.
//
// Over all cylinders: 41 "EXAVE", 42 "EXSTD", 43 "KFAVE" and 45 "KHAVE" are the means of the cylinders'
// slot values that are available (Empty when no cylinder has one); 44 "KFMAX" and 46 "KHMAX" the
// largest of them, or -9999 when none exceeds -9999 (the first of equal maxima wins).
Variant GetResultValue(double code, int32_t channel, int32_t cycle);

// The same with the code and channel as variants: a code that is not a whole number selects nothing;
// the channel is converted to a whole number (halves to even).
Variant GetResultValue(const Variant& code, const Variant& channel, int32_t cycle);

struct ResultWithUnit {
  Variant value;
  std::string unit;  // GetResultUnit of the code
};

// GetResultValue together with the unit text of the code.
ResultWithUnit GetResultValueWithUnit(int16_t code, int32_t channel, int32_t cycle);

}  // namespace ignova
