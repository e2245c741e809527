// Helpers of the parameter- and data-file tests: a fixture with fresh program-wide state (records, main
// window controls, settings, file hooks, a scripted user, its own program folder), a live set-up with
// recorded cycles, and a snapshot of everything a load may change. Hand-made files: test_file_writer.h.
#pragma once

#include "params/cycle_records.h"
#include "params/file_hooks.h"
#include "params/load_data.h"
#include "params/new_parameter_set.h"
#include "params/record_writer.h"
#include "params/save_data.h"
#include "params/structures.h"
#include "params/volume.h"
#include "params_test_support.h"
#include "test_file_writer.h"
#include "shell/main_caption.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ignova::test {

inline void ResetFileState() {
  ResetHeadlessControls();
  Settings() = ProgramSettings{};
  FileHooks() = DataFileHooks{};
  ProgramValues& p = Program();
  p.DataUnsaved = false;
  p.TachyxActive = false;
  p.SuppressLayoutScaling = false;
  p.CurrentFileTitle.clear();
  p.CurrentDataName.clear();
  p.WinUserName.clear();
  SetMainCaptionHandler(nullptr);
  SetCycleBufferLimit(0);
}

class DataFileTest : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    ResetFileState();
    InstallMainCaption();
    SetCycleBufferLimit(int64_t{512} << 20);
    // The default folders under the test's program folder, existing as start-up leaves them.
    for (const char* sub : {"Data", "Data/Export", "Setups"}) std::filesystem::create_directories(folder / sub);
  }
  void TearDown() override {
    ResetFileState();
    ParamsTest::TearDown();
  }

  std::filesystem::path Path(const std::string& name) const { return folder / name; }

  // The live set-up: defaults, then `cylinders` and `additional` channels and a buffer of `buffer` cycles,
  // the first `recorded` of them holding measured values.
  void MakeLiveSet(int16_t cylinders = 2, int16_t additional = 1, int16_t buffer = 10, int recorded = 3) {
    NewParameterSet(true);
    MotorData().CylinderCount = cylinders;
    MotorData().AdditionalChannels = additional;
    MessParameter().ScopeBuffer = buffer;
    InitStructures(true);
    HeaderEntries()[0].Entry = "run 7";
    for (int i = 0; i < recorded; ++i) FillCycle(Cycles()[static_cast<size_t>(i)], i);
    CyclesRecorded() = recorded;
    Program().DataUnsaved = recorded > 0;
  }

  static void FillCycle(CycleRecord& c, int i) {
    c.CycleNumber = 100 + i;
    c.SampleStep = 1;
    c.Speed = Variant(1500.0F + static_cast<float>(i));
    int k = 0;
    for (double& v : c.Curves) v = i * 10000.0 + (k++) * 0.5;
    for (float& v : c.ZeroOffset) v = 1.25F + static_cast<float>(i);
    BoundedArray<float> slow(0, 24);
    for (int j = 0; j <= 24; ++j) slow[j] = static_cast<float>(i * 100 + j);
    c.AQChannelValues = Variant::Array(slow);
    for (float& v : c.IMEP) v = 7.5F + static_cast<float>(i);
    for (float& v : c.PMEP) v = -0.25F;
    for (float& v : c.NMEP) v = 7.25F + static_cast<float>(i);
  }
};

// Everything a load may change, for "nothing changed" checks.
struct ProgramSnapshot {
  MotorDataRecord motorData = MotorData();
  MotorGeometryRecord motorGeometry = MotorGeometry();
  AcquisitionChannelsRecord acquisitionChannels = AcquisitionChannels();
  MessParameterRecord messParameter = MessParameter();
  BerechnungsParameterRecord berechnungsParameter = BerechnungsParameter();
  std::vector<DisplayLayout> layouts = Layouts();
  DisplayLayout exportLayout = ExportLayout();
  GlobalHeaderRecord globalHeader = GlobalHeader();
  std::vector<GlobalHeaderEntry> headerEntries = HeaderEntries();
  ZELProjectRecord project = ZELProject();
  std::vector<CycleRecord> cycles = Cycles();
  int32_t cyclesRecorded = CyclesRecorded();
  FileHeader loadedFileHeader = LoadedFileHeader();
  FileInfoRecord fileInfo = FileInfo();
  FileReserve1Record reserve1 = FileReserve1();
  FileReserve2Record reserve2 = FileReserve2();
  bool dataUnsaved = Program().DataUnsaved;
  std::string currentFileTitle = Program().CurrentFileTitle;
  std::string currentDataName = Program().CurrentDataName;
  int16_t windowEndInclusive = Program().WindowEndInclusive;
  std::string title = Controls().Title();
  bool returnEnabled = ReturnEnabled();
  bool operator==(const ProgramSnapshot&) const = default;
};

}  // namespace ignova::test
