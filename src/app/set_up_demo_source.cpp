/*
 * Each start of the hardware rebuilds the demo engine's settings from the current parameter
 * records and only then runs the base driver's start. Firing offsets are taken over as they stand,
 * while the geometry is tried on a copy and kept only if it validates.
 */
#include "app/set_up_demo_source.h"

#include "platform/norn/demo_engine_model.h"
#include "platform/norn/norn_factory.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ignova::app {

namespace {

// The value of the first cylinder, or `fallback` where the set-up has none.
double FirstOr(const BoundedArray<float>& values, double fallback) {
  const std::vector<float>& v = values.values();
  return v.empty() ? fallback : static_cast<double>(v.front());
}

}  // namespace

DemoSourceSettings DemoSettingsForSetUp(DemoSourceSettings demo, const MotorDataRecord& motorData,
                                        const MotorGeometryRecord& geometry) {
  const std::vector<int16_t>& offsets = motorData.IgnitionOffset.values();
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  // The smaller of count and list length then decides: 4 cylinders with 6 stored offsets take the
  // first 4, and 6 cylinders with 4 offsets take all 4.
  const auto cylinders = static_cast<size_t>(motorData.CylinderCount > 0 ? motorData.CylinderCount : 0);
  demo.firingOffsetsDeg.assign(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(
                                                                     std::min(cylinders, offsets.size())));

  // The copy is made after the offsets are set, so a rejected geometry still leaves the set-up's
  // firing offsets in the returned settings.
  DemoSourceSettings candidate = demo;
  DemoGeometry& g = candidate.geometry;
  g.boreMm = FirstOr(geometry.Bore, g.boreMm);
  g.strokeMm = FirstOr(geometry.Stroke, g.strokeMm);
  g.conRodMm = FirstOr(geometry.ConRodLength, g.conRodMm);
  g.compressionRatio = FirstOr(geometry.CompressionRatio, g.compressionRatio);
  candidate.combustion.polytropicExponent =
      FirstOr(geometry.PolytropicExponent, candidate.combustion.polytropicExponent);
  // The valve events do not depend on the geometry; a two-stroke cycle leaves them out of the check.
  return ValidateDemoSettings(candidate, 360).empty() ? candidate : demo;
}

std::string SetUpDemoSource::InitHardware(int16_t sensorKind) {
  SetSettings(DemoSettingsForSetUp(Settings(), MotorData(), MotorGeometry()));
  return DemoSource::InitHardware(sensorKind);
}

void UseSetUpDemoSource() {
  SetNornDriverFactory([] { return std::make_unique<SetUpDemoSource>(); });
}

}  // namespace ignova::app
