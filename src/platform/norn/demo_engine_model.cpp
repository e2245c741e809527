/*
 * Computes artificial cylinder pressure and needle lift signals cycle by cycle. The constructor
 * tabulates what stays the same from cycle to cycle, ChannelCycle fills and caches one channel's
 * cycle on a grid centred on its cylinder's firing TDC, and Block maps these own cycles onto the
 * samples of the common engine cycle. The random numbers depend only on seed, row and own cycle,
 * so a cycle dropped from the cache comes out the same when computed again at the same speed. The
 * constructor checks nothing itself: the settings must have passed ValidateDemoSettings, because
 * the tables divide by several of the values tested there.
 */
#include "platform/norn/demo_engine_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ignova {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kWiebeA = 6.907755;  // ln 1000: 99.9 % burnt at the end of the burn duration
constexpr double kOverlapDeg = 20.0;  // valve overlap each side of the gas-exchange TDC
constexpr double kTwoStrokePortDeg = 110.0;
// Degrees in which the excess pressure at exhaust opening falls to about 37 %, for four-stroke and
// two-stroke cycles.
constexpr double kBlowdownDeg4 = 15.0;
constexpr double kBlowdownDeg2 = 12.0;
constexpr double kKnockScatter = 0.3;
constexpr double kNeedleNoise = 0.005;  // of the lift signal
constexpr size_t kWiebePoints = 8192;

// Advances x as well as returning a mixed value, so repeated calls spread one seed over the whole
// generator state.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// xoshiro256** seeded from (seed, channel, own cycle), with Box-Muller normals: the same numbers on every
// platform and with every standard library.
class DemoRandom {
 public:
  DemoRandom(uint64_t seed, int32_t row, int64_t cycle) {
    // The multipliers keep pairs such as row 0, cycle 1 and row 1, cycle 0 apart. Own cycles can
    // be negative; the cast wraps them in a defined way.
    uint64_t x = seed ^ (static_cast<uint64_t>(row) * 0xd1b54a32d192ed03ULL) ^
                 (static_cast<uint64_t>(cycle) * 0x8cb92ba72f3d8dd7ULL);
    for (uint64_t& s : state_) s = SplitMix(x);
  }

  double Normal() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    // Uniform() can return 0, whose logarithm is infinite, hence the reversal.
    const double u1 = 1.0 - Uniform();  // (0, 1]
    const double u2 = Uniform();
    const double radius = std::sqrt(-2.0 * std::log(u1));
    // Each pair of uniform numbers yields two normals; the second is kept for the next call.
    spare_ = radius * std::sin(2.0 * kPi * u2);
    haveSpare_ = true;
    return radius * std::cos(2.0 * kPi * u2);
  }

 private:
  static uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

  uint64_t Next() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }

  // The top 53 bits fit a double exactly, which gives evenly spaced values from 0 up to but not
  // including 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  uint64_t state_[4] = {};
  double spare_ = 0.0;
  bool haveSpare_ = false;
};

// Rises from 0 to 1 with zero slope at both ends and stays constant outside, so flanks built from
// it have no kinks. An x of 0.25 gives 0.15625.
double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// std::fmod keeps the sign of the angle, so negative results are moved up by one period: -90 with
// a period of 720 becomes 630.
double Fold(double angle, double period) {
  double a = std::fmod(angle, period);
  if (a < 0.0) a += period;
  return a;
}

}  // namespace

