/*
 * Turns result names and values into the items a host reads, and gets the table number out of a
 * host table's name. BuildHostTelegram joins the steps: the value becomes plain decimal text, name
 * and value are padded, and the checksum of the result is appended. The routines keep no state
 * between calls, so they can be used in any order.
 */
#include "testbed/host_text.h"

#include "shell/codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace ignova {
namespace {

// Converting first makes a character outside ASCII count once, by its single code. The cast keeps
// codes above 127 positive where char is signed. "AB" gives 65 + 66 = 131.
unsigned CodeSum(std::string_view utf8) {
  unsigned sum = 0;
  for (const char c : Utf8ToCp1252(utf8)) sum += static_cast<unsigned char>(c);
  return sum % 256;
}

// 10 gives "0A" with two digits and "A" without. Callers pass sums below 256, so the buffer is
// ample.
std::string Hex(unsigned value, bool twoDigits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, twoDigits ? "%02X" : "%X", value);
  return buf;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The leading decimal number of a text ("2 MEAN" -> 2, "_2" -> 0, "" -> nothing).
std::optional<double> LeadingNumber(std::string_view s) {
  size_t end = 0;
  if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
  while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
  double v = 0;
  // from_chars accepts no leading "+", so it is stepped over. The range ends at the first
  // character that is neither digit nor point, so "2E5" reads as 2.
  const auto res = std::from_chars(s.data() + (s.size() > 0 && s[0] == '+' ? 1 : 0), s.data() + end, v);
  if (res.ec != std::errc()) return 0.0;
  return v;
}

}  // namespace

std::string CalcPUMACRC(std::string_view text) { return Hex(CodeSum(text), true); }

std::string HostValueText(float value) {
  if (!std::isfinite(value)) return kNoHostValue;
  if (value == 0) return "0";  // never "-0"
  // The shortest digits that read back as the same single ("-1.25e-04"), written out around the point.
  std::array<char, 32> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  std::string_view text(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  // The "+" of the exponent is skipped because from_chars rejects it; a "-" is kept.
  const std::string_view exponentText = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  const int before = exponent + 1;  // digits before the point
  std::string plain;
  // 1.25e-04 has digits "125" and before = -3, giving "0.000125"; 1.5e+03 has before = 4, giving
  // "1500"; 1.25e+01 has before = 2, giving "12.5".
  if (before <= 0) {
    plain = "0." + std::string(static_cast<size_t>(-before), '0') + digits;
  } else if (static_cast<size_t>(before) >= digits.size()) {
    plain = digits + std::string(static_cast<size_t>(before) - digits.size(), '0');
  } else {
    plain = digits.substr(0, static_cast<size_t>(before)) + "." + digits.substr(static_cast<size_t>(before));
  }
  return negative ? "-" + plain : plain;
}

// "IMEP_1" and 12.5 give the body "N01,IMEP_1  ,12.5    ,", whose codes add up to 1140; modulo 256
// that is 116, so "74" is appended.
std::string BuildHostTelegram(std::string_view name, float value) {
  const std::string body = "N01," + PadTo8(name) + "," + PadTo8(HostValueText(value)) + ",";
  return body + Hex(CodeSum(body), false);
}

std::string PadRight(std::string text, size_t length, char filler) {
  if (text.size() < length) text.append(length - text.size(), filler);
  return text;
}

std::string PadTo8(std::string_view text) { return PadRight(std::string(text), 8, ' '); }

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string FormatHostNumber(std::string_view text) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return kNoHostValue;
  }
  std::string s(text);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  // For "000" the search finds nothing, and the min turns that into erasing the whole text; the
  // next line then puts one "0" back.
  s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
  if (s.empty() || s[0] == '.') s.insert(s.begin(), '0');
  return s;
}

int16_t GetHostNumber(std::string_view name) {
  std::string rest = Upper(name);
  for (const char* prefix : {"PUMA", "TORNATO", "TORNADO", "SCHENK"}) {
    const std::string_view p(prefix);
    if (rest.compare(0, p.size(), p) == 0) {
      rest.erase(0, p.size());
      break;
    }
  }
  if (rest.empty()) return -1;
  const double v = LeadingNumber(rest).value_or(0);
  const double rounded = std::nearbyint(v);
  // Checked before the cast, which is undefined for a value out of range: "PUMA70000" gives -1.
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) return -1;
  return static_cast<int16_t>(rounded);
}

}  // namespace ignova
