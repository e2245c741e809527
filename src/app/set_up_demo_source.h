// The demo source as the engine the set-up describes.
//
// A real engine fires where it fires and the user enters its firing offsets and geometry into the set-up.
// The demo engine has no such facts of its own to be measured against, so at every start of the
// hardware it takes them from the parameter set in use: each cylinder fires at its channel's ignition
// offset, and bore, stroke, connecting rod, compression ratio and polytropic exponent are those of the
// first cylinder. Its cycles then sit in the cylinders' windows and fit the volume curve the
// calculations use, whatever set-up is loaded.
#pragma once

#include "params/parameter_records.h"
#include "platform/norn/demo_source.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ignova::app {

// `demo` with the firing offsets and geometry of the set-up. A geometry the demo engine cannot run
// (a bore of 0, a rod shorter than the crank) leaves the demo's own geometry as it is.
DemoSourceSettings DemoSettingsForSetUp(DemoSourceSettings demo, const MotorDataRecord& motorData,
                                        const MotorGeometryRecord& geometry);

class SetUpDemoSource : public DemoSource {
 public:
  using DemoSource::DemoSource;
  std::string InitHardware(int16_t sensorKind) override;
};

// The program's measurement driver from now on: a SetUpDemoSource on the monotonic clock.
void UseSetUpDemoSource();

}  // namespace ignova::app
