#include "shell/utilities.h"

#include "shell/events.h"
#include "shell/stopwatch.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace ignova {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsSep(char c) { return c == '\\' || c == '/'; }

std::string TrimCopy(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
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

std::string FormatWithPoint(double value, std::string& pattern) {
  for (char& c : pattern) {
    if (c == ',') c = '.';
  }
  const std::string& p = pattern;
  // Split the pattern into the number part and the copied characters around it.
  size_t first = p.find_first_of("0#.");
  if (first == std::string::npos) return p;
  size_t last = first;
  while (last < p.size() && (p[last] == '0' || p[last] == '#' || p[last] == '.')) ++last;
  const std::string prefix = p.substr(0, first);
  const std::string numberPart = p.substr(first, last - first);
  std::string rest = p.substr(last);

  // Exponent part "E+00" / "E-00".
  int expDigits = -1;
  bool expPlus = false;
  if (rest.size() >= 2 && (rest[0] == 'E' || rest[0] == 'e') && (rest[1] == '+' || rest[1] == '-')) {
    expPlus = rest[1] == '+';
    size_t k = 2;
    while (k < rest.size() && (rest[k] == '0' || rest[k] == '#')) ++k;
    expDigits = static_cast<int>(k - 2);
    rest = rest.substr(k);
  }

  const size_t point = numberPart.find('.');
  const std::string intPat = point == std::string::npos ? numberPart : numberPart.substr(0, point);
  const std::string fracPat = point == std::string::npos ? "" : numberPart.substr(point + 1);
  int minInt = 0;
  for (char c : intPat) minInt += c == '0';
  int minFrac = 0;
  for (char c : fracPat) minFrac += c == '0';
  const int maxFrac = static_cast<int>(fracPat.size());

  int exponent = 0;
  double v = value;
  if (expDigits >= 0 && v != 0) {
    const int intDigits = std::max(1, static_cast<int>(intPat.size()));
    exponent = static_cast<int>(std::floor(std::log10(std::fabs(v)))) - (intDigits - 1);
    v = v / std::pow(10.0, exponent);
  }
  // Round halves away from zero at the shown digits.
  const double scale = std::pow(10.0, maxFrac);
  double rounded = std::round(std::fabs(v) * scale * (1 + 1e-15)) / scale;
  if (expDigits >= 0 && rounded >= std::pow(10.0, std::max<size_t>(1, intPat.size()))) {
    rounded /= 10;
    ++exponent;
  }
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", maxFrac, rounded);
  std::string digits(buf);
  std::string ip = digits, fp;
  if (const size_t dp = digits.find('.'); dp != std::string::npos) {
    ip = digits.substr(0, dp);
    fp = digits.substr(dp + 1);
  }
  if (ip == "0" && minInt == 0) ip.clear();
  while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
  while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  std::string out = prefix;
  const bool negative = value < 0 && (std::stod(ip.empty() ? "0" : ip) != 0 || (!fp.empty() && std::stod("0." + fp) != 0));
  if (negative) out += "-";
  out += ip;
  if (!fp.empty() || (point != std::string::npos && minFrac > 0)) out += "." + fp;
  if (expDigits >= 0) {
    std::string e = std::to_string(std::abs(exponent));
    while (static_cast<int>(e.size()) < expDigits) e.insert(e.begin(), '0');
    out += "E";
    out += exponent < 0 ? "-" : (expPlus ? "+" : "");
    out += e;
  }
  out += rest;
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

void WaitMs(int32_t milliseconds) {
  double total = 0;
  CTimer& timer = WaitTimer();
  do {
    timer.Start();
    LetMessagesRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LetMessagesRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.Halt();
    total = static_cast<double>(RoundHalfEven(total + timer.RunTime()));
  } while (total < milliseconds);
}

}  // namespace ignova
