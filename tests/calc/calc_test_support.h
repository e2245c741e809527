// Shared set-up of the calculation tests: fresh program-wide records for an engine configuration, a
// scripted user, a performance window that remembers its rows, and synthetic cylinder pressures.
#pragma once

#include "calc/calc_hooks.h"
#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/hooks.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {

// The message and performance windows as a test sees them.
class RecordingWindows : public MessageWindows {
 public:
  void AddMessage(const std::string& text, bool show) override { messages.push_back(text); }
  void ClearMessages() override { messages.clear(); }
  void SetPerformanceRow(int row, const std::string& text) override { rows.at(static_cast<size_t>(row)) = text; }
  std::string PerformanceRow(int row) const override { return rows.at(static_cast<size_t>(row)); }

  std::vector<std::string> messages;
  std::array<std::string, kPerformanceRowCount> rows{};
};

struct EngineConfig {
  int16_t cylinders = 1;
  int16_t additional = 0;
  int16_t windowStart = -360;
  int16_t windowEnd = 360;
  int16_t cdmPerCycle = 3600;
  int16_t resolutionIndex = 5;  // 720 × 5 / 3600 = 1 °CA per sample
  int16_t engineType = 0;
  int16_t scopeBuffer = 10;
  float bore = 81, stroke = 86, conRod = 143, compression = 10, kappa = 1.3F;
};

inline void ResetCalcProgramWideData() {
  ResetParameterSetData();
  Program().WindowEndInclusive = 1;
  Program().DisplaysRefreshed = false;
  CalcHooks() = CalcHooksRecord{};
  MaxRiseWarned() = false;
  ResetResultStatistics();
  ResetRepeatGuard();
}

// Every calculation switch off, so a test turns on what it checks.
inline void AllStagesOff() {
  MessParameterRecord& mp = MessParameter();
  mp.KnockOn = false;
  mp.StatisticsOn = false;
  mp.HeatReleaseOn = false;
  mp.XmepOn = false;
  mp.DerivativeOn = Variant(int16_t{0});
  mp.MaxPressureRiseOn = Variant(int16_t{0});
  for (float& use : BerechnungsParameter().SoiUse) use = 0;
}

// Every calculation switch on (knock threshold 2), with an injector signal at limit 1 on the first
// `injectors` additional channels.
inline void EveryStageOn(int32_t injectors) {
  MessParameterRecord& mp = MessParameter();
  mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = mp.XmepOn = true;
  mp.DerivativeOn = Variant(int16_t{1});
  mp.MaxPressureRiseOn = Variant(int16_t{1});
  mp.KnockThreshold = 2.0F;
  for (int32_t n = 0; n < injectors; ++n) {
    BerechnungsParameter().SoiUse[n] = 1.0F;
    BerechnungsParameter().SoiLimit[n] = 1.0F;
  }
}

// Builds the parameter set and the cycle buffer for `config`; every record holds no cycle yet.
inline void ConfigureEngine(const EngineConfig& config, bool allCurves = true) {
  NewParameterSet(true);
  MotorDataRecord& md = MotorData();
  MessParameterRecord& mp = MessParameter();
  md.CylinderCount = config.cylinders;
  md.AdditionalChannels = config.additional;
  md.EngineType = Variant(config.engineType);
  mp.WindowStart = config.windowStart;
  mp.WindowEnd = config.windowEnd;
  mp.CdmPerCycle = config.cdmPerCycle;
  mp.ResolutionIndex = config.resolutionIndex;
  mp.ScopeBuffer = config.scopeBuffer;
  InitStructures(allCurves);
  MotorGeometryRecord& g = MotorGeometry();
  for (int32_t c = 0; c < config.cylinders + config.additional; ++c) {
    g.Bore[c] = config.bore;
    g.Stroke[c] = config.stroke;
    g.ConRodLength[c] = config.conRod;
    g.CompressionRatio[c] = config.compression;
    g.PolytropicExponent[c] = config.kappa;
    g.PistonRodDiameter[c] = 0;
    g.CrankOffset[c] = 0;
    md.PistonOffset[c] = 0;
  }
  PosVolBerechnung();
  AllStagesOff();
}

// Window samples of the configuration.
inline int32_t Samples() { return VolumeTables().WindowPoints; }
inline double AngleAt(int32_t i) { return VolumeTables().AngleAxis[i]; }
inline double VolumeAt(int32_t cylinder, int32_t i) { return VolumeTables().VolumeTable(cylinder, i); }

// Marks record `index` as holding a cycle at `speed` rpm and fills every channel row from `curve`
// (channel, sample index) -> value.
inline void StoreCycle(int32_t index, double speed, const std::function<double(int32_t, int32_t)>& curve) {
  CycleRecord& rec = Cycles().at(static_cast<size_t>(index));
  rec.SampleStep = 1;
  rec.Speed = Variant(static_cast<float>(speed));
  const int32_t channels = rec.Curves.Count(0);
  for (int32_t ch = 0; ch < channels; ++ch) {
    for (int32_t i = 0; i < rec.Curves.Count(1); ++i) rec.Curves(ch, i) = curve(ch, i);
  }
}

// A motored cylinder: polytropic compression and expansion from 1 bar at the largest volume.
inline double MotoredPressure(int32_t cylinder, int32_t i, double kappa = 1.3) {
  const double vmax = VolumeTables().DisplacementVolume[cylinder] * (1.0 + 1.0 / (MotorGeometry().CompressionRatio[cylinder] - 1.0));
  return std::pow(vmax / VolumeAt(cylinder, i), kappa);
}

// Test fixture: fresh records, texts and result-kind table, scripted user, recording windows.
class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetCalcProgramWideData();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
    InstallMessageWindows(&windows);
    InitResultKindTable(0);
  }
  void TearDown() override {
    InstallMessageWindows(nullptr);
    ResetCalcProgramWideData();
  }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
  RecordingWindows windows;
};

}  // namespace ignova::test
