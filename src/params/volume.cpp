/*
 * Computes cylinder volumes from the crank angle by crank-slider geometry and fills the tables
 * that hold them per sample. Volumen reads the shared geometry, writes defaults over values that
 * are too small, stores the swept volume and returns the volume in litres. PosVolBerechnung calls
 * it for each cylinder, once on the window grid and once on a grid shifted by half a sample.
 * Geometry without a solution does not throw but is reported once for each distinct set of values.
 * The tables need their sizes beforehand, because their upper bounds end the loops.
 */
#include "params/volume.h"

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/hooks.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/program.h"

#include <cmath>
#include <set>
#include <string>
#include <tuple>

namespace ignova {

VolumeTablesRecord& VolumeTables() {
  static VolumeTablesRecord tables;
  return tables;
}

namespace {

enum class GeometryFault { CompressionRatioOne, NoCrankSolution };

// Invalid geometries already reported, by cylinder, fault and the values that caused it, so that the
// thousands of volume calls of one configuration show each problem once.
using GeometryKey = std::tuple<int, GeometryFault, float, float, float, float>;
std::set<GeometryKey>& ReportedGeometries() {
  static std::set<GeometryKey> reported;
  return reported;
}

void ReportInvalidGeometry(int cylinder, GeometryFault fault, float stroke, float rod, float ratio, float pinOffset) {
  // insert gives false for a key already in the set, so a repeated fault leaves before the log and
  // the message. A changed stroke, rod, ratio or offset makes a new key and is reported again.
  if (!ReportedGeometries().insert({cylinder, fault, stroke, rod, ratio, pinOffset}).second) return;
  std::string text = "Invalid engine geometry of cylinder " + std::to_string(cylinder + 1) + ": ";
  if (fault == GeometryFault::CompressionRatioOne) {
    text += "a compression ratio of 1 gives no clearance volume; the cylinder volume cannot be computed.";
  } else {
    text += "stroke, connecting rod and pin offset allow no crank position; the piston travel cannot be computed.";
  }
  WriteLog(text, "ClsMessen Volumen", 0);
  ParamHooks().addMessage(text, true);
}

// The element of a per-channel array, or nothing when the array does not reach that index (the
// statement that needs it is then skipped, as the volume calculation skips every failing step).
template <typename T>
const T* ElementIf(const BoundedArray<T>& a, int index) {
  return a.Has(index) ? &a[index] : nullptr;
}

// The comparison is strict, so a value equal to the limit stays. A compression ratio of exactly 1
// therefore gets through and has to be caught at the division in Volumen.
template <typename T>
void ReplaceBelow(BoundedArray<T>& a, int index, T limit, T replacement) {
  if (a.Has(index) && a[index] < limit) a[index] = replacement;
}

// The bound -1 makes a loop up to it run zero times when the array lacks that dimension.
int32_t UpperOfDim(const BoundedArray<double>& a, int dim) { return a.Rank() > dim ? a.Upper(dim) : -1; }

}  // namespace

void ResetGeometryReports() { ReportedGeometries().clear(); }

float Volumen(double angle, int c) {
  MotorGeometryRecord& g = MotorGeometry();
  MotorDataRecord& m = MotorData();
  VolumeTablesRecord& t = VolumeTables();
  const double pi = kVolumeCircleConstant;

  // Swept volume from the values as stored, before any default replaces them.
  if (const float* bore = ElementIf(g.Bore, c)) {
    if (const float* stroke = ElementIf(g.Stroke, c)) {
      // Dividing millimetres by 100 gives decimetres, so the product is in litres: bore 100 and
      // stroke 100 give 1 * 3.14 / 4 * 1 = 0.785.
      const double swept = std::pow(*bore / 100.0, 2) * pi / 4 * (*stroke / 100.0);
      if (t.DisplacementVolume.Has(c)) t.DisplacementVolume[c] = static_cast<float>(swept);
    }
  }

  // The defaults go into the shared records, so the next call already takes its swept volume from
  // them.
  ReplaceBelow(g.Stroke, c, 1.0F, 100.0F);
  ReplaceBelow(g.ConRodLength, c, 1.0F, 100.0F);
  ReplaceBelow(g.Bore, c, 1.0F, 100.0F);
  ReplaceBelow(g.CompressionRatio, c, 1.0F, 10.0F);
  if (g.PolytropicExponent.Has(c) && g.PolytropicExponent[c] <= 0) g.PolytropicExponent[c] = 1.34F;
  if (m.CylinderCount < 1) m.CylinderCount = 1;

  const float* stroke = ElementIf(g.Stroke, c);
  const float* rod = ElementIf(g.ConRodLength, c);
  const float* bore = ElementIf(g.Bore, c);
  const float* ratio = ElementIf(g.CompressionRatio, c);
  // A value the arrays do not hold counts as 0 from here on. A rod length of 0 skips the travel
  // below, because the formula divides by it.
  const float r = stroke != nullptr ? *stroke / 2.0F : 0.0F;
  const float l = rod != nullptr ? *rod : 0.0F;
  const float theta = static_cast<float>(angle * pi / 180.0);
  const double area = bore != nullptr ? static_cast<double>(*bore) * *bore * pi / 4 : 0.0;
  float e = 0;
  {
    const float* crank = ElementIf(g.CrankOffset, c);
    const float* piston = ElementIf(m.PistonOffset, c);
    if (crank != nullptr && piston != nullptr) e = *crank - *piston;
  }

  // Piston travel from top dead centre [mm].
  float x = 0;
  if (l != 0) {
    // s is the sine of the rod's angle to the cylinder axis and root the square of its cosine. A
    // negative root means that the sideways distance exceeds the rod length. With stroke 100, rod
    // 200, no offset and 90 degrees, s is 0.25, root 0.9375 and x about 56.3 mm.
    const double s = static_cast<double>(r) / l * std::sin(static_cast<double>(theta)) - static_cast<double>(e) / l;
    const double root = 1.0 - s * s;
    if (root >= 0) {
      x = static_cast<float>(r * (1.0 - std::cos(static_cast<double>(theta))) + l * (1.0 - std::sqrt(root)));
    } else {
      // x stays 0 here, so the result falls back to the clearance volume.
      ReportInvalidGeometry(c, GeometryFault::NoCrankSolution, r * 2, l, ratio ? *ratio : 0.0F, e);
    }
  }

  float v = 0;
  if (ratio != nullptr && t.DisplacementVolume.Has(c)) {
    // The clearance volume is the swept volume divided by ratio - 1: 0.785 litres at a ratio of 11
    // leave 0.0785. The factor 1e-6 turns area times travel from cubic millimetres into litres.
    const float clearanceDivisor = *ratio - 1.0F;
    if (clearanceDivisor != 0) {
      v = static_cast<float>(area * x * 1e-6 + static_cast<double>(t.DisplacementVolume[c]) / clearanceDivisor);
    } else {
      ReportInvalidGeometry(c, GeometryFault::CompressionRatioOne, r * 2, l, *ratio, e);
    }
  }

  if (ParamHooks().showZEL()) {
    if (const float* rodDiameter = ElementIf(g.PistonRodDiameter, c)) {
      // The space the piston rod takes up along the travel is subtracted, again in decimetres.
      v = static_cast<float>(v - std::pow(*rodDiameter / 100.0, 2) * pi / 4 * x / 100.0);
    }
  }
  return v;
}

void PosVolBerechnung() {
  constexpr const char* kSource = "ClsMessen PosVolBerechnung";
  VolumeTablesRecord& t = VolumeTables();
  const EngineCycleValues& ec = EngineCycle();
  float res = 0;
  float s = 0;
  float h = 0;

  const bool completed = RunGuardedSteps(kSource, {
      [&] {
        // -1 remains unless a grid point matches below, so no index of an earlier configuration
        // survives.
        t.IndexHalfStart = -1;
        t.IndexHalfEnd = -1;
      },
      [&] {
        if (Cycles().empty()) ThrowSubscriptOutOfRange();
        res = Cycles()[0].Resolution;
        if (res == 0) throw Error(err::kDivisionByZero, "Division by zero");
        // Rounds down to a multiple of the resolution, also below zero: with 0.5, a start of 10.7
        // becomes 10.5 and -10.7 becomes -11.
        s = std::floor(static_cast<float>(MessParameter().WindowStart) / res) * res;
        h = t.FullCycleMode ? std::floor(static_cast<float>(ec.CycleStartAngle) / res) * res : s;
      },
  });
  if (!completed) return;

  const double startHalf = ec.CycleStartAngle / 2.0;
  const double endHalf = ec.CycleEndAngle / 2.0;
  for (int c = 0; c < MotorData().CylinderCount; ++c) {
    const bool cylinderDone = RunGuardedSteps(kSource, {
        [&] {
          const int32_t last = UpperOfDim(t.VolumeTable, 1);
          for (int32_t i = 0; i <= last; ++i) {
            // Each angle is computed from its index instead of by repeated addition, so rounding
            // errors do not pile up along the window.
            const float a = static_cast<float>(static_cast<double>(i) * res + s);
            t.VolumeTable(c, i) = Volumen(a, c);
            // The axis is the same for all cylinders, so the first one fills it.
            if (c == 0) t.AngleAxis(i) = a;
          }
        },
        [&] {
          const int32_t last = UpperOfDim(t.VolumeHalfStep, 1);
          for (int32_t j = 0; j <= last; ++j) {
            // The volume is taken half a step before the grid point: with h = 0 and res = 1, j = 0
            // uses -0.5 and j = 1 uses 0.5.
            const float a = static_cast<float>(static_cast<double>(h) - res / 2.0 + static_cast<double>(j) * res);
            t.VolumeHalfStep(c, j) = Volumen(a, c);
            const float grid = static_cast<float>(static_cast<double>(j) * res + h);
            // The search uses the unshifted grid, with a tolerance because the angles are rounded
            // floats. With h = -360, res = 1 and a cycle start of -360, the half angle -180 is
            // found at j = 180.
            if (std::fabs(grid - startHalf) < 0.001) t.IndexHalfStart = static_cast<int16_t>(j);
            if (std::fabs(grid - endHalf) < 0.001) t.IndexHalfEnd = static_cast<int16_t>(j);
          }
        },
    });
    // A failing cylinder ends the whole run, and the rows of the cylinders after it keep their
    // former contents.
    if (!cylinderDone) return;
  }
}

}  // namespace ignova
