// A parameter dialog opened over parameter sets built in the test, with the acquisition software, the
// rack control, the display windows and the autosave replaced by a call log.
#pragma once

#include "paramdialog/dialog_hooks.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/dialog_values.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "acquisition/sensor_table.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"
#include "shell/ui/data_grid.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ignova::test {

// Opens the real dialog over global parameter sets and records what it asks of the outside. SetUp
// puts the globals back to defaults, installs a scripted user interface and hooks that write to
// log_, then builds a small set; a test adjusts these, calls Open and reads the controls, tables,
// messages or log. TearDown closes the dialog before the hooks go. Some tests call SetUp and
// TearDown themselves in a loop, so both must work repeatedly on one fixture object.
class ParameterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParameterSetData();
    InitDefaultTexts();
    // Cleared by hand, like the two flags after it, because a repeated SetUp within one test works
    // on the same members.
    log_.clear();
    linkActive_ = false;
    conflict_ = false;
    ResetHeadlessControls();
    ResetRepeatGuard();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // The pointer is taken before the move, as ui is empty afterwards. The installed interface
    // belongs to the program, and ui_ just looks into it.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    SensorTable() = SensorTableState{};
    Program().TachyxActive = false;
    // Not empty, so that a test can see OK clear it.
    Program().CurrentDataName = "run.cad";
    Settings() = ProgramSettings{};
    // The channel count that turns up as 32 in the logged AQChangeADType calls.
    ShellHook().hardwareChannels = [] { return int16_t{32}; };
    ParamDialog() = ParamDialogState{};
    ResetParamDialogHooks();
    ParamDialogHooks& h = ParamDialogHook();
    // Reads the member at each call, not once here, so a test can switch the link while the dialog
    // is open.
    h.aqLinkActive = [this] { return linkActive_; };
    // A conflict answers false. The argument is logged as 0 or 1, so a test sees with which value
    // the dialog asked.
    h.aqDaqTypeCheckOk = [this](bool show) {
      log_.push_back(std::string("AQDaqTypeCheckOk ") + (show ? "1" : "0"));
      return !conflict_;
    };
    h.aqReset = [this] { log_.push_back("AQReset"); };
    // Joins the arguments with blanks: code 1 with 32 channels and a set flag gives
    // "AQChangeADType 1 32 1".
    h.aqChangeADType = [this](int16_t code, int16_t channels, bool flag) {
      log_.push_back("AQChangeADType " + std::to_string(code) + " " + std::to_string(channels) + " " +
                     (flag ? "1" : "0"));
    };
    // The brackets make an empty file name visible as "AQSaveSetup []".
    h.aqSaveSetup = [this](const std::string& file) { log_.push_back("AQSaveSetup [" + file + "]"); };
    h.rackSaveSetup = [this] { log_.push_back("rackSaveSetup"); };
    h.rackReloadSetup = [this] { log_.push_back("rackReloadSetup"); };
    h.hideAllLayouts = [this] { log_.push_back("HideAllLayouts"); };
    h.showAllLayouts = [this] { log_.push_back("ShowAllLayouts"); };
    h.initTableWindows = [this] { log_.push_back("INITArrays"); };
    h.saveAutosave = [this] { log_.push_back("saveAutosave"); };
    h.updateWindowRange = [this] { log_.push_back("UpdateWindowRange"); };
    h.posVolBerechnung = [this] { log_.push_back("PosVolBerechnung"); };
    // The estimate asks the measurement driver and waits; here it answers at once.
    estimates_.clear();
    // Kept apart from log_, so that estimates do not disturb the tests that compare the whole log.
    h.estimateMemory = [this](const MemoryEstimateInput& input) {
      estimates_.push_back(input);
      return estimate_;
    };
    MakeSet(2, 1);
  }

  void TearDown() override {
    // Closing still calls hooks that write to log_, so it has to come before they are reset.
    if (ParameterDialog* d = OpenParameterDialog()) d->close();
    // The closed dialog waits for a deferred delete, and no event loop runs here to carry it out.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hooks hold this fixture's address and must not outlive it.
    ResetParamDialogHooks();
  }

  // A set of `cylinders` cylinder channels and `additional` further channels, all arrays sized to them
  // and the time slot.
  static void MakeSet(int16_t cylinders, int16_t additional, int16_t engineType = 0) {
    MotorDataRecord& md = MotorData();
    MotorGeometryRecord& mg = MotorGeometry();
    MessParameterRecord& mp = MessParameter();
    BerechnungsParameterRecord& bp = BerechnungsParameter();
    md.CylinderCount = cylinders;
    md.AdditionalChannels = additional;
    md.EngineType = Variant(engineType);
    md.ReferenceCylinder = cylinders > 0 ? Variant(1.0) : Variant();
    md.Designation = "Test engine";
    // Index of the time slot, which follows the channels: 2 cylinders and 1 additional channel
    // give last = 3, with channels at 0 to 2. The loop below therefore includes last.
    const int32_t last = cylinders + additional;
    md.InputChannel.ReDim(0, last);
    md.ChannelName.ReDim(0, last);
    md.Unit.ReDim(0, last);
    md.IgnitionOffset.ReDim(0, last);
    md.PistonOffset.ReDim(0, last);
    md.ScaleOffset.ReDim(0, last);
    md.ScaleFactor.ReDim(0, last, 1.0f);
    md.ModuleGain.ReDim(0, last, 1.0f);
    md.ModuleType.ReDim(0, last);
    md.CardOffset.ReDim(0, last);
    mg.CrankOffset.ReDim(0, last);
    mg.CylinderOfChannel.ReDim(0, last);
    mp.ChannelColor.ReDim(0, last);
    for (int32_t i = 0; i <= last; ++i) {
      // The time slot carries a text in place of a channel number, and its name and unit stay
      // empty.
      md.InputChannel[i] = i < last ? Variant(static_cast<int16_t>(i)) : Variant("DummyTime");
      md.ChannelName[i] = i < last ? "Chan" + std::to_string(i) : "";
      md.Unit[i] = i < last ? "bar" : "";
      md.IgnitionOffset[i] = static_cast<int16_t>(i * 10);
      // The cylinder's index for cylinder channels, -1 for the others: 0, 1, -1, -1 for the
      // default set.
      mg.CylinderOfChannel[i] = static_cast<int16_t>(i < cylinders ? i : -1);
      mp.ChannelColor[i] = Variant(int32_t{255 + i});
    }
    // The geometry has to pass the dialog's own check, or OK would refuse: a rod of 200 exceeds
    // half the stroke of 100, and a compression of 10 exceeds 1.
    for (BoundedArray<float>* a : {&mg.Bore, &mg.Stroke}) a->ReDim(0, last, 100.0f);
    mg.ConRodLength.ReDim(0, last, 200.0f);
    mg.CompressionRatio.ReDim(0, last, 10.0f);
    mg.PolytropicExponent.ReDim(0, last, 1.3f);
    mg.PistonRodDiameter.ReDim(0, last, 0.0f);
    mg.AQChannelCount = Variant(int16_t{0});
    // 3600 pulses over 720 degrees are 0.2 degrees each; with the 5 pulses of ResolutionIndex the
    // resolution becomes 1 degree.
    mp.CdmPerCycle = 3600;
    mp.ResolutionIndex = 5;
    mp.ScopeBuffer = 100;
    mp.WindowStart = -360;
    mp.WindowEnd = 360;
    // Sized by the additional channels alone, with one element left when there are none.
    bp.SoiChannel.ReDim(0, additional);
    bp.SoiUse.ReDim(0, additional);
    bp.SoiLimit.ReDim(0, additional);
    // The program works with the cycle of the set it holds.
    SetEngineCycleConstants(md.EngineType);
  }

  ParameterDialog& Open(int16_t page = 0, bool cancelAllowed = true) {
    ShowParameterDialog(page, cancelAllowed);
    ParameterDialog* d = OpenParameterDialog();
    EXPECT_NE(d, nullptr);
    return *d;
  }

  // An unknown name fails the test with that name and yields an empty text, so the test goes on
  // without a null access.
  static std::string Text(ParameterDialog& d, const char* name) {
    auto* edit = d.Control<QLineEdit>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit != nullptr ? edit->text().toStdString() : std::string();
  }
  static bool Ticked(ParameterDialog& d, const char* name) { return d.Control<QCheckBox>(name)->isChecked(); }
  static MemoryRecordset& Channels() { return *ParamTables().rsChannels; }
  static MemoryRecordset& Geometry() { return *ParamTables().rsGeometry; }
  static std::string Cell(MemoryRecordset& rs, int row, const char* field) {
    return rs.Value(row, field).toString().toStdString();
  }
  static float Number(MemoryRecordset& rs, int row, const char* field) { return rs.Value(row, field).toFloat(); }

  // The sources of the errors the central handler was shown, in order.
  std::vector<std::string> ErrorSources() const {
    std::vector<std::string> sources;
    for (const MsgRequest& m : ui_->messages) {
      // Errors are told from other messages by their three buttons; a plain notice with Ok is
      // passed over.
      if (m.buttons == MsgButtons::AbortRetryIgnore) sources.push_back(m.text);
    }
    return sources;
  }

  // Not owned. Each SetUp points it to the newly installed interface.
  ScriptedUserInterface* ui_ = nullptr;
  std::vector<std::string> log_;
  bool linkActive_ = false;
  bool conflict_ = false;
  std::vector<MemoryEstimateInput> estimates_;
  // Returned by the estimate hook. SetUp does not put it back, so a changed value lasts for the
  // rest of the test.
  MemoryEstimate estimate_{true, 2000, ""};
};

}  // namespace ignova::test
