/*
 * Converts between integers and hexadecimal text without ever reporting a failure, so a caller
 * that must not lose digits has to ask FitsHexField before LongToHex.
 */
#include "acquisition/hex_text.h"

#include <cctype>

namespace ignova {

int32_t HexToLong(std::string_view text) {
  uint32_t sum = 0;
  uint32_t weight = 1;
  for (size_t i = text.size(); i-- > 0;) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    sum += digit * weight;
    weight *= 16;
  }
  // Eight digits reach the sign bit: "FFFFFFFF" sums to 4294967295 and comes back as -1.
  return static_cast<int32_t>(sum);
}

std::string LongToHex(int64_t value, int digits) {
  if (digits <= 0) return {};
  uint64_t v = value < 0 ? 0 : static_cast<uint64_t>(value);
  static const char* kDigits = "0123456789ABCDEF";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && v != 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[v & 0xF];
    v >>= 4;
  }
  return out;
}

bool FitsHexField(int64_t value, int digits) {
  if (value < 0 || digits <= 0) return false;
  // Sixteen digits hold every non-negative value, and the shift below is undefined from 64 bits
  // on.
  if (digits >= 16) return true;
  return static_cast<uint64_t>(value) < (uint64_t{1} << (4 * digits));
}

}  // namespace ignova
