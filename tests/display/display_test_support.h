// Shared set-up of the display tests: fresh program-wide records and hooks, a scripted user, the headless
// window host, a small parameter set with sized cycle buffer, and builders for layout records and cycles.
#pragma once

#include "display/default_colors.h"
#include "display/display_hooks.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/window_host.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/hooks.h"
#include "params/layout_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/layout_record.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ignova::test {

// The result-name prefixes of the kinds the displays single out; other kinds get "R<kind>_".
inline BoundedArray<std::string> DisplayResultNames() {
  BoundedArray<std::string> names(0, 99);
  for (int k = 0; k <= 99; ++k) names[k] = "R" + std::to_string(k) + "_";
  const std::pair<int, const char*> known[] = {
      {0, "P_Cyl_"},   {1, "P_Der_"},  {2, "IH_"},     {3, "QH_"},       {4, "LP_"},     {5, "HP_"},
      {6, "VOL_"},     {7, "n"},       {9, "AddChan_"}, {10, "Max_"},     {11, "AMax_"},  {12, "Pcorr_"},
      {30, "AddChnAve_"}, {33, "IMEP_"}, {34, "PMEP_"}, {35, "NMEP_"},    {40, "N"},      {42, "EXSTD"},
      {47, "E90_"},    {48, "SOI"},    {49, "EOI"},    {50, "SOC_"},     {75, "IWork_"}, {85, "IMEPSTD"}};
  for (const auto& [k, name] : known) names[k] = name;
  for (int k = 51; k <= 74; ++k) names[k] = "SLMMOD" + std::to_string(k - 50);
  return names;
}

inline DisplayChannel Channel(int16_t number, int16_t kind, int32_t color = 0) {
  DisplayChannel c;
  c.ChannelNumber = number;
  c.ResultKind = kind;
  c.Color = color;
  c.Autoscale = true;
  c.AxisVisible = true;
  return c;
}

inline DisplayLayout Record(const std::string& name, int16_t type, std::vector<DisplayChannel> channels,
                            int16_t top = 0, int16_t left = 0, int16_t width = 6000, int16_t height = 4000) {
  return LayoutRecord(name, type, std::move(channels), top, left, width, height);
}

inline DisplayLayout FreeRecord() {
  DisplayLayout r;
  r.Name = kFreeLayoutName;
  return r;
}

// Writes a measured cycle into record `index`: channel n sample j holds base + n + sin(j / 50); the speed
// row holds 1000 + base. SampleStep 1 marks the record as holding a cycle.
inline void StoreCycle(int32_t index, double base, int32_t number) {
  CycleRecord& r = Cycles().at(index);
  r.SampleStep = 1;
  r.CycleNumber = number;
  const int32_t rows = r.Curves.Count(0);
  const int32_t samples = r.Curves.Count(1);
  for (int32_t n = 0; n < rows; ++n) {
    for (int32_t j = 0; j < samples; ++j) {
      r.Curves(n, j) = n == rows - 1 ? 1000 + base : base + n + std::sin(j / 50.0);
    }
  }
  for (BoundedArray<double>* a : {&r.DerivativeCurves, &r.LowPassCurves, &r.HighPassCurves}) {
    for (double& v : a->values()) v = base;
  }
  if (auto* aq = r.AQChannelValues.ArrayIf<float>()) {
    for (int32_t c = 0; c < static_cast<int32_t>(aq->size()); ++c) aq->values()[c] = static_cast<float>(base + 100 * c);
  }
}

// Builds the records' windows without showing them.
inline void BuildHidden(std::vector<DisplayLayout> records) {
  Layouts() = std::move(records);
  InitLayouts(std::nullopt, false, false, false);
}

// The diagram window of record `index`; throws when there is none.
inline DiagramWindow& BuiltDiagram(int index) {
  auto* w = dynamic_cast<DiagramWindow*>(FindLayout(index));
  if (w == nullptr) throw std::runtime_error("no diagram window");
  return *w;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetAll();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
    InitDefaultColors();
    ParamHooks().defaultColors = [] {
      return std::vector<int32_t>(DefaultColors().begin(), DefaultColors().end());
    };
  }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    ResetHeadlessHost();
    ResetParameterSetData();
    DisplayHook() = DisplayHooks{};
    MainCommands() = MainCommandHooks{};
    ResetHeadlessControls();
    Program().ScopeVisible = true;
    Program().DisplaysRefreshed = false;
    Program().SuppressLayoutScaling = false;
    Settings().DebugMode = false;
    ResetRepeatGuard();
  }

  // A four-stroke engine with `cylinders` cylinders and `additional` additional channels, the window
  // -360..360 at 1 degree, `buffer` cycles, named channels "Zyl" with unit "bar".
  void MakeParameterSet(int16_t cylinders = 2, int16_t additional = 1, int16_t buffer = 10) {
    NewParameterSet(true);
    MotorData().CylinderCount = cylinders;
    MotorData().AdditionalChannels = additional;
    MessParameter().ScopeBuffer = buffer;
    MessParameter().WindowStart = -360;
    MessParameter().WindowEnd = 360;
    MessParameter().CdmPerCycle = 720;
    MessParameter().ResolutionIndex = 1;
    InitStructures(true);
    MessParameter().ResultNames = DisplayResultNames();
    const int32_t channels = cylinders + additional;
    for (int32_t c = 0; c <= channels; ++c) {
      MotorData().ChannelName[c] = c < cylinders ? "Zyl" : "Add";
      MotorData().Unit[c] = "bar";
      MotorGeometry().CylinderOfChannel[c] = static_cast<int16_t>(c < cylinders ? c : -1);
    }
    for (int32_t c = 0; c <= 16; ++c) MessParameter().ChannelColor[c] = Variant(DefaultColors()[c]);
    Layouts() = {FreeRecord()};
  }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
};

}  // namespace ignova::test