// Returns the first objection, or an empty text when the settings are accepted. The conditions are
// negated comparisons, so NaN is refused as well.
std::string ValidateDemoSettings(const DemoSourceSettings& s, int32_t cycleDegrees) {
  const DemoGeometry& g = s.geometry;
  if (!(g.boreMm > 0.0) || !(g.strokeMm > 0.0)) return "Demo engine: bore and stroke must be above 0";
  // Otherwise the square root in the volume formula of BuildTables would get a negative argument
  // near 90 degrees.
  if (!(g.conRodMm > g.strokeMm / 2.0))
    return "Demo engine: the connecting rod must be longer than the crank";
  if (!(g.compressionRatio > 1.0)) return "Demo engine: the compression ratio must be above 1";
  const DemoCombustion& c = s.combustion;
  if (!(c.polytropicExponent > 1.0)) return "Demo engine: the polytropic exponent must be above 1";
  if (!(c.intakePressureBar > 0.0) || !(c.exhaustPressureBar > 0.0)) {
    return "Demo engine: intake and exhaust pressures must be above 0";
  }
  // Only four-stroke cycles use these two angles; BuildTables takes fixed port angles for the
  // others. The limits keep both events clear of the valve overlap.
  if (cycleDegrees == 720 && !(c.inletClosingDeg > -360.0 + kOverlapDeg && c.inletClosingDeg < 0.0 &&
                               c.exhaustOpeningDeg > 0.0 && c.exhaustOpeningDeg < 360.0 - kOverlapDeg)) {
    return "Demo engine: inlet closing and exhaust opening must lie in the compression and expansion strokes";
  }
  if (!(c.burnDurationDeg > 0.0) || !(c.wiebeShape >= 0.0) || !(c.heatReleaseJ >= 0.0)) {
    return "Demo engine: burn duration above 0, Wiebe shape and heat release not below 0";
  }
  if (!(s.speedRpm >= 0.0)) return "Demo engine: the speed must not be negative";
  if (!(s.knock.frequencyHz > 0.0) || !(s.knock.decayMs > 0.0)) {
    return "Demo engine: knock frequency and decay must be above 0";
  }
  // The opening flank must end before the closing flank begins: with a ramp of 1 and a duration of
  // 3 degrees, the needle opens from 0 to 1 and closes from 2 to 3 after the start.
  if (!(s.injector.rampDeg > 0.0) || !(s.injector.durationDeg >= 2.0 * s.injector.rampDeg)) {
    return "Demo engine: the injection must last at least its two flanks";
  }
  if (!(s.driftPeriodCycles > 0.0)) return "Demo engine: the drift period must be above 0";
  return {};
}

DemoEngineModel::DemoEngineModel(const DemoSourceSettings& settings, const DemoConfiguration& configuration)
    : settings_(settings), config_(configuration) {
  BuildTables();
  cache_.resize(static_cast<size_t>(config_.channels));
}

