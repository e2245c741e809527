// Hexadecimal arguments of the clock-module commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ignova {

// Upper-cases the text and adds, from the last character backwards, digit × 16^position; characters
// other than 0-9 and A-F count as 0. Never fails; more than eight digits wrap around.
int32_t HexToLong(std::string_view text);

// Exactly `digits` upper-case hexadecimal digits: a negative value counts as 0, a value of 16^digits
// or more is reduced modulo 16^digits, shorter results are padded with "0" on the left.
std::string LongToHex(int64_t value, int digits);

// True when the value can be sent in a field of `digits` hexadecimal digits without being changed.
bool FitsHexField(int64_t value, int digits);

}  // namespace ignova
