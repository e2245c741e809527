// Settings of the demo source: the engine it simulates and the signals it delivers.
//
// Angles are crank-angle degrees; the angles of a cylinder's own cycle count from its firing top dead
// centre (0), compression before it, expansion after it. Cylinders are counted from 0 in channel order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct DemoGeometry {
  double boreMm = 81.0;
  double strokeMm = 86.0;
  double conRodMm = 143.0;
  double compressionRatio = 10.0;
};

struct DemoCombustion {
  double intakePressureBar = 0.95;   // during the intake stroke and at inlet closing
  double exhaustPressureBar = 1.10;  // during the exhaust stroke
  double polytropicExponent = 1.32;  // compression and expansion
  // Valve (port) events of a four-stroke engine; a two-stroke one uses its own, symmetric about BDC.
  double inletClosingDeg = -140.0;
  double exhaustOpeningDeg = 130.0;
  // Wiebe burn: start, duration (to 99.9 % burnt), shape m, heat released per cycle.
  double burnStartDeg = -15.0;
  double burnDurationDeg = 50.0;
  double wiebeShape = 2.0;
  double heatReleaseJ = 800.0;
  // Cycle-to-cycle scatter (standard deviations): start [deg], duration and heat [fraction].
  double burnStartScatterDeg = 1.5;
  double burnDurationScatter = 0.05;
  double heatReleaseScatter = 0.03;
};

struct DemoKnock {
  double amplitudeBar = 4.0;    // mean initial amplitude of the ringing; it scatters by 30 % per cycle
  double frequencyHz = 6800.0;  // first circumferential mode of an 81 mm bore
  double decayMs = 0.8;         // time constant of the decay
};

struct DemoInjector {
  double startDeg = -20.0;    // needle opening, relative to the cylinder's firing TDC
  double durationDeg = 12.0;  // open to closed
  double rampDeg = 1.5;       // opening and closing flanks
  double liftSignal = 1.0;    // signal of the fully open needle (the channel's raw unit)
  double startScatterDeg = 0.2;
};

struct DemoSourceSettings {
  double speedRpm = 2000.0;
  // Crank angle from the trigger to each cylinder's firing TDC. Cylinders without an entry fire evenly
  // spaced in channel order: cylinder c at c × cycle / cylinders.
  std::vector<double> firingOffsetsDeg;
  std::vector<int32_t> knockCylinders;    // ring after the pressure peak in every cycle
  std::vector<int32_t> misfireCylinders;  // never fire: motored cycles
  // Additional channels carry the injector-needle signal of cylinder (n mod cylinders) for additional
  // channel n; without it they carry noise around 0.
  bool injectorNeedle = true;
  uint64_t seed = 20240611;
  double noiseBar = 0.02;          // standard deviation of the sensor noise on the pressure channels
  double driftBar = 0.3;           // amplitude of the slow zero drift of the pressure sensors
  double driftPeriodCycles = 600;  // period of that drift
  DemoGeometry geometry;
  DemoCombustion combustion;
  DemoKnock knock;
  DemoInjector injector;
  std::string versionText = "Norn demo source V1.02.003";
};

}  // namespace ignova
