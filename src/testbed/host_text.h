// The text routines of the host protocol: result items with their checksums, padding, blanks and the
// host-readable form of a value text, and the table number behind a host prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ignova {

// The sum of the character codes (Windows-1252) modulo 256 as two upper-case hexadecimal digits.
std::string CalcPUMACRC(std::string_view text);

// What a host gets for a value that could not be computed (not a number, infinite, a table cell without
// a number): the invalid-value marker -888, as for a mean pressure whose calculation is off. Never "0",
// which a host takes for a real zero (an IMEP of 0 reads as a misfire).
inline constexpr char kNoHostValue[] = "-888";

// A per-cycle result as a host reads it: plain decimal with "." (never an exponent), the shortest such
// text that reads back as the same single; kNoHostValue for a value that is not a finite number.
std::string HostValueText(float value);

// The item of one per-cycle result: "N01," + name padded to 8 + "," + HostValueText padded to 8 + "," +
// the checksum of all that without a leading zero.
std::string BuildHostTelegram(std::string_view name, float value);

// The text with `filler` appended until it is at least `length` characters long (never cut).
std::string PadRight(std::string text, size_t length, char filler);
std::string PadTo8(std::string_view text);
std::string RemoveBlanks(std::string_view text);

// "," to ".", leading zeros removed, a "0" in front of an empty text or one that begins with ".":
// 0012.5 -> 12.5, 0,75 -> 0.75, .5 -> 0.5, 0 -> 0, -0.5 -> -0.5. A text without a digit (the empty cell
// of a value that is no finite number, "nan", "inf") is kNoHostValue.
std::string FormatHostNumber(std::string_view text);

// The table number behind the host prefix ("PUMA2 MEAN" -> 2, "PUMA_2" -> 0); -1 when nothing follows
// the prefix or the number does not fit 16 bits.
int16_t GetHostNumber(std::string_view name);

}  // namespace ignova
