// A checked-and-valid parameter dialog to vary, and a fixture with fresh program-wide records, texts, a
// scripted user and its own program folder.
#pragma once

#include "acquisition/sensor_table.h"
#include "paramdialog/clock_sensor_area.h"
#include "paramdialog/dialog_snapshot.h"
#include "paramdialog/store_environment.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ignova::test {

// A four-stroke engine with four cylinders on channels 0..3, window -30..90, 720 pulses at 1°.
inline ParamDialogSnapshot ValidDialog() {
  ParamDialogSnapshot d;
  d.engineType = 0;
  d.windowStart = "-30";
  d.windowEnd = "90";
  d.manDriftPos = "0";
  d.cdmCount = "720";
  d.resolution = "1";
  d.scopeBuffer = "100";
  d.preCycles = "0";
  d.triggerOffset = "0";
  d.postTriggerOffset = "0";
  d.refPoint1 = "-60";
  d.refPoint2 = "-30";
  d.acqChannelCount = "0";
  d.designation = "Test engine";
  d.cylinderCount = "4";
  d.additionalChannels = "0";
  d.referenceCylinder = "1";
  d.knockSpeed1 = "1000";
  d.knockSpeed2 = "3000";
  d.knockCorr1 = "2";
  d.knockCorr2 = "6";
  d.windowWidthRef = "30";
  d.windowWidthKnock = "30";
  d.burnPointPercent = "50";
  d.misfireThreshold = "0.5";
  d.heatReleaseStart = "-30";
  d.heatReleaseEnd = "90";
  d.timeResolution = "1";
  d.filterOrderLP = "4";
  d.filterOrderHP = "4";
  d.noiseThreshold = "0.1";
  d.knockThreshold = "0.5";
  d.hrFilterOrder = "3";
  d.khmaxLimit = "0";
  d.exaveLimit = "0";
  d.zeroCorrFilter = "0";
  d.zeroCorrPos = "-100";
  d.zeroCorrValue = "1";
  for (int i = 0; i < 4; ++i) {
    ChannelRow row;
    row.inputChannel = Variant(static_cast<int16_t>(i));
    row.name = "P" + std::to_string(i + 1);
    row.unit = "bar";
    row.cylinderOfChannel = i;
    row.color = Variant(int32_t{255});
    d.channels.push_back(row);
  }
  d.geometry = {GeometryRow{86, 86, 143, 10.5, 1.32, 0}};
  return d;
}

// Sets the counts of the dialog and gives every channel its row (channel i on input i).
inline void SetChannelCounts(ParamDialogSnapshot& d, int cylinders, int additional) {
  d.cylinderCount = std::to_string(cylinders);
  d.additionalChannels = std::to_string(additional);
  d.channels.resize(static_cast<size_t>(cylinders + additional));
  for (size_t i = 0; i < d.channels.size(); ++i) d.channels[i].inputChannel = Variant(static_cast<int16_t>(i));
}

// A clock-sensor area without options of its own: the sensor type code is `code`.
class PlainSensorArea : public ClockSensorArea {
 public:
  void StoreSensorSettings(SensorDef&, MessParameterRecord&) override {}
  int16_t SetSensorTypeIndex() override { return code; }
  int16_t code = 0;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetParameterSetData();
    Program().WindowEndInclusive = 1;
    Program().TachyxActive = false;
    Settings() = ProgramSettings{};
    SensorTable() = SensorTableState{};
    ResetRepeatGuard();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
  }
  void TearDown() override {
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    ResetParameterSetData();
    SensorTable() = SensorTableState{};
  }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
  StoreEnvironment env;
};

}  // namespace ignova::test
