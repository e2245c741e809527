// How the parameter dialog's checks and store read its texts and cells.
#pragma once

#include "paramdialog/store_environment.h"
#include "params/variant.h"

#include <cstdint>
#include <string>

namespace ignova {

// The number at the start of a text, "," read as "."; 0 when there is none.
double Number(const std::string& text);
// The number at the start of a text, knowing only the decimal point; 0 when there is none.
double PlainNumber(const std::string& text);
// A table cell as a number; a cell holding no number counts as 0.
double CellNumber(const Variant& cell);

// The whole number nearest to the value, halves to the even neighbour; Error 6 beyond 16 bits.
int16_t ToInteger(double value);

// A pump's geometry row gives the clearance volume in place of the compression ratio in customer
// project mode.
bool UsesClearanceVolume(const StoreEnvironment& env, int engineType);

// Degrees of one engine cycle for an engine-type index: 360 for a two-stroke or a pump, else 720.
int16_t CycleDegrees(int engineType);

}  // namespace ignova