void DemoEngineModel::BuildTables() {
  const int32_t S = config_.samplesPerCycle;
  const double D = config_.cycleDegrees;
  resolution_ = D / S;

  firingOffset_.resize(static_cast<size_t>(config_.cylinders));
  for (int32_t c = 0; c < config_.cylinders; ++c) {
    // Cylinders without a given offset are spaced evenly by index: four of them in 720 degrees
    // fire at 0, 180, 360 and 540.
    const double given = static_cast<size_t>(c) < settings_.firingOffsetsDeg.size()
                             ? settings_.firingOffsetsDeg[static_cast<size_t>(c)]
                             : c * D / config_.cylinders;
    firingOffset_[static_cast<size_t>(c)] = Fold(given, D);
  }

  const DemoGeometry& g = settings_.geometry;
  const DemoCombustion& comb = settings_.combustion;
  const double crank = g.strokeMm / 2.0;
  const double rod = g.conRodMm;
  const double pistonArea = kPi / 4.0 * g.boreMm * g.boreMm;  // mm²
  const double swept = pistonArea * g.strokeMm * 1e-9;        // m³
  // Follows from ratio = (swept + clearance) / clearance: a ratio of 11 leaves a tenth of the
  // swept volume.
  const double clearance = swept / (g.compressionRatio - 1.0);
  // Cylinder volume from the crank angle, with 0 at TDC; the piston's travel comes from the crank
  // and the slant of the connecting rod.
  auto volume = [&](double angleDeg) {
    const double theta = angleDeg * kPi / 180.0;
    const double s = crank / rod * std::sin(theta);
    const double travel = crank * (1.0 - std::cos(theta)) + rod * (1.0 - std::sqrt(1.0 - s * s));
    return clearance + pistonArea * travel * 1e-9;
  };

  const bool fourStroke = config_.cycleDegrees == 720;
  const double closing = fourStroke ? comb.inletClosingDeg : -kTwoStrokePortDeg;
  const double opening = fourStroke ? comb.exhaustOpeningDeg : kTwoStrokePortDeg;
  const double blowdownDeg = fourStroke ? kBlowdownDeg4 : kBlowdownDeg2;
  const double pIn = comb.intakePressureBar;
  const double pEx = fourStroke ? comb.exhaustPressureBar : comb.intakePressureBar;
  const double pOverlap = (pIn + pEx) / 2.0;
  // Pressure while the valves are open. The exhaust side ends and the intake side begins at the
  // mean of both pressures, so consecutive cycles meet without a step: 1.1 and 0.9 bar meet at
  // 1.0.
  auto gasExchange = [&](double a) {
    if (!fourStroke) return pIn;
    if (a >= D / 2.0 - kOverlapDeg)
      return pEx + (pOverlap - pEx) * SmoothStep((a - (D / 2.0 - kOverlapDeg)) / kOverlapDeg);
    if (a < -D / 2.0 + kOverlapDeg)
      return pOverlap + (pIn - pOverlap) * SmoothStep((a + D / 2.0) / kOverlapDeg);
    return a >= 0.0 ? pEx : pIn;
  };

  // The Wiebe curve 1 - exp(-a z^(m+1)), tabulated up to where it differs from 1 by less than 1e-15.
  const double exponent = comb.wiebeShape + 1.0;
  // ln(1e15) / ln(1000) is 5, so with a shape of 2 the table ends at the cube root of 5, about
  // 1.71 burn durations.
  const double complete = std::pow(std::log(1e15) / kWiebeA, 1.0 / exponent);
  wiebeStep_ = complete / static_cast<double>(kWiebePoints - 1);
  wiebe_.resize(kWiebePoints);
  for (size_t i = 0; i < kWiebePoints; ++i) {
    wiebe_[i] = 1.0 - std::exp(-kWiebeA * std::pow(static_cast<double>(i) * wiebeStep_, exponent));
  }
  // Makes the table join the constant 1 that BurntFraction returns beyond its end.
  wiebe_.back() = 1.0;

  const double kappa = comb.polytropicExponent;
  tables_.assign(static_cast<size_t>(config_.cylinders), {});
  for (int32_t c = 0; c < config_.cylinders; ++c) {
    CylinderTables& t = tables_[static_cast<size_t>(c)];
    // Sample k lies (k + 1 - o) samples after the cylinder's firing TDC, o being its offset in samples;
    // grid point 0 is the first such position at or after -cycle/2.
    const double o = firingOffset_[static_cast<size_t>(c)] / resolution_;
    // The small tolerance keeps rounding errors in o from pushing a whole number up to the next
    // sample. With 1440 samples in 720 degrees and an offset of 180, o is 360, first is -360 and
    // the grid starts at -360 degrees.
    const auto first = static_cast<int64_t>(std::ceil(-S / 2.0 + o - 1e-9));
    t.firstAngle = (static_cast<double>(first) - o) * resolution_;
    t.gridIndex.resize(static_cast<size_t>(S));
    t.cycleShift.resize(static_cast<size_t>(S));
    for (int32_t k = 0; k < S; ++k) {
      const int64_t steps = k + 1 - first;
      // The remainder of a negative number is negative in C++, hence the second step. With 1440
      // samples and an offset of 540 degrees, first is 360; sample 0 then has -359 steps, which
      // gives grid point 1081 of the previous own cycle (shift -1).
      const int64_t j = ((steps % S) + S) % S;
      t.gridIndex[static_cast<size_t>(k)] = static_cast<int32_t>(j);
      t.cycleShift[static_cast<size_t>(k)] = static_cast<int32_t>((steps - j) / S);
    }
    t.angle.resize(static_cast<size_t>(S));
    for (int32_t j = 0; j < S; ++j) t.angle[static_cast<size_t>(j)] = t.firstAngle + j * resolution_;

    // The closed phase runs from the first grid point at or after inlet closing to the last one at
    // or before exhaust opening. The limits in both loops keep the indices inside the grid and in
    // order.
    t.inletClosing = 0;
    while (t.inletClosing < S - 1 && t.angle[static_cast<size_t>(t.inletClosing)] < closing - 1e-9)
      ++t.inletClosing;
    t.exhaustOpening = S - 1;
    while (t.exhaustOpening > t.inletClosing &&
           t.angle[static_cast<size_t>(t.exhaustOpening)] > opening + 1e-9) {
      --t.exhaustOpening;
    }

    t.volumeStep.assign(static_cast<size_t>(S), 1.0);
    t.inverseMeanVolume.assign(static_cast<size_t>(S), 0.0);
    for (int32_t j = t.inletClosing; j < t.exhaustOpening; ++j) {
      const double v0 = volume(t.angle[static_cast<size_t>(j)]);
      const double v1 = volume(t.angle[static_cast<size_t>(j) + 1]);
      // Pressure ratio of a polytropic change over one grid step: p1 / p0 = (v0 / v1)^kappa. It
      // does not depend on the pressure, so all cycles can share it.
      t.volumeStep[static_cast<size_t>(j)] = std::pow(v0 / v1, kappa);
      t.inverseMeanVolume[static_cast<size_t>(j)] = 2.0 / (v0 + v1);
    }

    t.gasExchange.resize(static_cast<size_t>(S));
    for (int32_t j = 0; j < S; ++j)
      t.gasExchange[static_cast<size_t>(j)] = gasExchange(t.angle[static_cast<size_t>(j)]);

    // The excess pressure at exhaust opening decays, and has gone entirely by the end of the own cycle,
    // so that the next cycle's intake joins without a step.
    t.blowdown.assign(static_cast<size_t>(S), 0.0);
    const double openAngle = t.angle[static_cast<size_t>(t.exhaustOpening)];
    const double span = D / 2.0 - openAngle;
    const double tail = std::exp(-span / blowdownDeg);
    for (int32_t j = t.exhaustOpening + 1; j < S; ++j) {
      const double psi = t.angle[static_cast<size_t>(j)] - openAngle;
      // Subtracting the straight line brings the curve from 1 at opening to exactly 0 at half a
      // cycle after TDC, where the exponential alone would still leave the tail.
      t.blowdown[static_cast<size_t>(j)] = std::exp(-psi / blowdownDeg) - tail * psi / span;
    }
  }
}

