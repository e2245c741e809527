// The measurement window's angle axis and the cylinder volume tables.
//
// Sizes are set by InitStructures, contents by PosVolBerechnung, once per configuration; the
// calculations look volumes up by sample index. The circle constant of every volume formula is 3.14,
// as the system has always computed it (results stay comparable with older evaluations).
#pragma once

#include "params/bounded_array.h"

#include <cstdint>

namespace ignova {

constexpr double kVolumeCircleConstant = 3.14;

struct VolumeTablesRecord {
  int16_t WindowPoints = 0;               // samples of the measurement window
  bool FullCycleMode = false;             // the window is shorter than the engine cycle
  BoundedArray<double> AngleAxis;         // 0..WP-1: crank angle of every window sample
  BoundedArray<double> VolumeTable;       // (cylinder 0..Cyl, sample 0..WP-1) [litres]; row Cyl unused
  BoundedArray<double> VolumeHalfStep;    // (cylinder 0..Cyl, sample 0..M) half a sample before the grid
  int16_t IndexHalfStart = -1;            // half-step index at CycleStartAngle / 2, -1 when none
  int16_t IndexHalfEnd = -1;              // half-step index at CycleEndAngle / 2, -1 when none
  BoundedArray<float> DisplacementVolume; // 0..Cyl+Add: swept volume per cylinder [litres]
};

VolumeTablesRecord& VolumeTables();

// The cylinder volume [litres] of cylinder `cylinder` (0-based) at `angle` degrees after top dead centre.
// Stores the cylinder's swept volume into DisplacementVolume and replaces invalid geometry in the
// parameter set (stroke, rod length or bore below 1 by 100, compression ratio below 1 by 10, polytropic
// exponent at or below 0 by 1.34, a cylinder count below 1 by 1). A compression ratio of exactly 1 or a
// geometry without a crank-slider solution cannot give a volume: the result is then 0 (respectively the
// clearance volume) as before, and the invalid geometry is logged and shown once in the message window.
float Volumen(double angle, int cylinder);

// Fills AngleAxis, VolumeTable, VolumeHalfStep, IndexHalfStart and IndexHalfEnd from the current
// geometry and window; the arrays must already have their sizes. Failures go to the error handler
// ("ClsMessen PosVolBerechnung").
void PosVolBerechnung();

// Forgets which invalid geometries were reported, so the next one is shown again (InitStructures and
// PosVolBerechnung call it; tests too).
void ResetGeometryReports();

}  // namespace ignova
