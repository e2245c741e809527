/*
 * Computes the degree steps offered for each kind of sensor and finds the entry closest to an
 * earlier choice. Several lists start from the pulse spacing, cycleDegrees / pulses, and multiply
 * it by whole divisors or, for the clock module, divide it further. The lists come out in
 * ascending order, and NearestEntry relies on that when it stops at the first entry that reaches
 * its target.
 */
#include "paramdialog/clock_sensor_lists.h"

#include "shell/utilities.h"

#include <cmath>
#include <cstdio>

namespace ignova {
namespace {

constexpr int kMaxListDivisor = 31;
constexpr int kMaxModuleDivisor = 255;
constexpr double kCoarsest = 6;
constexpr float kFinest = 0.09F;

std::string General(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// Entries a sensor of `pulses` per cycle gives with whole divisors up to 31.
std::vector<double> DivisorResolutions(int pulses, int cycleDegrees, int edges) {
  std::vector<double> out;
  if (pulses <= 0) return out;
  // Only divisors that leave no remainder count. With 360 pulses, 720° and one edge, d = 1, 2, 3
  // give 2, 4 and 6; d = 4 gives 8 and is dropped as coarser than 6.
  for (int d = 1; d <= kMaxListDivisor; ++d) {
    if (pulses % d != 0) continue;
    const double r = static_cast<double>(d) * cycleDegrees / pulses / edges;
    if (r <= kCoarsest) out.push_back(r);
  }
  return out;
}

}  // namespace

std::string ResolutionText(double value) { return General(value, 15); }

std::string ResolutionTextSingle(float value) { return General(static_cast<double>(value), 7); }

double RoundDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

std::vector<double> CdmSensorResolutions(int pulses, int cycleDegrees, int edges) {
  return DivisorResolutions(pulses, cycleDegrees, edges);
}

std::vector<double> CaSensorResolutions() {
  std::vector<double> out;
  // Each entry doubles the one before, from 6 / 64 = 0.09375 up to 6.
  for (int i = 0; i <= 6; ++i) out.push_back(6.0 / std::pow(2.0, 6 - i));
  return out;
}

std::vector<double> TrgSensorResolutions() { return {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 0.9, 1, 2}; }

std::vector<float> TachyxCaResolutions(float baseResolution) {
  std::vector<float> out;
  // Counting down makes the list ascend. A base of 3 keeps 3 / 32 = 0.09375, while 3 / 7 has no
  // form with five decimals and is skipped.
  for (int d = kMaxModuleDivisor; d >= 1; --d) {
    const float q = static_cast<float>(static_cast<double>(baseResolution) / d);
    const bool shortDecimal = static_cast<float>(RoundDecimals(q, 5)) == q;
    if (shortDecimal && static_cast<double>(baseResolution) / d >= static_cast<double>(kFinest)) out.push_back(q);
  }
  if (!out.empty()) return out;
  // No fraction reads as a short decimal: offer fractions at least 0.09° apart.
  for (int d = kMaxModuleDivisor; d >= 1; --d) {
    const float q = baseResolution / static_cast<float>(d);
    // Entry n must reach n × 0.09. A base of 360 / 58 starts with about 0.0913 (d = 68), 0.1826 (d
    // = 34) and 0.2821 (d = 22).
    if (q >= static_cast<float>(out.size() + 1) * kFinest) out.push_back(q);
  }
  return out;
}

std::vector<double> TachyxCdmResolutions(int pulses, int cycleDegrees, int edges) {
  std::vector<double> out = DivisorResolutions(pulses, cycleDegrees, edges);
  if (pulses <= 0) return out;
  const auto finer = [&](double d) {
    return static_cast<double>(cycleDegrees) / pulses / d / edges;
  };
  const auto ends = [](double r) { return r > kCoarsest || r <= static_cast<double>(kFinest); };
  bool inserted = false;
  for (int d = 2; d <= kMaxModuleDivisor; ++d) {
    const double r = finer(d);
    // The step shrinks as d grows, so the first one at or below 0.09 ends the search, as does a
    // first step still above 6.
    if (ends(r)) break;
    if (r == RoundDecimals(r, 5)) {
      // Finer steps go to the front to keep the order. A spacing of 2 gives 1 for d = 2 and 0.5
      // for d = 4, but 2 / 3 is left out.
      out.insert(out.begin(), r);
      inserted = true;
    }
  }
  if (inserted) return out;
  // No multiple reads as a short decimal: offer multiples at least 0.09° apart.
  double limit = static_cast<double>(cycleDegrees) / pulses + 0.0001;
  for (int d = 2; d <= kMaxModuleDivisor; ++d) {
    const double r = finer(d);
    if (ends(r)) break;
    if (r < limit) {
      out.insert(out.begin(), r);
      limit = r - static_cast<double>(kFinest);
    }
  }
  return out;
}

std::vector<double> EncoderResolutions(int pulses, int cycleDegrees, int factor) {
  std::vector<double> out;
  if (pulses <= 0) return out;
  for (int d = 1; d <= kMaxListDivisor; ++d) {
    if (pulses % d != 0) continue;
    const double r = static_cast<double>(d) * cycleDegrees / pulses;
    // The limit of 6 applies before the factor: 2, 4 and 6 become 0.5, 1 and 1.5 with factor 4.
    if (r <= kCoarsest) out.push_back(r / factor);
  }
  return out;
}

int NearestEntry(const std::vector<double>& values, float r0) {
  const int count = static_cast<int>(values.size());
  if (count == 0) return -1;
  const double target = r0;
  int i = count;
  // Starts at 1 because entry 0 is compared as the left neighbour. In 2, 4, 6 a target of 3 stops
  // at 4; both distances are 1, so 4 is chosen.
  for (int p = 1; p < count; ++p) {
    if (values[static_cast<size_t>(p)] >= target) {
      i = p;
      break;
    }
  }
  // Past the end the value reads as 0. When no entry reaches the target, both returns below give
  // the last position.
  const auto value = [&](int p) { return p < count ? values[static_cast<size_t>(p)] : 0.0; };
  const double a = std::fabs(value(i - 1) - target);
  const double b = std::fabs(value(i) - target);
  if (b > a) return i - 1;
  return i < count ? i : count - 1;
}

int16_t PulseCountOf(std::string_view text) {
  const double value = std::nearbyint(LeadingValue(text));
  if (value > 32767) return 32000;
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}

}  // namespace ignova