// Interpolates linearly in the Wiebe table, z being the time since burn start in burn durations.
// The two early returns keep i + 1 inside the table.
double DemoEngineModel::BurntFraction(double z) const {
  if (z <= 0.0) return 0.0;
  const double position = z / wiebeStep_;
  if (position >= static_cast<double>(kWiebePoints - 1)) return 1.0;
  const auto i = static_cast<size_t>(position);
  const double f = position - static_cast<double>(i);
  return wiebe_[i] + f * (wiebe_[i + 1] - wiebe_[i]);
}

// The pressure rows come first, one per cylinder, and the needle rows follow in the same order:
// with four cylinders, row 6 belongs to cylinder 2.
int32_t DemoEngineModel::CylinderOfRow(int32_t row) const {
  return row < config_.cylinders ? row : (row - config_.cylinders) % config_.cylinders;
}

bool DemoEngineModel::Listed(const std::vector<int32_t>& cylinders, int32_t cylinder) const {
  return std::find(cylinders.begin(), cylinders.end(), cylinder) != cylinders.end();
}

double DemoEngineModel::FiringOffsetDeg(int32_t cylinder) const {
  return firingOffset_.at(static_cast<size_t>(cylinder));
}

// Here j is a point of the own-cycle grid, whereas CycleShift takes a sample index of the block.
double DemoEngineModel::CycleAngle(int32_t row, int32_t j) const {
  return tables_.at(static_cast<size_t>(CylinderOfRow(row))).angle.at(static_cast<size_t>(j));
}

int32_t DemoEngineModel::CycleShift(int32_t row, int32_t k) const {
  return tables_.at(static_cast<size_t>(CylinderOfRow(row))).cycleShift.at(static_cast<size_t>(k));
}

