// The clock-sensor area on the dialog's measurement page: the sensor type and the module's sensor list
// drive the resolution list and the option rows, OK stores the clock and the sensor's options, and the
// sensors added or removed through the dialog reach "Sensors.ini" at once.
#include "parameter_dialog_fixture.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensors_ini.h"
#include "platform/acquilon/acquilon_stand_in.h"

#include <QDialog>
#include <QGroupBox>
#include <QTimer>

#include <cstdlib>

namespace ignova::test {
namespace {

// Two setups share this fixture. A test that calls BringUpModule first gets the dialog with the
// module's sensor group, and one that doesn't finds frmCDM hidden. The helpers drive the dialog
// through its named controls, so the checks cover the wiring between the controls as well as the
// values.
class SensorAreaTest : public ParameterDialogTest {
 protected:
  // Settings reached through accessors such as Program() and the acquisition hooks outlive the
  // test object, so they are put back here for the next test. The module is unloaded while its
  // hooks are still in place, and only if BringUpModule got as far as starting it.
  void TearDown() override {
    ParameterDialogTest::TearDown();
    if (moduleUp_) frmAcquilon().Unload();
    ResetAcquisitionHooks();
    Program().TachyxActive = false;
  }

  // The clock module found through the acquisition software's stand-in, with the sensor table of
  // "Sensors.ini".
  void BringUpModule() {
    acquilon::AcquilonStandIn().Reset();
    acquilon::SetApplicationFactory({});
    ResetAcquisitionHooks();
    AcqHooks().AQEnabled = [] { return true; };
    LoadSensors();
    // An ASSERT leaves only the function it stands in, so a failure here ends the helper and
    // moduleUp_ stays false. TearDown then skips the unload.
    ASSERT_EQ(frmAcquilon().frmAcquilon_Init(), LinkStartOutcome::Active);
    moduleUp_ = true;
    frmAcquilon().AQReadActTachyx();
    ASSERT_TRUE(Program().TachyxActive);
    // The tests count on the dialog opening with this sensor chosen, so the name has to be set
    // before Open().
    SensorTable().ActiveSensorName = "CDM Sensor";
  }

