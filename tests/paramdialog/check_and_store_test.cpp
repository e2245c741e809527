// OK of the parameter dialog on the program-wide records: the refusal box, the store as a whole, the
// rebuilds each kind of change runs, and what a failure or an active run leaves.
#include "dialog_fixture.h"
#include "paramdialog/check_and_store.h"
#include "paramdialog/parameter_store.h"
#include "params/cycle_records.h"
#include "params/save_data.h"

#include <functional>
#include <map>

namespace ignova {
namespace {

using test::ValidDialog;

// Each test starts from live records that already match the dialog, so an OK finds only the
// differences the test makes. The rebuild steps are replaced by counters in `calls`, and the tests
// check which steps ran, not what they would have done.
class CheckAndStoreTest : public test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Each callback made here adds one under its name when it runs. A name enters the map only
    // then, so `calls.empty()` means that no counted rebuild ran.
    auto count = [this](const char* name) { return [this, name] { ++calls[name]; }; };
    rebuilds.runActive = [this] { return runActive; };
    rebuilds.initStructures = count("InitStructures");
    rebuilds.startMeasureAllLayouts = count("StartMeasureAllLayouts");
    rebuilds.setMenuState = count("SetMenuState");
    rebuilds.posVolBerechnung = count("PosVolBerechnung");
    rebuilds.storedCyclesExist = [this] { return storedCycles; };
    rebuilds.reCalculateAll = count("ReCalculate");
    rebuilds.updateKanaldaten = [this] {
      ++calls["UpdateKanaldaten"];
      return captionsChanged;
    };
    rebuilds.initLayouts = count("InitLayouts");
    // The live records as a first OK of the valid dialog leaves them, with recorded cycles.
    dialog = ValidDialog();
    ASSERT_TRUE(Ok().stored);
    // The snapshot also carries the pulse count and resolution index the dialog was opened with.
    // They are taken from the records after the first OK, as a dialog opened at that point would
    // have them.
    dialog.openedCdmPerCycle = MessParameter().CdmPerCycle;
    dialog.openedResolutionIndex = MessParameter().ResolutionIndex;
    calls.clear();
    // These two are markers: a store that rebuilds the structures turns 25 into 0 and the window
    // end from 0 into 1. They are set after the first OK so that its own rebuilds cannot overwrite
    // them.
    CyclesRecorded() = 25;
    Program().WindowEndInclusive = 0;
  }

  OkResult Ok() {
    test::PlainSensorArea area;
    return CheckAndStoreParameter(dialog, env, area, rebuilds);
  }

  // Looks up with `find`, because `operator[]` would insert a zero entry for a name that never ran
  // and make a later `calls.empty()` fail.
  int Calls(const std::string& name) const {
    auto it = calls.find(name);
    return it == calls.end() ? 0 : it->second;
  }

  ParamDialogSnapshot dialog;
  StoreRebuilds rebuilds;
  std::map<std::string, int> calls;
  // The callbacks read these flags through `this` at the moment they run, so a test can change
  // them between two OKs without setting the callbacks again.
  bool runActive = false;
  bool storedCycles = true;
  bool captionsChanged = false;
};

TEST_F(CheckAndStoreTest, ARefusalListsEveryFailureAndStoresNothing) {
  const MessParameterRecord before = MessParameter();
  // Three faults are planted: a buffer below 2, a second channel on input 0 and a scale factor of
  // 0. Only the first two refuse the OK; the scale factor is set to 1 without a line in the box.
  dialog.scopeBuffer = "1";
  dialog.channels[1].inputChannel = Variant(int16_t{0});
  dialog.channels[2].scaleFactor = 0;
  const OkResult r = Ok();
  EXPECT_FALSE(r.stored);
  EXPECT_EQ(r.page, 3);
  ASSERT_EQ(user->messages.size(), 1U);
  // "channel 2" counts from one and means `channels[1]`, while "measurement channel 0" is the
  // input number that both channels use.
  EXPECT_EQ(user->messages[0].text,
            "Can't save parameter\rFollowing settings are incorrect:\rScopebuffer >= 2 <= 32767\r"
            "The measurement channel 0 is more than once in list (channel 2).\r");
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(dialog.channels[2].scaleFactor, 1);  // repaired in the dialog all the same
  EXPECT_EQ(MessParameter(), before);
  EXPECT_TRUE(calls.empty());
}