void DemoEngineModel::FillPressureCycle(int32_t cylinder, int32_t row, int64_t ownCycle, double rpm,
                                        std::vector<double>& p) const {
  const CylinderTables& t = tables_[static_cast<size_t>(cylinder)];
  const DemoCombustion& comb = settings_.combustion;
  const auto S = static_cast<size_t>(config_.samplesPerCycle);
  // The four scatter values are drawn in a fixed order even if the cylinder does not fire, so a
  // misfire leaves the noise that follows unchanged.
  DemoRandom random(settings_.seed, row, ownCycle);
  const double burnStart = comb.burnStartDeg + comb.burnStartScatterDeg * random.Normal();
  // The lower limit keeps the divisor in burntFraction positive: 40 degrees with a scatter of 0.5
  // and a draw of -3 would give -20.
  const double burnDuration =
      std::max(5.0, comb.burnDurationDeg * (1.0 + comb.burnDurationScatter * random.Normal()));
  const double heat = std::max(0.0, comb.heatReleaseJ * (1.0 + comb.heatReleaseScatter * random.Normal()));
  const double knockAmplitude =
      settings_.knock.amplitudeBar * std::max(0.0, 1.0 + kKnockScatter * random.Normal());
  const bool fires = !config_.allMotored && !Listed(settings_.misfireCylinders, cylinder) && heat > 0.0;

  p.assign(S, 0.0);
  const auto closing = static_cast<size_t>(t.inletClosing);
  const auto opening = static_cast<size_t>(t.exhaustOpening);
  auto burntFraction = [&](double angle) {
    return fires ? BurntFraction((angle - burnStart) / burnDuration) : 0.0;
  };

  // First law over the closed phase: dp = -kappa p dV/V + (kappa - 1) dQ / V, stepped as a polytropic
  // change of volume plus the pressure of the heat released in between.
  const double heatFactor = (comb.polytropicExponent - 1.0) * heat * 1e-5;  // J/m³ -> bar
  p[closing] = comb.intakePressureBar;
  // Heat that would have been released before inlet closing is left out, because only increases
  // from this point on are added.
  double before = burntFraction(t.angle[closing]);
  for (size_t j = closing; j < opening; ++j) {
    const double after = burntFraction(t.angle[j + 1]);
    p[j + 1] = p[j] * t.volumeStep[j] + heatFactor * (after - before) * t.inverseMeanVolume[j];
    before = after;
  }
  for (size_t j = 0; j < closing; ++j) p[j] = t.gasExchange[j];
  // The closed phase rarely ends at the exhaust pressure; the difference is faded out with the
  // blowdown table instead of dropping at once.
  const double excess = p[opening] - t.gasExchange[opening];
  for (size_t j = opening + 1; j < S; ++j) p[j] = t.gasExchange[j] + excess * t.blowdown[j];

  // The speed must be above 0 because the oscillation runs in time, and the angles are divided by
  // degrees per millisecond.
  if (fires && rpm > 0.0 && knockAmplitude > 0.0 && Listed(settings_.knockCylinders, cylinder)) {
    size_t peak = closing;
    for (size_t j = closing; j <= opening; ++j) {
      if (p[j] > p[peak]) peak = j;
    }
    // 360 degrees / 60000 ms is 0.006, so 1500 rpm gives 9 degrees per millisecond.
    const double degreesPerMs = rpm * 0.006;
    // The sine is 0 at the peak, so the oscillation sets in without a step.
    for (size_t j = peak; j <= opening; ++j) {
      const double ms = (t.angle[j] - t.angle[peak]) / degreesPerMs;
      p[j] += knockAmplitude * std::exp(-ms / settings_.knock.decayMs) *
              std::sin(2.0 * kPi * settings_.knock.frequencyHz * ms / 1000.0);
    }
  }

  // Noise comes after the knock search, which would otherwise pick a random spike as the peak.
  for (double& v : p) v += settings_.noiseBar * random.Normal();
  AddDrift(cylinder, row, ownCycle, p);
}

void DemoEngineModel::FillNeedleCycle(int32_t cylinder, int32_t row, int64_t ownCycle,
                                      std::vector<double>& q) const {
  const CylinderTables& t = tables_[static_cast<size_t>(cylinder)];
  const DemoInjector& inj = settings_.injector;
  DemoRandom random(settings_.seed, row, ownCycle);
  const double start = inj.startDeg + inj.startScatterDeg * random.Normal();
  const double closeFlank = start + inj.durationDeg - inj.rampDeg;
  const bool injects = settings_.injectorNeedle && !config_.allMotored;
  // Noise scales with the full lift; a lift signal of 0 falls back to a scale of 1, so the channel
  // still carries some noise.
  const double noise = kNeedleNoise * (inj.liftSignal != 0.0 ? std::fabs(inj.liftSignal) : 1.0);
  q.resize(static_cast<size_t>(config_.samplesPerCycle));
  for (size_t j = 0; j < q.size(); ++j) {
    double lift = 0.0;
    if (injects) {
      const double a = t.angle[j];
      // The product of a rising and a falling flank gives a plateau at full lift between them.
      lift = inj.liftSignal * SmoothStep((a - start) / inj.rampDeg) *
             (1.0 - SmoothStep((a - closeFlank) / inj.rampDeg));
    }
    q[j] = lift + noise * random.Normal();
  }
}