  // A missing control is reported under its name, but the null pointer is still returned to the
  // caller.
  template <typename W>
  static W* Find(ParameterDialog& d, const char* name) {
    W* w = d.Control<W>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A user's choice in a list: the selection and its click.
  static void Choose(ParameterDialog& d, const char* combo, const QString& text) {
    auto* box = Find<QComboBox>(d, combo);
    const int index = box->findText(text);
    // The entry is looked up by its exact text. If it is missing, this ends Choose, not the test
    // that called it.
    ASSERT_GE(index, 0) << combo << " " << text.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. It goes out even if the entry was already the current one.
    emit box->activated(index);
  }
  static std::string Current(ParameterDialog& d, const char* combo) {
    return Find<QComboBox>(d, combo)->currentText().toStdString();
  }
  // The order of the list is kept, so tests can compare whole lists or rely on front() and back()
  // being the first and last entry.
  static std::vector<std::string> Entries(ParameterDialog& d, const char* combo) {
    std::vector<std::string> out;
    auto* box = Find<QComboBox>(d, combo);
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
  }
  // isHidden reports the control's own state. isVisible would also be false for a control whose
  // page or window is not on screen.
  static bool Shown(ParameterDialog& d, const char* name) { return !Find<QWidget>(d, name)->isHidden(); }
  static void Ok(ParameterDialog& d) { Find<QPushButton>(d, "cmdOK")->click(); }

  // Pictures of the measurement page for a look at the layout, when IGNOVA_SHOTS names a folder.
  static void Shot(ParameterDialog& d, const char* name) {
    // Without the variable nothing is drawn or written. The result of save is not checked, so a
    // folder that can't be written to doesn't fail a test.
    if (const char* folder = std::getenv("IGNOVA_SHOTS")) {
      d.Tabs()->setCurrentIndex(0);
      QApplication::processEvents();  // the layouts follow the rows just shown
      d.grab().save(QString("%1/%2.png").arg(folder, name));
    }
  }

  TempProgramFolder folder;
  // Set only after the link reported Active; TearDown reads it to decide on the unload.
  bool moduleUp_ = false;
};

// Goes from the CDM sensor to a wheel sensor and back, because the rows are shared: captions,
// hidden frames and the locked count box of one sensor must not remain when another is chosen.
TEST_F(SensorAreaTest, TheModuleGroupShowsTheSensorTableAndTheChosenSensorsRows) {
  BringUpModule();
  ParameterDialog& d = Open();
  EXPECT_TRUE(Shown(d, "frmCDM"));
  EXPECT_EQ(Entries(d, "TachyxCombo"), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor"}));
  EXPECT_EQ(Current(d, "TachyxCombo"), "CDM Sensor");
  EXPECT_EQ(Entries(d, "SensorType"),
            (std::vector<std::string>{"CDM-Sensor", "TRG-Sensor", "TachyxCA", "TachyxCDM", "TachyxENCODER"}));
  EXPECT_EQ(Current(d, "SensorType"), "TachyxCDM");
  EXPECT_FALSE(Shown(d, "chkTrgPulsType0"));
  EXPECT_FALSE(Shown(d, "chkCDMBothEdges"));
  EXPECT_FALSE(Find<QPushButton>(d, "cmdRemoveSensor")->isEnabled());

  Choose(d, "TachyxCombo", "60-2 Sensor");
  EXPECT_EQ(Current(d, "SensorType"), "TachyxCA");
  EXPECT_EQ(Find<QGroupBox>(d, "SensorFrame0")->title(), " Clock ");
  EXPECT_EQ(Find<QGroupBox>(d, "SensorFrame1")->title(), " Weigthing ");
  EXPECT_FALSE(Shown(d, "SensorFrame2"));
  EXPECT_EQ(Find<QLabel>(d, "lblSensor3")->text(), "Hysteresis");
  EXPECT_TRUE(Shown(d, "cmbSensor3"));
  const std::vector<std::string> sixDegrees = Entries(d, "Resolution");
  // The finest entry is the coarsest divided by 64: 6 / 64 = 0.09375.
  ASSERT_EQ(sixDegrees.size(), 21U);
  EXPECT_EQ(sixDegrees.front(), "0.09375");
  EXPECT_EQ(sixDegrees.back(), "6");
  // The count box is locked for the wheel sensor and opens again for the CDM sensor at the end of
  // the test.
  EXPECT_FALSE(Find<QLineEdit>(d, "txtCDMCount")->isEnabled());
  Shot(d, "parameter-dialog-60-2-sensor");

  // Changing the input kind alone takes the hysteresis row away, without another sensor being
  // chosen.
  Choose(d, "cmbSensor0", "CA TTL(CDMA)");
  EXPECT_FALSE(Shown(d, "cmbSensor3"));
  Choose(d, "cmbSensor1", "both");  // both edges halve the wheel's base resolution
  EXPECT_EQ(Entries(d, "Resolution").back(), "3");

  Choose(d, "TachyxCombo", "CDM Sensor");
  EXPECT_EQ(Current(d, "SensorType"), "TachyxCDM");
  EXPECT_EQ(Current(d, "cmbSensor0"), "CDM A");
  EXPECT_EQ(Find<QGroupBox>(d, "SensorFrame1")->title(), " Trigger ");
  EXPECT_TRUE(Shown(d, "SensorFrame2"));
  EXPECT_TRUE(Find<QLineEdit>(d, "txtCDMCount")->isEnabled());
  Shot(d, "parameter-dialog-cdm-sensor");
}

// Runs without the module, so the type list and the count box alone decide what is offered. The
// count left by one sensor type is the starting point for the next one's list.
TEST_F(SensorAreaTest, ChoosingASensorTypeRefillsTheResolutionList) {
  ParameterDialog& d = Open();
  // One set of sensor controls: the rest of the dialog finds the area's own by name.
  for (const char* name : {"txtCDMCount", "lblMaxCycles", "SensorType", "Resolution", "chkTrgPulsType0",
                           "chkCDMBothEdges", "TachyxCombo", "cmdAddSensor", "cmbSensor7", "frmCDM"}) {
    EXPECT_EQ(d.findChildren<QWidget*>(name).size(), 1) << name;
  }
  EXPECT_FALSE(Shown(d, "frmCDM"));
  EXPECT_EQ(Current(d, "Resolution"), "1");
  Choose(d, "SensorType", "TRG-Sensor");
  EXPECT_EQ(Entries(d, "Resolution"),
            (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.8", "0.9", "1", "2"}));
  EXPECT_EQ(Current(d, "Resolution"), "1");
  EXPECT_FALSE(Find<QLineEdit>(d, "txtCDMCount")->isEnabled());
  EXPECT_FALSE(Shown(d, "chkTrgPulsType0"));
  Choose(d, "Resolution", "0.5");
  // The chosen resolution sets the count here: 720 degrees / 0.5 = 1440 pulses.
  EXPECT_EQ(Text(d, "txtCDMCount"), "1440");

  Choose(d, "SensorType", "CDM-Sensor");
  // The 1440 pulses carried over give a step of 720 / 1440 = 0.5, and the entries are multiples of
  // it. 3.5 and 5.5 are absent: 1440 can't be divided evenly by 7 or 11.
  EXPECT_EQ(Entries(d, "Resolution"),
            (std::vector<std::string>{"0.5", "1", "1.5", "2", "2.5", "3", "4", "4.5", "5", "6"}));
  EXPECT_EQ(Current(d, "Resolution"), "0.5");
  EXPECT_TRUE(Find<QLineEdit>(d, "txtCDMCount")->isEnabled());
  EXPECT_TRUE(Shown(d, "chkTrgPulsType0"));

  // The trigger boxes act as one choice; a click on the checked one leaves it checked.
  Find<QCheckBox>(d, "chkTrgPulsType1")->click();
  Find<QCheckBox>(d, "chkTrgPulsType1")->click();
  EXPECT_FALSE(Ticked(d, "chkTrgPulsType0"));
  EXPECT_TRUE(Ticked(d, "chkTrgPulsType1"));
  Ok(d);
  // OK has closed the dialog, so the checks from here on read the records instead of the controls.
  EXPECT_EQ(OpenParameterDialog(), nullptr);
  EXPECT_EQ(MessParameter().CdmPerCycle, 1440);
  // The index counts steps of the stored count: 1 x 720 / 1440 = 0.5 degrees, the resolution last
  // shown.
  EXPECT_EQ(MessParameter().ResolutionIndex, 1);
  EXPECT_EQ(MessParameter().SensorType, Variant(int16_t{0}));
  EXPECT_EQ(MessParameter().TriggerPulses, Variant(int16_t{1}));
}

// The engine-type switch and the applied edit of the count write the box and then call SensorType_Click:
// the list follows the count and the cycle length the dialog holds then.
TEST_F(SensorAreaTest, TheAreaTakesTheCountAndCycleTheDialogWrote) {
  ParameterDialog& d = Open();
  Find<QLineEdit>(d, "txtCDMCount")->setText("7200");
  d.SensorArea().SensorType_Click();
  EXPECT_EQ(Entries(d, "Resolution").size(), 17U);
  EXPECT_EQ(Current(d, "Resolution"), "1");
  Find<QLineEdit>(d, "txtCDMCount")->setText("3600");
  // The cycle length is held by ParamDialog(), not by a control, and has to be set before the
  // click handler reads it. 360 / 3600 gives the 0.1 expected below, where a 720-degree cycle
  // would give 0.2.
  ParamDialog().FieldDegreesPerCycle = 360;
  d.SensorArea().SensorType_Click();
  EXPECT_EQ(Entries(d, "Resolution").front(), "0.1");
  EXPECT_EQ(Entries(d, "Resolution").back(), "3");
  EXPECT_EQ(Text(d, "txtCDMCount"), "3600");
}

// The sensor delivers 720 pulses, one per degree, yet finer resolutions are offered because the
// module can multiply pulses. OK has to store the multiplied count and the factor together, so
// that the next opening can work back to 720.
TEST_F(SensorAreaTest, OkStoresTheModulesCdmSensorFinerThanItsPulses) {
  BringUpModule();
  MessParameter().CdmPerCycle = 720;
  MessParameter().ResolutionIndex = 1;
  ParameterDialog& d = Open();
  EXPECT_EQ(Text(d, "txtCDMCount"), "720");
  EXPECT_EQ(Entries(d, "Resolution"), (std::vector<std::string>{"0.1", "0.125", "0.2", "0.25", "0.5", "1", "2", "3",
                                                                  "4", "5", "6"}));
  EXPECT_EQ(Current(d, "Resolution"), "1");
  // At a resolution of 1 the 720 samples equal the 720 pulses, so there is nothing to weight.
  EXPECT_FALSE(Shown(d, "SensorFrame2"));
  Choose(d, "Resolution", "0.25");
  EXPECT_TRUE(Shown(d, "SensorFrame2"));  // 2880 samples from 720 pulses: the weights are offered
  Choose(d, "cmbSensor0", "CDM B");
  Choose(d, "cmbSensor5", "per Cycle");
  Choose(d, "cmbSensor6", "3");
  Ok(d);
  ASSERT_EQ(OpenParameterDialog(), nullptr);
  EXPECT_EQ(MessParameter().CdmPerCycle, 2880);
  EXPECT_EQ(MessParameter().ResolutionIndex, 1);
  EXPECT_EQ(MessParameter().TriggerPulses, Variant(int16_t{1}));
  EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
  const SensorDef& cdm = SensorTable().Sensors[0];
  // 720 / 0.25 = 2880 samples, and 2880 / 720 pulses = 4, so the multiplier is 4 and the divider
  // stays 1.
  EXPECT_EQ(cdm.CDM_Multiplier, 4);
  EXPECT_EQ(cdm.CDM_Divider, 1);
  EXPECT_EQ(cdm.CdmCount, 2880);
  EXPECT_EQ(cdm.Mode, kSensorCdmB);
  EXPECT_EQ(cdm.Weigthing_Alpha, 3);

  // The next opening shows the count the sensor delivers and the resolution chosen.
  ParameterDialog& again = Open();
  // The stored 2880 is divided by the multiplier 4 again. Showing the stored value would multiply
  // it once more at the next OK.
  EXPECT_EQ(Text(again, "txtCDMCount"), "720");
  EXPECT_EQ(Current(again, "Resolution"), "0.25");
  EXPECT_EQ(Current(again, "cmbSensor0"), "CDM B");
}

// The sensor table outlives the dialog, so an edge written to it before OK would survive the
// Cancel. The choice must stay in the dialog until then.
TEST_F(SensorAreaTest, CancelKeepsTheSensorsOptionsAsTheyWere) {
  BringUpModule();
  ParameterDialog& d = Open();
  Choose(d, "cmbSensor1", "falling");
  Find<QPushButton>(d, "cmdCancel")->click();
  EXPECT_EQ(SensorTable().Sensors[0].Edge, 0);
}

TEST_F(SensorAreaTest, BothEdgesOnKorvinStoreTheResolutionChosen) {
  // The board type decides whether the both-edges box is offered, so it is set before the dialog
  // opens.
  Settings().ADType = "KORVIN";
  MessParameter().CdmPerCycle = 720;
  MessParameter().ResolutionIndex = 1;
  ParameterDialog& d = Open();
  ASSERT_TRUE(Shown(d, "chkCDMBothEdges"));
  EXPECT_EQ(Entries(d, "Resolution").front(), "1");
  Find<QCheckBox>(d, "chkCDMBothEdges")->click();
  EXPECT_EQ(Entries(d, "Resolution").front(), "0.5");
  // Ticking the box halves the finest step from 1 to 0.5 but keeps the resolution the user had
  // chosen.
  EXPECT_EQ(Current(d, "Resolution"), "1");
  Shot(d, "parameter-dialog-korvin");
  Ok(d);
  ASSERT_EQ(OpenParameterDialog(), nullptr);
  EXPECT_EQ(MessParameter().CdmPerCycle, 1440);
  // Both edges turn 720 pulses into 1440, a step of 0.5 degrees, so a resolution of 1 is now two
  // steps. An index left at 1 would mean 0.5 degrees.
  EXPECT_EQ(MessParameter().ResolutionIndex, 2);
  EXPECT_TRUE(VariantIsTrue(BerechnungsParameter().CdmBothEdges));

  ParameterDialog& again = Open();
  EXPECT_EQ(Text(again, "txtCDMCount"), "720");
  EXPECT_TRUE(Ticked(again, "chkCDMBothEdges"));
  EXPECT_EQ(Current(again, "Resolution"), "1");
}

TEST_F(SensorAreaTest, SensorsAddedAndRemovedThroughTheDialogReachTheFile) {
  BringUpModule();
  ParameterDialog& d = Open();
  // The add-sensor dialog is modal: it is filled in and confirmed once it shows.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // The parameter dialog is a top-level widget too, so the add dialog is picked by its object
      // name, and only while it is showing.
      if (w->objectName() != "frmAddSensor" || !w->isVisible()) continue;
      w->findChild<QLineEdit*>("txtSensorName")->setText("Wheel");
      w->findChild<QLineEdit*>("txtTeeth(0)")->setText("34");
      w->findChild<QLineEdit*>("txtHole(0)")->setText("2");
      w->findChild<QPushButton*>("OKButton")->click();
    }
  });
  // This click doesn't return until the add dialog closes. The lambda runs inside that dialog's
  // event loop, so it has to be queued before this line.
  Find<QPushButton>(d, "cmdAddSensor")->click();
  EXPECT_EQ(Entries(d, "TachyxCombo").back(), "Wheel");
  // Adding a sensor extends the list but doesn't switch to the new entry.
  EXPECT_EQ(Current(d, "TachyxCombo"), "CDM Sensor");
  EXPECT_NE(folder.ReadFile("Sensors.ini").find("[Wheel]"), std::string::npos);

  Choose(d, "TachyxCombo", "Wheel");
  EXPECT_EQ(Current(d, "SensorType"), "TachyxCA");
  EXPECT_TRUE(Find<QPushButton>(d, "cmdRemoveSensor")->isEnabled());
  // The answer to the confirmation has to be in place before the click that asks for it. With No
  // the list keeps its five entries.
  ui_->answers = {MsgNo};
  Find<QPushButton>(d, "cmdRemoveSensor")->click();
  EXPECT_EQ(Entries(d, "TachyxCombo").size(), 5U);
  ui_->answers = {MsgYes};
  Find<QPushButton>(d, "cmdRemoveSensor")->click();
  EXPECT_EQ(Entries(d, "TachyxCombo").size(), 4U);
  // The removed sensor was the chosen one, so the choice falls back to the CDM sensor and the type
  // list follows it.
  EXPECT_EQ(Current(d, "TachyxCombo"), "CDM Sensor");
  EXPECT_EQ(Current(d, "SensorType"), "TachyxCDM");
  EXPECT_EQ(folder.ReadFile("Sensors.ini").find("[Wheel]"), std::string::npos);
  EXPECT_EQ(SensorTable().Sensors.size(), 4U);
}

}  // namespace
}  // namespace ignova::test
