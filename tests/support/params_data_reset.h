// Puts the program-wide data of the parameter set back to what a new process holds, so that no test
// sees what an earlier one left. Header-only: every test that includes it links the params library.
#pragma once

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/file_records.h"
#include "params/global_header.h"
#include "params/hooks.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params/volume.h"

namespace ignova::test {

inline void ResetParameterSetData() {
  MotorData() = {};
  MotorGeometry() = {};
  AcquisitionChannels() = {};
  MessParameter() = {};
  BerechnungsParameter() = {};
  LoadedFileHeader() = {};
  FileInfo() = {};
  FileReserve1() = {};
  FileReserve2() = {};
  GlobalHeader() = {};
  HeaderEntries().clear();
  Layouts().clear();
  ExportLayout() = {};
  ZELProject() = {};
  Cycles().clear();
  CycleSummaries().clear();
  ResultSlots() = {};
  CurrentCycle() = 0;
  CyclesRecorded() = 0;
  EngineCycle() = {};
  VolumeTables() = {};
  ParamHooks() = ParamsHooks{};
  ResetGeometryReports();
}

}  // namespace ignova::test