void DemoEngineModel::AddDrift(int32_t cylinder, int32_t row, int64_t ownCycle,
                               std::vector<double>& values) const {
  if (settings_.driftBar == 0.0 || values.empty()) return;
  // A sine over many cycles, a different phase per channel; over one cycle it is as good as a straight
  // line, so only its ends are evaluated.
  const double D = config_.cycleDegrees;
  const CylinderTables& t = tables_[static_cast<size_t>(cylinder)];
  // The angle counts on across own cycles, so the drift at the end of one cycle continues into the
  // next.
  const double base = static_cast<double>(ownCycle) * D + firingOffset_[static_cast<size_t>(cylinder)];
  auto drift = [&](double angle) {
    return settings_.driftBar *
           std::sin(2.0 * kPi * (base + angle) / (D * settings_.driftPeriodCycles) + 1.7 * row);
  };
  const double first = drift(t.angle.front());
  const double last = drift(t.angle.back());
  const double step = values.size() > 1 ? (last - first) / static_cast<double>(values.size() - 1) : 0.0;
  for (size_t j = 0; j < values.size(); ++j) values[j] += first + step * static_cast<double>(j);
}

// The reference points into the cache, and a later call for the same row may overwrite it. The
// speed is part of the key because it changes the knock oscillation.
const std::vector<double>& DemoEngineModel::ChannelCycle(int32_t row, int64_t ownCycle, double rpm) {
  auto& entries = cache_.at(static_cast<size_t>(row));
  ++useCounter_;
  for (CachedCycle& e : entries) {
    if (!e.values.empty() && e.ownCycle == ownCycle && e.rpm == rpm) {
      e.lastUse = useCounter_;
      return e.values;
    }
  }
  // Replaces the least recently used cycle of this row; its vector is refilled in place.
  CachedCycle& slot =
      *std::min_element(entries.begin(), entries.end(),
                        [](const CachedCycle& a, const CachedCycle& b) { return a.lastUse < b.lastUse; });
  slot.ownCycle = ownCycle;
  slot.rpm = rpm;
  slot.lastUse = useCounter_;
  const int32_t cylinder = CylinderOfRow(row);
  if (row < config_.cylinders) {
    FillPressureCycle(cylinder, row, ownCycle, rpm, slot.values);
  } else {
    FillNeedleCycle(cylinder, row, ownCycle, slot.values);
  }
  return slot.values;
}

RawBlock DemoEngineModel::Block(int64_t cycle, double rpm) {
  const auto S = static_cast<size_t>(config_.samplesPerCycle);
  RawBlock block(static_cast<size_t>(config_.channels), S);
  for (int32_t row = 0; row < config_.channels; ++row) {
    const CylinderTables& t = tables_[static_cast<size_t>(CylinderOfRow(row))];
    auto out = block.Row(static_cast<size_t>(row));
    const std::vector<double>* own = nullptr;
    // A value no real cycle has, so that the first sample fetches its cycle.
    int64_t current = std::numeric_limits<int64_t>::min();
    for (size_t k = 0; k < S; ++k) {
      const int64_t ownCycle = cycle + t.cycleShift[k];
      // The shift changes at most once within a row, so a block needs no more than two own cycles
      // per channel. The pointer is renewed at the change and the earlier cycle is not read again.
      if (ownCycle != current) {
        own = &ChannelCycle(row, ownCycle, rpm);
        current = ownCycle;
      }
      out[k] = (*own)[static_cast<size_t>(t.gridIndex[k])];
    }
  }
  return block;
}

}  // namespace ignova
