// The parameter dialog's own state. It belongs to the one program-wide dialog and outlives its window:
// the next opening finds it as the last one left it. Every handler of the dialog reads and writes it; the
// four tables behind the grids are kept beside it in ui/dialog_tables.h.
#pragma once

#include "params/parameter_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct ParamDialogState {
  // The dialog is filled; every change handler does nothing while it is false.
  bool DialogReady = false;
  // 720 or 360: the cycle length the crank-angle entry fields refer to.
  int16_t FieldDegreesPerCycle = 720;
  // A channel set-up screen returned values that differ from the row.
  bool ChannelSetupChanged = false;
  // Cancel is enabled.
  bool CancelAllowed = true;
  // A table-row rebuild is running (re-entry guard of the row handlers).
  bool UpdatingRows = false;
  // Working copies of the geometry and acquisition-channel records; the geometry table keeps its values
  // in the first six per-cylinder arrays of GeoWork.
  MotorGeometryRecord GeoWork;
  AcquisitionChannelsRecord AcqWork;
  // Clearance volume per cylinder in litres (0..CylinderCount).
  std::vector<float> GeoClearance;
  // Name of the entry field whose structural edit waits for the apply button; the dialog's own name
  // matches no field.
  std::string PendingField;
  // Text of the focused structural field.
  std::string SavedFieldText = "1";
  // The engine's loss angle, carried through the dialog unchanged.
  float EditLossAngle = 0;
  // Opened while a stored data file is viewed: the settings that shape recorded data are locked.
  bool AnalyzeMode = false;
  // Engine type the geometry rows were built for (0 four-stroke, 1 two-stroke, 2 pump).
  int16_t GeometryEngineType = 0;
  // The opening sequence has reached its end.
  bool InitComplete = false;
  // Record values at opening, compared when the dialog is stored.
  int16_t OpenedCdmPerCycle = 0;
  int16_t OpenedResolutionIndex = 0;
  // Divisor between the stored clock pulses per cycle and the count the dialog shows.
  int32_t CdmCountDivisor = 1;
};

// The program-wide dialog state, made on first use.
ParamDialogState& ParamDialog();

// The name the dialog gives PendingField at opening.
inline constexpr char kParameterDialogName[] = "frmParameter";

}  // namespace ignova
