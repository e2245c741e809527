/*
 * Drives the clock-sensor page through its Qt widgets and checks what they show afterwards. The
 * page is filled and opened first, the view is then built on it, and choices are made as a user
 * would make them, so that the page's handlers run and the widgets follow. Widgets are found by
 * object name, which makes those names part of what the tests rely on. Program-wide records are
 * shared between tests and are set anew before each one.
 */
#include "paramdialog/ui/clock_sensor_view.h"

#include "acquisition/sensor_table.h"
#include "acquisition/sensors_ini.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ignova::test {
namespace {

class ClockSensorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    MessParameter() = {};
    // 3600 pulses over 720° are 5 per degree, so index 5 makes the page open with a resolution of
    // 1°.
    MessParameter().CdmPerCycle = 3600;
    MessParameter().ResolutionIndex = 5;
    EngineCycle().DegreesPerCycle = 720;
    Settings().ADType = "DEMO";
    // Emptied before loading, so that sensors left by an earlier test don't mix with those read
    // now.
    SensorTable() = SensorTableState{};
    LoadSensors();
  }
  // The flag outlives the fixture, and a later test that expects no module would otherwise find it
  // switched on.
  void TearDown() override { Program().TachyxActive = false; }

  // The page as the dialog opens it, without and with the module.
  void Open(bool module) {
    // Lists, count and selection are in place before the page is marked ready. The click handler
    // is then called once by hand to bring the controls in line with the selected type.
    Program().TachyxActive = module;
    page.SensorType.items = SensorTypeEntries(Settings().ADType, module);
    page.TachyxCombo.items = SensorNames();
    page.txtCDMCount = "3600";
    page.EnableControls = [this] { EnableSensorPageControls(page); };
    page.SensorType.selected = 0;
    page.DialogReady = true;
    SensorType_Click(page);
  }

  // A missing widget fails the test with its name, which says more than the null pointer returned
  // afterwards.
  template <typename W>
  W* Find(const QString& name) {
    W* w = view->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Setting the index from code doesn't emit activated, which Qt keeps for choices by the user, so
  // the signal is sent by hand. The text must match an entry exactly, including case.
  void Choose(const QString& combo, const QString& text) {
    auto* box = Find<QComboBox>(combo);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Screenshots for a look at the layout when IGNOVA_SHOTS names a folder.
  void Shot(const char* name) {
    if (const char* folder = std::getenv("IGNOVA_SHOTS")) view->grab().save(QString("%1/%2.png").arg(folder, name));
  }

  TempProgramFolder folder;
  ClockSensorPage page;
  // Declared after the page it is built on, so it is destroyed first and doesn't outlive the page.
  std::unique_ptr<ClockSensorView> view;
};

TEST_F(ClockSensorViewTest, WithoutTheModuleTheTypeDrivesTheResolution) {
  Open(false);
  view = std::make_unique<ClockSensorView>(page);
  view->resize(700, 300);
  view->show();
  EXPECT_TRUE(Find<QGroupBox>("frmCDM")->isHidden());
  EXPECT_FALSE(Find<QCheckBox>("chkTrgPulsType0")->isHidden());
  EXPECT_EQ(Find<QComboBox>("Resolution")->currentText(), "1");
  Choose("SensorType", "TRG-Sensor");
  EXPECT_FALSE(Find<QLineEdit>("txtCDMCount")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("chkTrgPulsType0")->isHidden());
  // For a trigger sensor the count is locked and follows from the resolution: 720° / 0.5° = 1440.
  Choose("Resolution", "0.5");
  EXPECT_EQ(Find<QLineEdit>("txtCDMCount")->text(), "1440");
  Choose("SensorType", "CDM-Sensor");
  auto* count = Find<QLineEdit>("txtCDMCount");
  // Setting the text doesn't end the editing, so editingFinished is sent by hand; the handler then
  // corrects 100 to 120, which is one pulse every 6° of the 720°. The resolution list shrinks to a
  // single entry.
  count->setText("100");
  emit count->editingFinished();
  EXPECT_EQ(count->text(), "120");
  EXPECT_EQ(Find<QComboBox>("Resolution")->count(), 1);
  // The two boxes exclude each other like radio buttons, so checking one clears the other.
  Find<QCheckBox>("chkTrgPulsType1")->click();
  EXPECT_FALSE(Find<QCheckBox>("chkTrgPulsType0")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("chkTrgPulsType1")->isChecked());
  Find<QCheckBox>("chkTrgPulsType1")->click();  // the checked box stays checked
  EXPECT_TRUE(Find<QCheckBox>("chkTrgPulsType1")->isChecked());
  // Pressed the way a screen reader presses it (toggled, no click): the pair follows as for a click.
  Find<QCheckBox>("chkTrgPulsType0")->toggle();
  EXPECT_TRUE(Find<QCheckBox>("chkTrgPulsType0")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chkTrgPulsType1")->isChecked());
  Find<QCheckBox>("chkTrgPulsType0")->toggle();  // the checked box stays checked
  EXPECT_TRUE(Find<QCheckBox>("chkTrgPulsType0")->isChecked());
}

TEST_F(ClockSensorViewTest, WithTheModuleTheSensorListDrivesTheRows) {
  Open(true);
  // Chosen before the view exists, so the view has to show a state it did not see coming about.
  SelectTachyxSensor(page, 2);
  view = std::make_unique<ClockSensorView>(page);
  view->resize(760, 420);
  view->show();
  EXPECT_FALSE(Find<QGroupBox>("frmCDM")->isHidden());
  EXPECT_EQ(Find<QComboBox>("SensorType")->currentText(), "TachyxCA");
  EXPECT_EQ(Find<QGroupBox>("SensorFrame1")->title(), " Weigthing ");
  EXPECT_FALSE(Find<QComboBox>("cmbSensor3")->isHidden());
  EXPECT_FALSE(Find<QPushButton>("cmdRemoveSensor")->isEnabled());
  Shot("clock-sensor-60-2");
  // The mode in the first row decides which other rows apply; after this choice the fourth list
  // disappears.
  Choose("cmbSensor0", "CA TTL(CDMA)");
  EXPECT_TRUE(Find<QComboBox>("cmbSensor3")->isHidden());

  // With the module the sensor leads and the type list follows it, the reverse of the case without
  // the module.
  Choose("TachyxCombo", "CDM Sensor");
  EXPECT_EQ(Find<QComboBox>("SensorType")->currentText(), "TachyxCDM");
  EXPECT_EQ(Find<QComboBox>("cmbSensor0")->currentText(), "CDM A");
  EXPECT_FALSE(Find<QGroupBox>("SensorFrame2")->isHidden());
  Shot("clock-sensor-cdm");
  // The second frame also depends on the resolution: it is shown for this sensor until 1° is
  // chosen.
  Choose("Resolution", "1");
  EXPECT_TRUE(Find<QGroupBox>("SensorFrame2")->isHidden());
}

}  // namespace
}  // namespace ignova::test
