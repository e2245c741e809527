#include "shell/utilities.h"

#include "shell/events.h"
#include "shell/stopwatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace ignova {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsSep(char c) { return c == '\\' || c == '/'; }

// Blanks only, as the system trims file names (a tab is part of a name).
std::string TrimCopy(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Reads the leading number of a text by the rules of ParseNumber (without the comma replacement).
double ReadLeadingNumber(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) s.push_back(c);
  }
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    int64_t v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      int d = -1;
      const char c = s[i];
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0 || d >= base) break;
      v = v * base + d;
    }
    return static_cast<double>(v);
  }
  size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    num.push_back(s[i++]);
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      num.push_back(s[i++]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      exp.push_back(s[j++]);
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  try {
    return std::stod(num);
  } catch (...) {
    return 0;  // out of range
  }
}

}  // namespace

int64_t RoundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

double ParseNumber(std::string& text) {
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return ReadLeadingNumber(text);
}

double ParseNumber(std::string_view text) {
  std::string copy(text);
  return ParseNumber(copy);
}

double LeadingValue(std::string_view text) { return ReadLeadingNumber(text); }

bool NumericKeyFilter(int16_t& key, bool digitsOnly, bool keyCode) {
  if (keyCode) {
    if (key >= 96 && key <= 105) key = static_cast<int16_t>(key - 48);
    else if (key == 109) key = 189;
    else if (key == 110) key = 188;
    else if (key == 108) key = 13;
  }
  if (key == 8 || key == 13 || key == 27) return false;
  const bool digit = key >= 48 && key <= 57;
  if (digitsOnly) return !digit;
  if (digit) return false;
  switch (key) {
    case 44: case 45: case 46: case 188: case 189: case 190: return false;
    default: return true;
  }
}

namespace {

// The shown digits of a number: `digits` holds its significant decimal digits (no leading zeros, at
// least one digit), `exponent` the power of ten of the first digit.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// A double as 15 significant decimal digits, the precision the system's formatting works with, so that
// 2.675 counts as 2.675 and not as the 2.67499... the binary value holds.
DecimalDigits ToDecimalDigits(double magnitude) {
  if (magnitude == 0) return {"0", 0};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", magnitude);
  const std::string s(buf);
  const size_t e = s.find('e');
  DecimalDigits d;
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.exponent = std::stoi(s.substr(e + 1));
  return d;
}

// Keeps the digits down to the power of ten `lowestPower`, rounding halves away from zero. The result
// may gain a digit in front (9.99 -> 10.0).
DecimalDigits RoundAt(DecimalDigits d, int lowestPower) {
  const int keep = d.exponent - lowestPower + 1;  // digits that stay
  if (keep <= 0) {
    // Everything is below the last shown digit; a first digit of 5 or more rounds up to one unit.
    if (keep == 0 && d.digits[0] >= '5') return {"1", lowestPower};
    return {"0", lowestPower};
  }
  if (static_cast<size_t>(keep) >= d.digits.size()) return d;
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  return d;
}

// The digit of the power of ten `power` (0 when not held).
char DigitAt(const DecimalDigits& d, int power) {
  const int index = d.exponent - power;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

bool IsZero(const DecimalDigits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

struct NumberPattern {
  std::string prefix;     // copied characters before the first placeholder
  int intDigits = 0;      // "0" and "#" before the decimal point
  int intZeros = 0;       // "0" before the decimal point: digits always written
  bool hasPoint = false;
  int fracDigits = 0;     // "0" and "#" after the decimal point
  int fracZeros = 0;      // fraction digits always written: up to the last "0" after the point
  bool hasExponent = false;
  bool exponentPlus = false;  // "E+": the sign is always written
  int exponentDigits = 0;
  std::string suffix;     // copied characters after the number
};

NumberPattern ParsePattern(const std::string& p, size_t first) {
  NumberPattern n;
  n.prefix = p.substr(0, first);
  size_t i = first;
  for (; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '.') {
      if (!n.hasPoint) n.hasPoint = true;  // a second point is no separator and shows nothing
    } else if (c == '0' || c == '#') {
      if (n.hasPoint) {
        ++n.fracDigits;
        if (c == '0') n.fracZeros = n.fracDigits;
      } else {
        ++n.intDigits;
        n.intZeros += c == '0';
      }
    } else {
      break;
    }
  }
  if (i + 1 < p.size() && (p[i] == 'E' || p[i] == 'e') && (p[i + 1] == '+' || p[i + 1] == '-')) {
    size_t k = i + 2;
    while (k < p.size() && (p[k] == '0' || p[k] == '#')) ++k;
    if (k > i + 2) {
      n.hasExponent = true;
      n.exponentPlus = p[i + 1] == '+';
      n.exponentDigits = static_cast<int>(k - i - 2);
      i = k;
    }
  }
  n.suffix = p.substr(i);
  return n;
}

// A number without a pattern: up to 15 significant digits, no exponent for ordinary magnitudes.
std::string GeneralNumber(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

}  // namespace

std::string FormatWithPoint(double value, std::string& pattern) {
  for (char& c : pattern) {
    if (c == ',') c = '.';
  }
  if (pattern.empty()) return GeneralNumber(value);
  const size_t first = pattern.find_first_of("0#.");
  if (first == std::string::npos) return pattern;
  if (!std::isfinite(value)) return GeneralNumber(value);
  const NumberPattern n = ParsePattern(pattern, first);

  DecimalDigits d = ToDecimalDigits(std::fabs(value));
  int exponent = 0;
  if (n.hasExponent && !IsZero(d)) {
    // The first significant digit fills the first integer place of the pattern.
    const int places = std::max(1, n.intDigits);
    exponent = d.exponent - (places - 1);
    d.exponent -= exponent;
    d = RoundAt(d, -n.fracDigits);
    if (d.exponent >= places) {  // rounding added a digit: 9.99E+00 -> 1.00E+01
      ++exponent;
      --d.exponent;
    }
  } else {
    d = RoundAt(d, -n.fracDigits);
  }

  std::string integerPart;
  for (int power = std::max(d.exponent, 0); power >= 0; --power) integerPart += DigitAt(d, power);
  integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));
  while (static_cast<int>(integerPart.size()) < n.intZeros) integerPart.insert(integerPart.begin(), '0');

