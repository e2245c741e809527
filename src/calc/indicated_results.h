// What follows from a cylinder's mean effective pressures: the pumping part, the misfire flag and the
// indicated work, power and torque; and the mean and spread of a result over the cylinders.
//
// An invalid pressure (kInvalidResult, calc/result_sentinel.h) makes everything derived from it invalid:
// no value is computed from -888 as if it were a pressure, and an invalid IMEP flags no misfire.
// The circle constant is 3.14, as in every evaluation of this system.
#pragma once

#include <cstdint>
#include <span>

namespace ignova {

constexpr double kTorqueCircleConstant = 3.14;

struct IndicatedResults {
  float nmep = 0.0F;    // bar, whole cycle
  float imep = 0.0F;    // bar: four-stroke the high-pressure part, otherwise = nmep
  float pmep = 0.0F;    // bar: four-stroke nmep - imep, otherwise 0
  int16_t misfire = 0;  // 1 when imep < the misfire threshold
  float work = 0.0F;    // J per cycle
  float power = 0.0F;   // kW
  float torque = 0.0F;  // Nm
};

// Indicated work [J] of one cycle: imep [bar] × displacement [litres] × 100000 / 1000.
float IndicatedWork(float imep, float displacement);
// Indicated power [kW]: four-stroke W × n / 60 / 1000 / 2 (one cycle per two revolutions), two-stroke and
// pump W × n / 60 / 1000 (one cycle per revolution).
float IndicatedPower(float work, double speed, bool fourStroke);
// Indicated torque [Nm]: four-stroke W / 4 / 3.14, otherwise W / 2 / 3.14.
float IndicatedTorque(float work, bool fourStroke);

// The cylinder's results from the mean effective pressure of the whole cycle (`nmep`) and, for a
// four-stroke engine, of its high-pressure part (`highPressureMep`; ignored otherwise).
IndicatedResults CombineMeanPressures(float nmep, float highPressureMep, bool fourStroke, double misfireThreshold,
                                      float displacement, double speed);

struct MeanAndSpread {
  float mean = 0.0F;    // kInvalidResult when no value is valid
  float spread = 0.0F;  // population standard deviation; kInvalidResult when no value is valid
  int32_t count = 0;    // valid values
};

// Mean and population standard deviation of the valid values (invalid ones left out), with single
// precision sums as the cylinder statistics keep them.
MeanAndSpread MeanAndSpreadOfValid(std::span<const float> values);

}  // namespace ignova
