/*
 * Converts INI texts to flags and numbers by two kinds of rule. ConvertB and ConvertI demand that
 * the whole text is one value and throw Error otherwise; ConvertV takes what LeadingValue finds,
 * and RoundedV limits that to a range. The Read functions fetch the text with ReadIni and apply
 * one of these, the strict ones through ReadConverted, which adds the place to the error.
 * WholeNumberOrZero stands apart and answers bad text with 0.
 */
#include "shell/program_settings.h"

#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ignova {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The value of a text that is one number and nothing else (blanks around it allowed): sign, digits with
// one decimal point ("." or ","), an exponent "E"/"D"; or "&H"/"&O" hexadecimal and octal.
std::optional<double> WholeTextNumber(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  // Three characters are needed so that at least one digit follows the prefix.
  if (s.size() >= 3 && s[0] == '&' && (Lower(s[1]) == 'h' || Lower(s[1]) == 'o')) {
    const int base = Lower(s[1]) == 'h' ? 16 : 8;
    double v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      const char c = Lower(s[i]);
      // 99 lies above both bases, so a character that is no digit fails the same test as an 8 in
      // an octal number.
      int d = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
      if (d >= base) return std::nullopt;
      // "&H1F" gives 1, then 1 * 16 + 15 = 31. Summing in a double means "&HFFFF" is 65535, not a
      // negative 16-bit value.
      v = v * base + d;
    }
    return v;
  }
  size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      number += s[i];
      digits = true;
    } else if ((s[i] == '.' || s[i] == ',') && !point) {
      // std::stod gets a point whichever sign was written, so "1,5" is 1.5. A second separator
      // ends the scan, and "1.234,5" is then rejected for its remainder.
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (Lower(s[i]) == 'e' || Lower(s[i]) == 'd')) {
    // "D" is rewritten because std::stod knows only "e" for a decimal exponent: "1D3" gives 1000.
    number += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool exponentDigits = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      number += s[i];
      exponentDigits = true;
    }
    if (!exponentDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  try {
    return std::stod(number);
  } catch (const std::out_of_range&) {
    throw Error(err::kOverflow, "Overflow");
  }
}

[[noreturn]] void TypeMismatch() { throw Error(err::kTypeMismatch, "Type mismatch"); }

template <typename T, typename Convert>
T ReadConverted(const std::filesystem::path& file, std::string_view section, std::string_view key,
                std::string_view def, Convert convert) {
  // Read outside the try block, so an error from ReadIni itself passes through unchanged.
  const std::string text = ReadIni(file, section, key, def);
  try {
    return convert(text);
  } catch (const Error& e) {
    // The error number stays the same for callers that test it; the text becomes, for example,
    // "Type mismatch: Ignova.ini [Options] Key=abc".
    throw Error(e.number(), std::string(e.what()) + ": " + file.filename().string() + " [" + std::string(section) +
                                "] " + std::string(key) + "=" + text);
  }
}

}  // namespace

ProgramSettings& Settings() {
  static ProgramSettings settings;
  return settings;
}

std::string ComSettingsText(const ProgramSettings& s) {
  return s.ComPort + ":" + s.BaudRate + "," + s.DataBits + "," + s.Parity + "," + s.StopBits;
}

bool ConvertB(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  if (EqualsNoCase(s, "true")) return true;
  if (EqualsNoCase(s, "false")) return false;
  const auto v = WholeTextNumber(s);
  // Does not return, so `v` holds a value below. An empty text also ends here, while "-1" is true
  // and "0,0" false.
  if (!v) TypeMismatch();
  return *v != 0;
}

double ConvertV(std::string_view text) { return LeadingValue(text); }

int32_t ConvertI(std::string_view text) {
  const auto v = WholeTextNumber(text);
  if (!v) TypeMismatch();
  // The range is tested on the rounded value before any conversion to an integer: 2147483647.4
  // fits, 2147483647.5 rounds up and overflows.
  const double r = std::nearbyint(*v);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
    throw Error(err::kOverflow, "Overflow");
  }
  return static_cast<int32_t>(RoundHalfEven(*v));
}

int32_t RoundedV(std::string_view text, int32_t low, int32_t high) {
  const double v = ConvertV(text);
  // Limits are compared as doubles first, so huge values never reach the rounding. `low` must not
  // exceed `high`. With 1 to 10, 0.6 gives 1, 2.5 gives 2 and 12 gives 10.
  if (!(v >= low)) return low;  // also a value that is not a number
  if (v >= high) return high;
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), low, high));
}

bool ReadFlagB(const std::filesystem::path& file, std::string_view section, std::string_view key,
               std::string_view def) {
  return ReadConverted<bool>(file, section, key, def, ConvertB);
}

bool ReadFlagV(const std::filesystem::path& file, std::string_view section, std::string_view key,
               std::string_view def) {
  // Bypasses ReadConverted, so an error raised here would not name the file and key.
  return ConvertV(ReadIni(file, section, key, def)) != 0;
}

int32_t ReadWholeI(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view def) {
  return ReadConverted<int32_t>(file, section, key, def, ConvertI);
}

int32_t WholeNumberOrZero(std::string_view text) {
  text = TrimBlanks(text);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12.5" stops early at the point, and "3000000000" is read to its end
  // but is out of range. Both give 0, which callers cannot tell from a written "0".
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace ignova
