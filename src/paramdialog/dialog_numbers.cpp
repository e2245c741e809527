/*
 * Reads dialog texts and cells as numbers and derives the few engine-type rules that depend on
 * them.
 */
#include "paramdialog/dialog_numbers.h"

#include "shell/errors.h"
#include "shell/utilities.h"

#include <cmath>

namespace ignova {

double Number(const std::string& text) { return ParseNumber(std::string_view(text)); }

double PlainNumber(const std::string& text) { return LeadingValue(text); }

double CellNumber(const Variant& cell) { return cell.NumberOr(0); }

int16_t ToInteger(double value) {
  // This check keeps the conversion within range; the one after rounding still matters, since
  // 32767.5 passes here and rounds to 32768, while -32768.5 rounds to a valid -32768.
  if (!std::isfinite(value) || value < -32768.5 || value > 32767.5) throw Error(err::kOverflow, "Overflow");
  const int64_t rounded = RoundHalfEven(value);
  if (rounded < INT16_MIN || rounded > INT16_MAX) throw Error(err::kOverflow, "Overflow");
  return static_cast<int16_t>(rounded);
}

bool UsesClearanceVolume(const StoreEnvironment& env, int engineType) { return env.showZEL && engineType > 1; }

int16_t CycleDegrees(int engineType) { return engineType == 1 || engineType == 2 ? 360 : 720; }

}  // namespace ignova