TEST_F(CheckAndStoreTest, EachKindOfChangeRunsItsRebuilds) {
  struct Case {
    const char* name;
    std::function<void(ParamDialogSnapshot&)> change;
    bool structural;
  };
  // The order matters: the live records keep what the previous case stored, so each case also
  // takes that change back. The cases that are not structural come first, since undoing a buffer
  // or window change would itself rebuild the structures.
  const std::vector<Case> cases = {
      {"unchanged", [](ParamDialogSnapshot&) {}, false},
      {"designation", [](ParamDialogSnapshot& d) { d.designation = "B"; }, false},
      {"scale factor", [](ParamDialogSnapshot& d) { d.channels[0].scaleFactor = 4; }, false},
      {"buffer", [](ParamDialogSnapshot& d) { d.scopeBuffer = "50"; }, true},
      {"window", [](ParamDialogSnapshot& d) { d.windowEnd = "120"; }, true},
      {"cylinders", [](ParamDialogSnapshot& d) { test::SetChannelCounts(d, 2, 0); }, true},
      {"engine type", [](ParamDialogSnapshot& d) { d.engineType = 1; }, true},
      {"acquisition count", [](ParamDialogSnapshot& d) { d.acqChannelCount = "1"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamDialogSnapshot d = dialog;
    c.change(d);
    // `dialog` now holds the changed values and `d` the original ones; the swap at the end of the
    // loop puts the original back for the next case.
    std::swap(d, dialog);
    calls.clear();
    CyclesRecorded() = 25;
    Program().WindowEndInclusive = 0;
    EXPECT_TRUE(Ok().stored);
    const int n = c.structural ? 1 : 0;
    EXPECT_EQ(Calls("InitStructures"), n);
    EXPECT_EQ(Calls("StartMeasureAllLayouts"), n);
    EXPECT_EQ(Calls("SetMenuState"), n);
    // The volume tables and the stored cycles are recalculated only in data view, which this test
    // does not switch on.
    EXPECT_EQ(Calls("PosVolBerechnung"), 0);
    EXPECT_EQ(Calls("ReCalculate"), 0);
    // The channel data are updated at every stored OK, even an unchanged one. The layouts are
    // rebuilt only when that update returns true, and `captionsChanged` is false here.
    EXPECT_EQ(Calls("UpdateKanaldaten"), 1);
    EXPECT_EQ(Calls("InitLayouts"), 0);
    EXPECT_EQ(CyclesRecorded(), c.structural ? 0 : 25);
    EXPECT_EQ(Program().WindowEndInclusive, c.structural ? 1 : 0);
    std::swap(d, dialog);
  }
}

TEST_F(CheckAndStoreTest, ChangedCaptionsRebuildTheWindows) {
  // The update callback is a stub, so the new name alone would not make it return true. The flag
  // stands for its answer, and the name is checked separately in the motor data.
  captionsChanged = true;
  dialog.channels[0].name = "Zyl";
  EXPECT_TRUE(Ok().stored);
  EXPECT_EQ(MotorData().ChannelName[0], "Zyl");
  EXPECT_EQ(Calls("InitLayouts"), 1);
}

TEST_F(CheckAndStoreTest, APostTriggerChangeInDataViewRecalculatesTheStoredCycles) {
  dialog.analyzeMode = true;
  dialog.postTriggerOffset = "10";
  EXPECT_TRUE(Ok().stored);
  // The offset is subtracted from both ends of the window. Unlike a typed change of the window,
  // this shift leaves the structures and the 25 recorded cycles in place, because the cycles are
  // recalculated.
  EXPECT_EQ(MessParameter().WindowStart, -20);
  EXPECT_EQ(MessParameter().WindowEnd, 100);
  EXPECT_EQ(Calls("PosVolBerechnung"), 1);
  EXPECT_EQ(Calls("ReCalculate"), 1);
  EXPECT_EQ(Calls("InitStructures"), 0);
  EXPECT_EQ(CyclesRecorded(), 25);

  // Without a stored cycle there is nothing to recalculate; the window moves all the same.
  storedCycles = false;
  calls.clear();
  // The offset applies to the window as the dialog shows it, so the texts must hold the stored
  // window first: -20 - 5 = -25. With the old texts the shift would start from the old window.
  dialog.windowStart = "-20";  // as the dialog shows the shifted window when opened again
  dialog.windowEnd = "100";
  dialog.postTriggerOffset = "5";
  EXPECT_TRUE(Ok().stored);
  EXPECT_EQ(MessParameter().WindowStart, -25);
  EXPECT_EQ(Calls("InitStructures"), 0);
  EXPECT_EQ(Calls("PosVolBerechnung"), 1);
  EXPECT_EQ(Calls("ReCalculate"), 0);
}

// In data view the calculation switches keep the buffer; any change of what the calculations use
// recalculates the loaded cycles at once, with the volume tables rebuilt first. Changes the
// calculations do not read recalculate nothing.
TEST_F(CheckAndStoreTest, ChangedCalculationSettingsRecalculateTheStoredCycles) {
  struct Case {
    const char* name;
    std::function<void(ParamDialogSnapshot&)> change;
    bool recalculates;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](ParamDialogSnapshot&) {}, false},
      {"designation", [](ParamDialogSnapshot& d) { d.designation = "B"; }, false},
      {"scale factor", [](ParamDialogSnapshot& d) { d.channels[0].scaleFactor = 4; }, false},
      {"heat release", [](ParamDialogSnapshot& d) { d.heatRelease = d.heatRelease != 0 ? 0 : 1; }, true},
      {"mean pressures", [](ParamDialogSnapshot& d) { d.xmep = d.xmep != 0 ? 0 : 1; }, true},
      {"knock", [](ParamDialogSnapshot& d) { d.knock = d.knock != 0 ? 0 : 1; }, true},
      {"statistics", [](ParamDialogSnapshot& d) { d.statistics = d.statistics != 0 ? 0 : 1; }, true},
      {"burn point", [](ParamDialogSnapshot& d) { d.burnPointPercent = "73"; }, true},
      {"misfire threshold", [](ParamDialogSnapshot& d) { d.misfireThreshold = "0.7"; }, true},
      {"bore", [](ParamDialogSnapshot& d) { d.geometry[0].bore += 1; }, true},
  };
  dialog.analyzeMode = true;
  // Stores once in data view before the loop, so that the first case differs from the live records
  // only by its own change.
  ASSERT_TRUE(Ok().stored);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamDialogSnapshot d = dialog;
    c.change(d);
    std::swap(d, dialog);
    // Every change is stored twice, with and without an active run. Both must be accepted, since
    // none of them touches the buffer, but the recalculation is left out while the run is active.
    for (const bool running : {false, true}) {
      SCOPED_TRACE(running ? "while a run is active" : "loaded data");
      runActive = running;
      calls.clear();
      EXPECT_TRUE(Ok().stored);
      const bool recalculated = c.recalculates && !running;
      EXPECT_EQ(Calls("ReCalculate"), recalculated ? 1 : 0);
      EXPECT_EQ(Calls("PosVolBerechnung"), recalculated ? 1 : 0);
      EXPECT_EQ(Calls("InitStructures"), 0);
      EXPECT_EQ(CyclesRecorded(), 25);
      // The original values are stored between the two passes. Otherwise the second pass would
      // find its change already in the records, and the absence of a recalculation would prove
      // nothing.
      std::swap(d, dialog);  // back, so that the next OK changes it again
      calls.clear();
      runActive = false;
      EXPECT_TRUE(Ok().stored);
      // Puts the changed dialog back for the next pass; the swap after the inner loop then
      // restores the original for the next case.
      std::swap(d, dialog);
    }
    std::swap(d, dialog);
  }
}

