/*
 * Derives one cylinder's results from its mean effective pressures and, separately, averages a
 * result over cylinders. CombineMeanPressures settles imep first, then passes it to IndicatedWork,
 * whose joules feed both power and torque, so that order is required. Each step tests its own
 * input and hands the invalid marker on unchanged. Nothing is kept between calls.
 */
#include "calc/indicated_results.h"

#include "calc/result_sentinel.h"

#include <cmath>

namespace ignova {

float IndicatedWork(float imep, float displacement) {
  if (IsInvalidResult(imep)) return kInvalidResult;
  // Bar times litres is 100 J, so 10 bar over 0.5 litres gives 500 J.
  return static_cast<float>(static_cast<double>(imep) * static_cast<double>(displacement) * 100000.0 / 1000.0);
}

float IndicatedPower(float work, double speed, bool fourStroke) {
  if (IsInvalidResult(work)) return kInvalidResult;
  // 500 J at 3000 rpm gives 25 kW with one cycle per revolution, and 12.5 kW for a four-stroke.
  const double perRevolution = static_cast<double>(work) * speed / 60.0 / 1000.0;
  return static_cast<float>(fourStroke ? perRevolution / 2.0 : perRevolution);
}

float IndicatedTorque(float work, bool fourStroke) {
  if (IsInvalidResult(work)) return kInvalidResult;
  return static_cast<float>(static_cast<double>(work) / (fourStroke ? 4.0 : 2.0) / kTorqueCircleConstant);
}

IndicatedResults CombineMeanPressures(float nmep, float highPressureMep, bool fourStroke, double misfireThreshold,
                                      float displacement, double speed) {
  IndicatedResults r;
  r.nmep = nmep;
  if (fourStroke) {
    r.imep = highPressureMep;
    r.pmep = (IsInvalidResult(nmep) || IsInvalidResult(highPressureMep)) ? kInvalidResult : nmep - highPressureMep;
  } else {
    r.imep = nmep;
    r.pmep = IsInvalidResult(nmep) ? kInvalidResult : 0.0F;
  }
  // The comparison is strict, so an imep equal to the threshold is no misfire.
  r.misfire = (!IsInvalidResult(r.imep) && static_cast<double>(r.imep) < misfireThreshold) ? 1 : 0;
  r.work = IndicatedWork(r.imep, displacement);
  r.power = IndicatedPower(r.work, speed, fourStroke);
  r.torque = IndicatedTorque(r.work, fourStroke);
  return r;
}

MeanAndSpread MeanAndSpreadOfValid(std::span<const float> values) {
  MeanAndSpread out;
  float sum = 0.0F;
  for (float v : values) {
    if (IsInvalidResult(v)) continue;
    sum += v;
    ++out.count;
  }
  if (out.count == 0) {
    out.mean = kInvalidResult;
    out.spread = kInvalidResult;
    return out;
  }
  out.mean = sum / static_cast<float>(out.count);
  float squares = 0.0F;
  for (float v : values) {
    if (IsInvalidResult(v)) continue;
    const float d = v - out.mean;
    squares += d * d;
  }
  // Dividing by the count itself lets a single valid value give spread 0; 4 and 6 give mean 5 and
  // spread 1.
  const float variance = squares / static_cast<float>(out.count);
  out.spread = variance > 0.0F ? std::sqrt(variance) : 0.0F;
  return out;
}

}  // namespace ignova
