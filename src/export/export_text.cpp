/*
 * Turns numbers and stored times into the exact text the export writers need. AppendFixed takes a
 * magnitude apart into 15 decimal digits, rounds on those digits and then prints them, so the
 * result follows the decimal text of a number and not its binary value. 1.005 with two decimals
 * gives 1.01, although the double lies slightly below 1.005. The remaining functions work on their
 * argument alone and share no state.
 */
#include "export/export_text.h"

#include "shell/utilities.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace ignova {
namespace {

// A magnitude as 15 significant decimal digits: digits[0] is the digit of 10^exponent.
struct Digits {
  // 15 digits are in use; the 16th place leaves room for the digit a carry puts in front.
  std::array<char, 16> d{};
  int count = 15;
  int exponent = 0;
};

Digits SignificantDigits(double magnitude) {
  Digits out;
  if (magnitude == 0) {
    out.d.fill('0');
    return out;
  }
  std::array<char, 32> buf{};
  // Precision 14 fixes the layout: the first digit at 0, the point at 1, 14 digits at 2 to 15, "e"
  // at 16 and the exponent's sign at 17. The copying below relies on these positions.
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 14);
  const char* p = buf.data();
  out.d[0] = p[0];
  for (int i = 0; i < 14; ++i) out.d[static_cast<size_t>(i + 1)] = p[2 + i];
  int e = 0;
  // from_chars accepts a minus but no plus sign, so a plus is stepped over.
  std::from_chars(p + 17 + (p[17] == '+' ? 1 : 0), res.ptr, e);
  out.exponent = e;
  return out;
}

// Keeps the digits down to 10^-decimals, rounding halves away from zero; the result may gain a digit in
// front (9.99 -> 10.0).
void RoundToDecimals(Digits& n, int decimals) {
  // The number of leading digits that survive. 2.345 with two decimals has exponent 0 and keeps 3
  // digits; the next one, a 5, rounds it up to 2.35.
  const int keep = n.exponent + decimals + 1;
  if (keep <= 0) {
    // With keep at 0 the first digit is the one that decides: 0.06 to one decimal becomes 0.1 and
    // 0.04 becomes 0. Below 0 the value is too small to round up.
    const bool up = keep == 0 && n.d[0] >= '5';
    n.d.fill('0');
    n.d[0] = up ? '1' : '0';
    n.count = 1;
    n.exponent = -decimals;
    return;
  }
  if (keep >= n.count) return;
  const bool up = n.d[static_cast<size_t>(keep)] >= '5';
  n.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && n.d[static_cast<size_t>(i)] == '9') n.d[static_cast<size_t>(i--)] = '0';
  if (i >= 0) {
    ++n.d[static_cast<size_t>(i)];
    return;
  }
  // Reached when every kept digit was a 9 and is now 0. At most 14 digits were kept here, so the
  // shift stays inside the array.
  for (int k = n.count; k > 0; --k) n.d[static_cast<size_t>(k)] = n.d[static_cast<size_t>(k - 1)];
  n.d[0] = '1';
  ++n.count;
  ++n.exponent;
}

char DigitOf(const Digits& n, int power) {
  const int index = n.exponent - power;
  return index < 0 || index >= n.count ? '0' : n.d[static_cast<size_t>(index)];
}

bool AllZero(const Digits& n) {
  for (int i = 0; i < n.count; ++i) {
    if (n.d[static_cast<size_t>(i)] != '0') return false;
  }
  return true;
}

bool IsMark(char c) { return c == '.' || c == ',' || c == '-' || c == ' '; }

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += FormatWithPoint(value, decimals == 0 ? std::string("0") : "0." + std::string(static_cast<size_t>(decimals), '0'));
    return;
  }
  Digits n = SignificantDigits(std::fabs(value));
  RoundToDecimals(n, decimals);
  // The sign waits for the rounding, so -0.001 with two decimals gives "0.00".
  if (value < 0 && !AllZero(n)) out += '-';
  // Starts at power 0 at the latest, which gives 0.5 its leading zero.
  for (int power = std::max(n.exponent, 0); power >= 0; --power) out += DigitOf(n, power);
  if (decimals > 0) {
    out += '.';
    for (int k = 1; k <= decimals; ++k) out += DigitOf(n, -k);
  }
}

int AngleDecimals(float degreesPerSample) {
  const std::string s = FormatWithPoint(static_cast<double>(degreesPerSample), "0.0000000");
  const size_t mark = s.find_first_of(".,");
  if (mark == std::string::npos) return 0;
  // Positions counted from 1, as the rule is written: p is the first character after the mark.
  auto length = static_cast<int>(s.size());
  int p = static_cast<int>(mark) + 2;
  int m = length - p;
  int decimals = 0;
  // Steps through the decimals until "00" follows. 0.125 is "0.1250000": the pairs "12", "25" and
  // "50" count three decimals, then "00" ends the loop. The length test inside ends it at four for
  // digits without such a pair.
  while (m > 1 && decimals < 5 && s.compare(static_cast<size_t>(p - 1), 2, "00") != 0) {
    ++p;
    m = length - p;
    if (m < 2) break;
    ++decimals;
  }
  return decimals;
}

bool IsNumericText(std::string_view text) {
  if (text.empty()) return false;
  size_t marks = 0;
  bool decimalSeen = false;
  bool minusSeen = false;
  bool onlyMarksSoFar = true;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !IsMark(c)) return false;
    if (!digit) ++marks;
    if (c == '.' || c == ',') {
      if (decimalSeen || onlyMarksSoFar) return false;
      decimalSeen = true;
    } else if (c == '-') {
      if (minusSeen || !onlyMarksSoFar) return false;
      minusSeen = true;
    }
    onlyMarksSoFar = onlyMarksSoFar && !digit;
  }
  // Blanks count as marks too, so a text of blanks or a lone "-" fails here for want of a digit.
  return marks < text.size();
}

std::string CommaToPoint(std::string_view text) {
  std::string out(text);
  const size_t comma = out.find(',');
  if (comma != std::string::npos && comma >= 1) out[comma] = '.';
  return out;
}

std::string SingleToText(float value) {
  std::array<char, 32> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

std::string RecordTimeText(const Variant& recordTime) {
  if (const std::string* text = recordTime.TextIf()) return *text;
  if (!recordTime.IsNumeric()) return {};
  const double days = recordTime.NumberOr(0);
  // floor keeps the day fraction positive before 1899-12-30 as well: -0.25 is day -1 plus 64800
  // seconds, which is 18:00 on 1899-12-29.
  const double whole = std::floor(days);
  const auto seconds = static_cast<qint64>(std::llround((days - whole) * 86400.0));
  const QDateTime t(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0));
  return t.addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

}  // namespace ignova
