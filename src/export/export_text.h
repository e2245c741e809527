// Text pieces of the exports: numbers with a fixed count of decimals, the number test and comma rule of
// header entries, and the date of a stored record time.
#pragma once

#include "params/variant.h"

#include <string>
#include <string_view>

namespace ignova {

// Appends `value` with exactly `decimals` decimals (0 to 15) and "." as the decimal point: the text
// FormatWithPoint gives for the pattern "0" or "0.00..0" (15 significant digits, halves away from
// zero, no "-0"), made without building the pattern for every number.
void AppendFixed(std::string& out, double value, int decimals);

// The decimals of the crank-angle column for a resolution of `degreesPerSample`: as many as the
// resolution has significant decimals before two zeros in a row, at most four (1 -> 0, 0.5 -> 1,
// 0.25 -> 2, 0.125 -> 3, 1/30 -> 4).
int AngleDecimals(float degreesPerSample);

// A plain number written with digits: an optional leading "-" before every digit, at most one "." or ","
// after a digit, blanks anywhere, at least one digit ("-12,5", "12.", " 3 4"; not ".5", "5-", "1.2.3").
bool IsNumericText(std::string_view text);

// The text with its first "," replaced by "." when that comma is not the first character ("3,14" ->
// "3.14", ",5" and "2.5" unchanged, "1,2,3" -> "1.2,3").
std::string CommaToPoint(std::string_view text);

// A single-precision number as the ordinary number-to-text conversion writes it: the shortest text that
// reads back as the same single ("3", "2.5").
std::string SingleToText(float value);

// A stored record time for export headers: a date (or any number, days since 1899-12-30) as
// "yyyy-MM-dd HH:mm:ss", a text ("not defined") as it is, anything else empty.
std::string RecordTimeText(const Variant& recordTime);

}  // namespace ignova