  std::string fraction;
  for (int k = 1; k <= n.fracDigits; ++k) fraction += DigitAt(d, -k);
  while (static_cast<int>(fraction.size()) > n.fracZeros && fraction.back() == '0') fraction.pop_back();

  std::string out = n.prefix;
  if (value < 0 && !IsZero(d)) out += '-';  // no "-0.00" for a value that rounds to zero
  out += integerPart;
  if (n.hasPoint) out += '.' + fraction;
  if (n.hasExponent) {
    std::string e = std::to_string(std::abs(exponent));
    while (static_cast<int>(e.size()) < n.exponentDigits) e.insert(e.begin(), '0');
    out += 'E';
    if (exponent < 0) out += '-';
    else if (n.exponentPlus) out += '+';
    out += e;
  }
  out += n.suffix;
  return out;
}

std::string FormatWithPoint(double value, std::string_view pattern) {
  std::string copy(pattern);
  return FormatWithPoint(value, copy);
}

std::optional<std::string> GetField(std::string_view text, int16_t field, std::string& separator) {
  if (separator.empty()) separator = ";";
  if (field < 1 || text.empty()) return std::nullopt;
  if (separator.size() != 1) {
    if (field == 1) return std::string(text);
    return std::nullopt;
  }
  const char sep = separator[0];
  int count = 0;
  size_t fieldStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == sep || i + 1 == text.size()) {
      ++count;
      if (count == field) {
        std::string_view f = text.substr(fieldStart, i + 1 - fieldStart);
        if (!f.empty() && f.front() == sep) f.remove_prefix(1);
        if (!f.empty() && f.back() == sep) f.remove_suffix(1);
        return std::string(f);
      }
      fieldStart = i;  // the separator is stripped from the next field's start
    }
  }
  return std::nullopt;
}

std::optional<std::string> GetField(std::string_view text, int16_t field, std::string_view separator) {
  std::string sep(separator);
  return GetField(text, field, sep);
}

void SplitNameUnit(std::string_view text, std::string& name, std::string& unit) {
  const size_t open = text.find('[');
  if (open == std::string_view::npos || open <= 1) {
    name = std::string(text);
    unit.clear();
    return;
  }
  name = std::string(text.substr(0, open));
  const size_t close = text.find(']', open);
  if (close != std::string_view::npos && close >= open + 2) {
    unit = std::string(text.substr(open + 1, close - open - 1));
  }
}

std::string GetFileTitle(std::string_view path) {
  size_t pos = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSep(path[i])) pos = i;
  }
  return TrimCopy(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string StripFileName(std::string_view path) {
  const size_t nul = path.find('\0');
  if (nul != std::string_view::npos && nul + 1 < path.size()) return TrimCopy(path.substr(0, nul));
  size_t pos = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSep(path[i])) pos = i;
  }
  if (pos != std::string_view::npos && pos > 0) return TrimCopy(path.substr(0, pos));
  return {};
}

std::string RemoveExtension(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) return std::string(path.substr(0, dot));
  return {};
}

bool ListContainsText(const std::vector<std::string>& list, std::string_view text) {
  if (text.empty()) return true;
  for (const auto& entry : list) {
    if (entry == text) return true;
  }
  return false;
}

std::string WithoutAccessKeys(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out.push_back(caption[i]);
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out.push_back('&');
      ++i;
    }
  }
  return out;
}

void WaitMs(int32_t milliseconds) {
  double total = 0;
  CTimer& timer = WaitTimer();
  // A running automation call's deadline ends the wait early: the call must reply in time.
  do {
    timer.Start();
    LetMessagesRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LetMessagesRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.Halt();
    total = static_cast<double>(RoundHalfEven(total + timer.RunTime()));
  } while (total < milliseconds && !ReplyDeadlinePassed());
}

std::string SpacedNumber(int64_t value) { return (value >= 0 ? " " : "") + std::to_string(value); }

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace ignova
