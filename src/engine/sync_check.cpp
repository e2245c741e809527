/*
 * Works out the phase shift of a raw cycle from the reference cylinder's pressure at two or four
 * candidate angles. CheckCycleSync samples the block and passes the pressures to
 * PhaseShiftForCandidates, whose angle it stores in the parameter set. It then sets measureDataOK,
 * which makes SyncCheckDue answer false until that flag is cleared or `always` is on.
 */
#include "engine/sync_check.h"

#include "calc/sample_position.h"
#include "params/bounded_array.h"
#include "params/engine_cycle.h"

namespace ignova {

bool SyncCheckDue(const SyncCheckSettings& settings, bool measureDataOK) {
  return !settings.never && (!measureDataOK || settings.always);
}

Variant PhaseShiftForCandidates(double a, double b, double c, double d, bool halfCycle, int16_t cycleEndAngle) {
  // With a cycleEndAngle of 720, D highest gives 720 + 360 = 1080; if D merely equals C, the next
  // rule decides.
  if (halfCycle && d > c && d > b && d > a) return Variant(cycleEndAngle + cycleEndAngle / 2.0);
  if (halfCycle && c > b && c > a) return Variant(cycleEndAngle / 2.0);
  if (b > a) return Variant(cycleEndAngle);
  return Variant(int16_t{0});
}

void CheckCycleSync(const Array2D& block, const MotorDataRecord& motorData, MessParameterRecord& messParameter,
                    float resolution, const SyncCheckSettings& settings, bool& measureDataOK) {
  const int32_t ref = motorData.ReferenceCylinder.ToInt16() - 1;
  // An empty block is refused here too, because `last` would be -1 and the clamp below would have
  // no valid column.
  if (ref < 0 || static_cast<size_t>(ref) >= block.Rows() || block.Columns() == 0) ThrowSubscriptOutOfRange();
  const double factor = motorData.ScaleFactor(ref);
  const double offset = motorData.ScaleOffset(ref);
  const double base = ChannelAngleOffset(messParameter.SampleDelayAngle.ToDouble(),
                                         messParameter.TriggerOffset.ToDouble(), motorData.IgnitionOffset(ref));
  const EngineCycleValues& ec = EngineCycle();
  const double degrees = ec.DegreesPerCycle;
  const int32_t last = static_cast<int32_t>(block.Columns()) - 1;

  const auto pressureAt = [&](double angle) {
    int32_t idx = AngleToIndex(static_cast<float>(angle), resolution);
    if (idx < 0) idx = 0;
    if (idx > last) idx = last;
    return block(static_cast<size_t>(ref), static_cast<size_t>(idx)) * factor + offset;
  };
  const double a = pressureAt(10 + base);
  const double b = pressureAt(10 + (degrees / 2 + base));
  double c = 0.0;
  double d = 0.0;
  if (settings.halfCycle) {
    c = pressureAt(10 + (degrees / 4 + base));
    d = pressureAt(10 + (degrees / 4 + degrees / 2 + base));
  }
  messParameter.PhaseShift = PhaseShiftForCandidates(a, b, c, d, settings.halfCycle, ec.CycleEndAngle);
  measureDataOK = true;
}

}  // namespace ignova
