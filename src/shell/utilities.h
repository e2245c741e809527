// Small routines shared across the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// The number at the start of the text, with every "," read as "." (the caller's text is changed too):
// blanks skipped, sign, digits, one point, exponent "E"/"D"; "&H"/"&O" hex and octal; no number gives 0.
double ParseNumber(std::string& text);
double ParseNumber(std::string_view text);

// The leading number of a text without the comma rule ("V" conversion of settings).
double LeadingValue(std::string_view text);

// Key filter of numeric boxes: true = reject the key. With `keyCode` the keypad keys are mapped and the
// mapped code is written back.
bool NumericKeyFilter(int16_t& key, bool digitsOnly, bool keyCode);

// Formats with a pattern of "0" (digit always written), "#" (digit written when significant), "." and
// "E+"/"E-" with exponent digits; other characters around the number are copied. A "," in the pattern is
// read as "." and changed in the caller's pattern. The value's 15 significant decimal digits are rounded
// to the shown digits, halves away from zero. Always writes "." as the decimal point, and writes it
// whenever the pattern has one (1 with "#.##" gives "1."). An empty pattern gives the general form.
std::string FormatWithPoint(double value, std::string& pattern);
std::string FormatWithPoint(double value, std::string_view pattern);

// Field `field` (from 1) of a separated text; nothing when there is no such field. An empty separator
// becomes ";" (also in the caller's variable).
std::optional<std::string> GetField(std::string_view text, int16_t field, std::string& separator);
std::optional<std::string> GetField(std::string_view text, int16_t field, std::string_view separator = ";");

// "name [unit]": name and unit; the unit is left as passed when the brackets hold nothing.
void SplitNameUnit(std::string_view text, std::string& name, std::string& unit);

// Path helpers; they accept both "\" and "/" as separators, since stored paths come from Windows.
std::string GetFileTitle(std::string_view path);
std::string StripFileName(std::string_view path);
std::string RemoveExtension(std::string_view path);

// The text with its ASCII letters in upper case (the comparisons "without regard to case").
std::string AsciiUpper(std::string_view text);

// A menu caption as plain text: every access-key mark "&" goes, and "&&" becomes one "&".
std::string WithoutAccessKeys(std::string_view caption);

// An empty text counts as contained; otherwise exact comparison with letter case.
bool ListContainsText(const std::vector<std::string>& list, std::string_view text);

// True when an array was never sized (the callers skip work on arrays that do not exist yet).
template <typename Array>
bool ArrayIsUnsized(const Array& a) {
  return a.empty();
}

// A whole number as the system's number-to-text conversion writes it: one blank in place of the sign when
// it is not negative (" 8", "-3").
std::string SpacedNumber(int64_t value);

inline int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

// Waits at least one pass of 2 ms, letting ticks, input and automation calls run meanwhile; no longer than
// a running automation call's deadline (ReplyDeadlineScope).
void WaitMs(int32_t milliseconds);

// Rounds halves to the even neighbour, as the whole-number conversions of the system do.
int64_t RoundHalfEven(double v);

// Counts something (a handler, a call) as under way in `count` for as long as it is on the stack.
class ScopedCount {
 public:
  explicit ScopedCount(int& count) : count_(count) { ++count_; }
  ~ScopedCount() { --count_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  int& count_;
};

}  // namespace ignova
