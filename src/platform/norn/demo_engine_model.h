// The engine the demo source simulates: raw blocks of synthetic cylinder pressure and injector-needle
// signals for one driver configuration.
//
// Each cylinder runs its own cycles, each centred on its firing TDC (angles from -cycle/2 to +cycle/2).
// Its pressure is a single-zone model: intake and exhaust strokes at low pressure joined smoothly across
// the gas-exchange TDC, polytropic compression from inlet closing, the pressure rise of a Wiebe heat
// release integrated through the first law, polytropic expansion to exhaust opening and a blowdown to the
// exhaust pressure. Burn start, duration and heat scatter from cycle to cycle; knocking cylinders ring
// after their pressure peak; misfiring cylinders (and every cylinder while a TDC detection cranks the
// engine) run motored cycles, symmetric about TDC. Sensor noise and a slow zero drift lie on top.
//
// Everything in a cylinder's cycle follows from the seed, the channel and the number of that cycle, so
// the same cycle always looks the same, whichever block or recording asks for it. The tables that depend
// only on the configuration (volumes, polytropic steps, gas-exchange pressures, where each block sample
// lies in its cylinder's cycle) are built once when the model is made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/norn/demo_settings.h"
#include "platform/norn/norn_driver.h"

namespace ignova {

struct DemoConfiguration {
  int32_t cycleDegrees = 720;     // 720 for a four-stroke engine, 360 otherwise
  int32_t samplesPerCycle = 720;  // samples of one raw block
  int32_t cylinders = 1;
  int32_t channels = 1;     // rows of a raw block, at least the cylinders
  bool allMotored = false;  // cranked unfired (TDC detection): no burn, no injection
  friend bool operator==(const DemoConfiguration&, const DemoConfiguration&) = default;
};

// "" when the settings describe an engine the model can run, otherwise what is wrong with them.
std::string ValidateDemoSettings(const DemoSourceSettings& settings, int32_t cycleDegrees);

class DemoEngineModel {
 public:
  // The settings must have passed ValidateDemoSettings; the configuration needs at least one cylinder,
  // one sample, and channels >= cylinders.
  DemoEngineModel(const DemoSourceSettings& settings, const DemoConfiguration& configuration);

  const DemoConfiguration& Configuration() const { return config_; }
  double ResolutionDeg() const { return resolution_; }

  // The raw block of engine cycle `cycle` (cycle 0 begins at the start of the acquisition; cycle -1 is
  // the one before it) at `rpm`: channels × samples, sample k at (k + 1) × resolution after the trigger.
  RawBlock Block(int64_t cycle, double rpm);

  // One channel over one of its cylinder's own cycles: element j at crank angle CycleAngle(row, j) from
  // that cylinder's firing TDC. Block sample k of engine cycle b shows own cycle b + CycleShift(row, k).
  const std::vector<double>& ChannelCycle(int32_t row, int64_t ownCycle, double rpm);
  double CycleAngle(int32_t row, int32_t j) const;
  int32_t CycleShift(int32_t row, int32_t k) const;

  // Crank angle from the trigger to the firing TDC of `cylinder`, folded into [0, cycle).
  double FiringOffsetDeg(int32_t cylinder) const;

 private:
  // Tables of one cylinder's own cycle on its sample grid.
  struct CylinderTables {
    double firstAngle = 0.0;                // angle of grid point 0, just at or after -cycle/2
    std::vector<int32_t> gridIndex;         // block sample k -> grid point j
    std::vector<int32_t> cycleShift;        // block sample k -> own cycle relative to the block's cycle
    std::vector<double> angle;              // grid point j -> crank angle [deg]
    std::vector<double> volumeStep;         // (V(j) / V(j+1))^kappa over the closed phase
    std::vector<double> inverseMeanVolume;  // 1 / mean volume between j and j+1 [1/m³]
    std::vector<double> gasExchange;        // pressure of the open cylinder [bar]
    std::vector<double> blowdown;           // weight of the excess pressure at exhaust opening
    int32_t inletClosing = 0;               // first grid point of the closed phase
    int32_t exhaustOpening = 0;             // last grid point of the closed phase
  };

  struct CachedCycle {
    int64_t ownCycle = 0;
    double rpm = -1.0;
    uint64_t lastUse = 0;
    std::vector<double> values;
  };

  void BuildTables();
  double BurntFraction(double normalisedAngle) const;
  void FillPressureCycle(int32_t cylinder, int32_t row, int64_t ownCycle, double rpm,
                         std::vector<double>& p) const;
  void FillNeedleCycle(int32_t cylinder, int32_t row, int64_t ownCycle, std::vector<double>& q) const;
  void AddDrift(int32_t cylinder, int32_t row, int64_t ownCycle, std::vector<double>& values) const;
  int32_t CylinderOfRow(int32_t row) const;
  bool Listed(const std::vector<int32_t>& cylinders, int32_t cylinder) const;

  DemoSourceSettings settings_;
  DemoConfiguration config_;
  double resolution_ = 1.0;
  std::vector<double> firingOffset_;
  std::vector<CylinderTables> tables_;
  // Burnt fraction of the Wiebe function over the normalised burn angle (angle from burn start over
  // duration), on a fine grid up to where the burn is complete to double precision.
  std::vector<double> wiebe_;
  double wiebeStep_ = 0.0;
  std::vector<std::array<CachedCycle, 4>> cache_;  // per row
  uint64_t useCounter_ = 0;
};

}  // namespace ignova