TEST_F(CheckAndStoreTest, AFailedStoreLeavesTheRecordsAndTheAutosaveFileAsTheyWere) {
  // The autosave file is written before the failure and again after it. Equal contents show that
  // nothing of the failed store reached the records the file is made from.
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  const std::string file = folder.ReadFile("$Autosave.cap");
  const ParameterRecords before = LiveParameterRecords();
  SensorTable().Sensors = {SensorDef{}};
  SensorTable().Sensors[0].Name = "CDM Sensor";
  SensorTable().Sensors[0].Mode = kSensorEncoder;
  SensorTable().Sensors[0].Encoder_Mode = 2;
  env.tachyxActive = true;
  dialog.tachyxSensor = 0;
  dialog.tachyxSensorText = "CDM Sensor";
  // The encoder mode 2 counts four times per pulse, so the store meets 21600 × 4 = 86400 and
  // fails.
  dialog.cdmCount = "21600";  // four times that is beyond what a record holds
  // This change is valid by itself. The comparison of the motor data below would show it if the
  // store kept the part it had handled before the failure.
  dialog.designation = "changed before the failure";
  // The answers are used in order: Retry runs the store again, which fails for the same reason,
  // and Abort ends it. That makes two messages.
  user->answers = {MsgRetry, MsgAbort};
  const OkResult r = Ok();
  EXPECT_FALSE(r.stored);
  // A failed store gives page -1, as does the refusal during a run, whereas the refused settings
  // in the first test gave a page number.
  EXPECT_EQ(r.page, -1);
  ASSERT_EQ(user->messages.size(), 2U);  // asked again after Retry
  EXPECT_NE(user->messages[1].text.find("frmParameter SaveData"), std::string::npos);
  EXPECT_EQ(MotorData(), before.motorData);
  EXPECT_EQ(MotorGeometry(), before.motorGeometry);
  EXPECT_EQ(MessParameter(), before.messParameter);
  EXPECT_EQ(BerechnungsParameter(), before.berechnungsParameter);
  EXPECT_EQ(AcquisitionChannels(), before.acquisitionChannels);
  // The store also writes a count into the chosen sensor, so the sensor table has to stay as it
  // was along with the parameter records.
  EXPECT_EQ(SensorTable().Sensors[0].CdmCount, 0);
  EXPECT_EQ(CyclesRecorded(), 25);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  EXPECT_EQ(folder.ReadFile("$Autosave.cap"), file);
}

TEST_F(CheckAndStoreTest, WhileARunIsActiveOnlyChangesThatKeepTheBufferAreStored) {
  runActive = true;
  const MessParameterRecord before = MessParameter();
  // A buffer of 50 instead of 100 would rebuild the structures a running measurement uses, so the
  // whole OK is refused.
  dialog.scopeBuffer = "50";
  const OkResult r = Ok();
  EXPECT_FALSE(r.stored);
  EXPECT_EQ(r.page, -1);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text,
            "Can't save parameter\rFollowing settings are incorrect:\rA measurement is running.\r");
  EXPECT_EQ(MessParameter(), before);
  EXPECT_EQ(CyclesRecorded(), 25);
  EXPECT_TRUE(calls.empty());

  // Returns to the buffer the live records already hold. The designation is then the only
  // difference, and it is stored although the run is still active.
  dialog.scopeBuffer = "100";
  dialog.designation = "renamed during the run";
  EXPECT_TRUE(Ok().stored);
  EXPECT_EQ(MotorData().Designation, "renamed during the run");
  EXPECT_EQ(Calls("InitStructures"), 0);
}

}  // namespace
}  // namespace ignova
