#include "calc/result_kind_availability.h"

#include "params/parameter_records.h"

namespace ignova {

namespace {

// Options that older files never set are empty: they count as off.
bool VariantOn(const Variant& v) { return v.NumberOr(0.0) != 0.0; }

// Any row of the injection table marked as used. A row the array does not hold reads as unused.
bool AnyInjectionRowUsed() {
  const BoundedArray<float>& use = BerechnungsParameter().SoiUse;
  bool used = false;
  for (int32_t r = 0; r < MotorData().AdditionalChannels; ++r) {
    if (use.Has(r) && use[r] != 0.0F) used = true;
  }
  return used;
}

}  // namespace

bool IsResultKindAvailable(int16_t kind) {
  const MessParameterRecord& mp = MessParameter();
  const bool severalCylinders = MotorData().CylinderCount > 1;
  switch (kind) {
    case -1:
      return false;
    case 1:
      return VariantOn(mp.DerivativeOn);
    case 2: case 3: case 13: case 37: case 38: case 39: case 47: case 50: case 80: case 81:
    case 82: case 83: case 84: case 85: case 86: case 87:
      return mp.HeatReleaseOn;
    case 17: case 18: case 19: case 20:
      return mp.HeatReleaseOn && mp.StatisticsOn;
    case 41: case 42: case 79:
      return severalCylinders && mp.HeatReleaseOn && mp.StatisticsOn;
    case 4: case 5: case 14: case 15: case 16: case 29:
      return mp.KnockOn;
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
      return mp.KnockOn && mp.StatisticsOn;
    case 43: case 44: case 45: case 46: case 78:
      return severalCylinders && mp.KnockOn && mp.StatisticsOn;
    case 12:
      return VariantOn(mp.ZeroPointCorrection);
    case 33: case 34: case 35: case 36: case 75: case 76: case 77:
      return mp.XmepOn;
    case 31: case 32:
      return VariantOn(mp.MaxPressureRiseOn);
    case 48: case 49:
      return AnyInjectionRowUsed();
    default:
      return true;
  }
}

}  // namespace ignova
