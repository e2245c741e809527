#include "acquisition/ui/clock_module_dialogs.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/sensors_ini.h"
#include "acquisition_fixture.h"
#include "shell/texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class ClockModuleDialogsTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    InitDefaultTexts();
    AcqHooks().AQEnabled = [] { return true; };
    LoadSensors();
    ASSERT_EQ(frmAcquilon().frmAcquilon_Init(), LinkStartOutcome::Active);
    // Starting the link and reading the module send commands of their own. They are cleared
    // afterwards, so that the counts and positions in the tests refer to the dialog's commands.
    frmAcquilon().AQReadActTachyx();
    standIn().ClearCalls();
  }
  void TearDown() override {
    frmAcquilon().Unload();
    AcquisitionTest::TearDown();
  }

  template <typename W>
  static W* Find(QWidget& dialog, const QString& name) {
    W* w = dialog.findChild<W*>(name);
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  static QString Text(QWidget& dialog, const QString& combo) { return Find<QComboBox>(dialog, combo)->currentText(); }
  static void Click(QWidget& dialog, const char* button) { Find<QPushButton>(dialog, button)->click(); }
};

TEST_F(ClockModuleDialogsTest, RoutingDialogShowsTheDefaultsAndOkSendsAndWrites) {
  TXOptionsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Options CrankAngle CPU");
  EXPECT_EQ(Text(dialog, "cmbSensor(0)"), "Input");
  EXPECT_EQ(Text(dialog, "cmbSensor(1)"), "CA");
  EXPECT_EQ(Text(dialog, "cmbSensor(2)"), "Input");
  EXPECT_EQ(Text(dialog, "cmbSensor(3)"), "CA");
  EXPECT_EQ(Text(dialog, "cmbSensor(4)"), "Disabled");
  EXPECT_EQ(Text(dialog, "cmbSensor(5)"), "Disabled");
  EXPECT_EQ(Find<QGroupBox>(dialog, "SensorFrame(0)")->title(), " AUX1 ");
  // Entry 1 is "Output". It is kept as -1 in the table but written to the file as 1, and both
  // forms are checked below.
  Find<QComboBox>(dialog, "cmbSensor(2)")->setCurrentIndex(1);
  Click(dialog, "OKButton");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(SensorTable().TachyxOutputs.Enable_Aux2, -1);
  ASSERT_EQ(standIn().ModuleCommands().size(), 7U);
  EXPECT_EQ(standIn().ModuleCommands()[1], "##SMMUX0088E");
  EXPECT_NE(folder.ReadFile("Sensors.ini").find("Enable_Aux2=1"), std::string::npos);

  TXOptionsDialog again;
  EXPECT_EQ(Text(again, "cmbSensor(2)"), "Output");
  // Drops the commands of the first OK, so that the empty list proves that Cancel sent nothing.
  standIn().ClearCalls();
  Click(again, "CancelButton");
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_TRUE(standIn().ModuleCommands().empty());
}

TEST_F(ClockModuleDialogsTest, SettingsDialogRowsAndOk) {
  SensorTable().ActiveSensorName = "60-2 Sensor";
  // Index 2 is the 60-2 sensor; source 1 puts it on the TTL input.
  SensorTable().Sensors[2].Source = 1;
  {
    TXSettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Settings CrankAngle CPU");
    // The dialogs are not shown here, and isVisible would be false for all their children.
    // isHidden tells whether the row itself was switched off.
    EXPECT_TRUE(Find<QComboBox>(dialog, "cmbSensor(3)")->isHidden());  // hysteresis on the TTL input
    EXPECT_FALSE(Find<QComboBox>(dialog, "cmbSensor(0)")->isHidden());
    EXPECT_EQ(Text(dialog, "cmbSensor(0)"), "CA TTL (CDMA)");
    EXPECT_TRUE(Find<QGroupBox>(dialog, "SensorFrame(2)")->isHidden());
    Click(dialog, "CancelButton");
    EXPECT_TRUE(standIn().ModuleCommands().empty());
  }
  SensorTable().Sensors[2].Source = 0;
  SensorTable().ActiveSensorName = "CDM Sensor";
  // Set straight in the table, so that the dialog opens on "CDM B" and the choice of entry 0 is a
  // real change of mode.
  SensorTable().Sensors[0].Mode = kSensorCdmB;
  TXSettingsDialog dialog;
  EXPECT_EQ(Text(dialog, "cmbSensor(0)"), "CDM B");
  Find<QComboBox>(dialog, "cmbSensor(0)")->setCurrentIndex(0);
  Click(dialog, "OKButton");
  EXPECT_EQ(SensorTable().Sensors[0].Mode, kSensorCdmA);
  EXPECT_EQ(standIn().ModuleCommands().at(0), "##SMMOD10010");
  TXSettingsDialog again;
  EXPECT_EQ(Text(again, "cmbSensor(0)"), "CDM A");
}

TEST_F(ClockModuleDialogsTest, AddSensorDialogSectionsAndOk) {
  AddSensorDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Add sensor ...");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txtSensorName")->text(), "New sensor 1");
  EXPECT_FALSE(Find<QLineEdit>(dialog, "txtTeeth(0)")->isHidden());
  EXPECT_TRUE(Find<QLineEdit>(dialog, "txtTeeth(1)")->isHidden());
  Find<QComboBox>(dialog, "cmbSections")->setCurrentIndex(1);
  EXPECT_FALSE(Find<QLineEdit>(dialog, "txtTeeth(1)")->isHidden());
  EXPECT_EQ(Find<QLabel>(dialog, "lblHole(1)")->text(), "# of missing teeth 2");
  // Double teeth know one section, so this choice also hides the second section that was opened
  // just before, and the hole label changes its wording.
  Find<QComboBox>(dialog, "cmbSensorType")->setCurrentIndex(1);
  EXPECT_TRUE(Find<QComboBox>(dialog, "cmbSections")->isHidden());
  EXPECT_TRUE(Find<QLineEdit>(dialog, "txtTeeth(1)")->isHidden());
  EXPECT_EQ(Find<QLabel>(dialog, "lblHole(0)")->text(), "# of double teeth");

  // Both counts fail in one pass and share one message, each sentence ended by '\r'.
  Click(dialog, "OKButton");  // counts 0: refused, the dialog stays
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "'# of normal teeth' must be > 0.\r'# of double teeth' must be > 0.\r");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  Find<QLineEdit>(dialog, "txtTeeth(0)")->setText("58");
  Find<QLineEdit>(dialog, "txtHole(0)")->setText("2");
  Click(dialog, "OKButton");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(SensorTable().Sensors.back().Name, "New sensor 1");
  EXPECT_EQ(SensorTable().Sensors.back().Mode, kSensorDoubleTeeth);

  AddSensorDialog cancelled;
  // The suggested name takes the next free number, as "New sensor 1" is now in the table.
  EXPECT_EQ(Find<QLineEdit>(cancelled, "txtSensorName")->text(), "New sensor 2");
  const std::string before = folder.ReadFile("Sensors.ini");
  Click(cancelled, "CancelButton");
  EXPECT_EQ(folder.ReadFile("Sensors.ini"), before);
  // Four loaded sensors and the one accepted above; the cancelled dialog added none.
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
}

}  // namespace
}  // namespace ignova::test
