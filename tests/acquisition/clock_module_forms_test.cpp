#include "acquisition/clock_module_forms.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/add_sensor_form.h"
#include "acquisition/sensors_ini.h"
#include "acquisition/tachyx_protocol.h"
#include "acquisition_fixture.h"
#include "shell/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ignova::test {
namespace {

using Texts = std::vector<std::string>;

// Hooks are replaced by members of the test: trigger pulses are read from and written to
// triggerPulses, and the last sensor panel tip is kept in tooltip. The lambdas hold this, so they
// must not outlive the test; the base TearDown resets them.
class ClockModuleFormsTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    InitDefaultTexts();
    AcqHooks().AQEnabled = [] { return true; };
    AcqHooks().TriggerPulses = [this] { return triggerPulses; };
    AcqHooks().SetTriggerPulses = [this](int32_t pulses) { triggerPulses = pulses; };
    AcqHooks().SetSensorPanel = [this](const std::string&, const std::string& tip) { tooltip = tip; };
    // The table is loaded before the link starts and the module is read, and the calls are cleared
    // last, so that command counts in the tests hold only what the tests themselves cause.
    LoadSensors();
    ASSERT_EQ(frmAcquilon().frmAcquilon_Init(), LinkStartOutcome::Active);
    frmAcquilon().AQReadActTachyx();
    ASSERT_TRUE(Program().TachyxActive);
    standIn().ClearCalls();
  }

  void TearDown() override {
    // Unloaded first, while the hooks and the message window are still in place.
    frmAcquilon().Unload();
    AcquisitionTest::TearDown();
  }

  std::string Ini() const { return folder.ReadFile("Sensors.ini"); }
  SensorDef& Sensor(size_t i) { return SensorTable().Sensors[i]; }
  // Hidden rows become "-" instead of being left out, so a label's index in the result is still
  // its row number.
  Texts Labels(const TXSettingsForm& form) const {
    Texts out;
    for (const SettingRow& row : form.rows) out.push_back(row.visible ? row.label : "-");
    return out;
  }

  int32_t triggerPulses = 0;
  std::string tooltip;
};

TEST_F(ClockModuleFormsTest, RoutingDefaultsAndListPositions) {
  // The order is enable and source for AUX1, the same for AUX2, then the two DI outputs. Their
  // default 8 is the ninth list entry, "Disabled".
  EXPECT_EQ(RoutingToPositions(TachyxOutputRouting{}), (RoutingPositions{0, 0, 0, 0, 8, 8}));
  EXPECT_EQ(AuxSignalEntries().size(), 16U);
  EXPECT_EQ(AuxSignalEntries()[15], "In_DIO15");
  EXPECT_EQ(DiSignalEntries(), (Texts{"AUX1", "AUX2", "Res_IN", "SR_IN", "CA", "CA_E", "CDMA", "CDMB", "Disabled"}));
  TachyxOutputRouting r;
  // The value -1 has two meanings here. As an enable flag it means on and becomes position 1; as a
  // position it means that no entry fits, as for the 12 below.
  r.Enable_Aux2 = -1;
  r.Mux_DI6 = 12;  // from a hand-edited file: no entry shows it
  const RoutingPositions p = RoutingToPositions(r);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[4], -1);
  // A position of -1 leaves the stored value alone. That is why 12 survives a dialog opened and
  // closed with OK, instead of being replaced by a list entry.
  PositionsToRouting(p, r);
  EXPECT_EQ(r.Mux_DI6, 12);
  EXPECT_EQ(r.Enable_Aux2, -1);
}

TEST_F(ClockModuleFormsTest, RoutingOkStoresProgramsAndWritesTheFile) {
  SensorTable().ActiveSensorName = "60-2 Sensor";
  // The positions can be followed into the command below: 3 and 5 for the AUX sources, then 2 and
  // 8 for the DI outputs, and D as the hexadecimal form of 13.
  TXOptionsOk({1, 3, 0, 5, 2, 8});
  const TachyxOutputRouting& r = SensorTable().TachyxOutputs;
  EXPECT_EQ(r.Enable_Aux1, -1);
  EXPECT_EQ(r.Mux_Aux1, 3);
  EXPECT_EQ(r.Enable_Aux2, 0);
  EXPECT_EQ(r.Mux_Aux2, 5);
  EXPECT_EQ(r.Mux_DI6, 2);
  const Texts sent = standIn().ModuleCommands();
  ASSERT_EQ(sent.size(), 7U);
  EXPECT_EQ(sent[0], "##SMMOD00011");
  EXPECT_EQ(sent[1], "##SMMUX3528D");  // 12 + 1 for AUX1 as output
  EXPECT_EQ(sent[6], "##SMSTA");
  const std::string ini = Ini();
  EXPECT_NE(ini.find("Mux_Aux1= 3"), std::string::npos);
  // The flag is -1 in memory but 1 in the file, and it is written without the blank that the
  // numbers have after the equals sign.
  EXPECT_NE(ini.find("Enable_Aux1=1"), std::string::npos);
  EXPECT_NE(ini.find("Mux_DI6= 2"), std::string::npos);
  EXPECT_FALSE(user->busy_);
}

TEST_F(ClockModuleFormsTest, AModuleErrorAsksAndTheRoutingIsStillWritten) {
  standIn().FailNext("ModuleCommand", 1, "module timeout");
  user->answers = {MsgRetry};
  TXOptionsOk({0, 0, 1, 0, 8, 8});
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("frmTXOptions OKButton_Click"), std::string::npos);
  // One failed command plus the seven of a complete run: a retry starts from the beginning and
  // does not go on at the failed command.
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 8);  // the whole programming once more

  standIn().ClearCalls();
  user->messages.clear();
  standIn().FailNext("ModuleCommand", 1, "module timeout");
  // Abort ends the programming, but the routing was stored all the same, so the table and the file
  // both hold the new 7.
  user->answers = {MsgAbort};
  TXOptionsOk({0, 0, 1, 7, 8, 8});
  EXPECT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(SensorTable().TachyxOutputs.Mux_Aux2, 7);
  EXPECT_NE(Ini().find("Mux_Aux2= 7"), std::string::npos);
  EXPECT_FALSE(user->busy_);

  // A wheel that cannot be programmed goes the same way.
  SensorDef empty;
  // Only the name is set. Programming this wheel fails before the first command is sent, so the
  // user is asked although the module got nothing.
  empty.Name = "Empty wheel";
  ASSERT_TRUE(AddSensor(empty));
  SensorTable().ActiveSensorName = "Empty wheel";
  standIn().ClearCalls();
  user->messages.clear();
  user->answers = {MsgIgnore};
  AcqHooks().SetSensorPanel = [](const std::string&, const std::string&) {};
  TXSettingsOk(LoadTXSettings());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("frmTXSettings OKButton_Click"), std::string::npos);
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
}

// The module is programmed with the pulse count of the set in use after either dialog's OK, also when
// the table was read from "Sensors.ini" before a set was there (its counts 0).
TEST_F(ClockModuleFormsTest, BothDialogsProgramTheCountOfTheSetInUse) {
  AcqHooks().CdmPerCycle = [] { return 720; };
  // The stored counts are set to 0 so that 720 can only come from the hook at the time of OK.
  for (SensorDef& sensor : SensorTable().Sensors) sensor.CdmCount = 0;
  // The forms are built inside the lambdas, so they are loaded when the dialog runs, for the
  // sensor active at that moment, and not when this list is made.
  const std::vector<std::pair<std::string, std::function<void()>>> dialogs = {
      {"routing", [] { TXOptionsOk(RoutingToPositions(SensorTable().TachyxOutputs)); }},
      {"settings", [] { TXSettingsOk(LoadTXSettings()); }},
  };
  for (const char* sensor : {"CDM Sensor", "TRG Sensor"}) {
    for (const auto& [name, ok] : dialogs) {
      SCOPED_TRACE(std::string(sensor) + ", " + name);
      SensorTable().ActiveSensorName = sensor;
      standIn().ClearCalls();
      ok();
      const Texts sent = standIn().ModuleCommands();
      // 720 is 2D0 in hexadecimal, sent with four digits. The next check makes sure that the stale
      // 0 is not sent as well, and the last one that the module ends up with the right count.
      EXPECT_NE(std::find(sent.begin(), sent.end(), "##SMCDM02D0"), sent.end());
      EXPECT_EQ(std::find(sent.begin(), sent.end(), "##SMCDM0000"), sent.end());
      EXPECT_EQ(standIn().module.Setting("CDM"), "02D0");
    }
  }
}

TEST_F(ClockModuleFormsTest, SettingsRowsPerSensorKind) {
  struct Case {
    const char* sensor;
    std::function<void(SensorDef&)> edit;
    std::array<std::string, 3> captions;
    std::array<bool, 3> frames;
    Texts labels;
  };
  // The same rows serve all kinds of sensor with other labels. A wheel with Source 1 loses its
  // Hysteresis row, a CDM sensor gets the trigger edge and pulse in rows 4 and 5, and a trigger
  // sensor uses one frame only.
  const std::vector<Case> cases = {
      {"60-2 Sensor", [](SensorDef&) {}, {" Clock ", " Weigthing ", ""}, {true, true, false},
       {"Source", "Edge", "Filter", "Hysteresis", "Alpha", "Beta", "-", "-"}},
      {"60-2 Sensor", [](SensorDef& s) { s.Source = 1; }, {" Clock ", " Weigthing ", ""}, {true, true, false},
       {"Source", "Edge", "Filter", "-", "Alpha", "Beta", "-", "-"}},
      {"CDM Sensor", [](SensorDef& s) { s.Mode = kSensorCdmB; }, {" Clock ", " Trigger ", ""}, {true, true, false},
       {"Source", "Edge", "Filter", "-", "Edge", "TrgPulse", "-", "-"}},
      {"TRG Sensor", [](SensorDef&) {}, {" Trigger ", "", ""}, {true, false, false},
       {"Edge", "-", "Filter", "-", "-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sensor);
    // Reloading undoes the edit of the case before; the edit has to follow it and come before the
    // form is loaded.
    LoadSensors();
    SensorTable().ActiveSensorName = c.sensor;
    c.edit(Sensor(static_cast<size_t>(FindSensor(c.sensor))));
    const TXSettingsForm form = LoadTXSettings();
    EXPECT_EQ(form.frameCaption, c.captions);
    EXPECT_EQ(form.frameVisible, c.frames);
    EXPECT_EQ(Labels(form), c.labels);
  }
  LoadSensors();
  SensorTable().ActiveSensorName = "60-2 Sensor";
  const TXSettingsForm wheel = LoadTXSettings();
  EXPECT_EQ(wheel.rows[0].entries, (Texts{"CA Pickup", "CA TTL (CDMA)"}));
  EXPECT_EQ(wheel.rows[3].entries, (Texts{"small", "large"}));
  EXPECT_EQ(wheel.rows[3].selected, 1);
  EXPECT_EQ(wheel.rows[4].selected, 7);
  EXPECT_EQ(wheel.rows[5].selected, 100);
}

TEST_F(ClockModuleFormsTest, SettingsOkStoresAndReprograms) {
  // Starts at CDM B, so that choosing "CDM A" below is a real change and not the value already
  // there.
  Sensor(0).Mode = kSensorCdmB;
  SensorTable().ActiveSensorName = "CDM Sensor";
  TXSettingsForm form = LoadTXSettings();
  EXPECT_EQ(form.rows[0].entries[static_cast<size_t>(form.rows[0].selected)], "CDM B");
  form.rows[0].selected = 0;  // "CDM A"
  form.rows[1].selected = 1;
  form.rows[4].selected = 1;
  // This row does not belong to the sensor: its choice goes through the SetTriggerPulses hook and
  // is checked in triggerPulses, not in the table.
  form.rows[5].selected = 1;
  TXSettingsOk(form);
  EXPECT_EQ(Sensor(0).Mode, kSensorCdmA);
  EXPECT_EQ(Sensor(0).Edge, 1);
  EXPECT_EQ(Sensor(0).CDM_Trg_Edge, 1);
  EXPECT_EQ(triggerPulses, 1);
  const Texts sent = standIn().ModuleCommands();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "##SMMOD11110");
  EXPECT_NE(tooltip.find("TrgPulse: per Cycle"), std::string::npos);
  // Loading the form again must give the position just chosen, so the way from mode to list entry
  // and back agrees.
  EXPECT_EQ(LoadTXSettings().rows[0].selected, 0);
  // The settings dialog leaves the file to the next save of the whole table.
  EXPECT_EQ(Ini().find("[CDM Sensor]\r\nMode= 1"), std::string::npos);

  // An encoder offers its mode, trigger edge and filter, and stores them.
  SensorDef encoder;
  encoder.Name = "Enc";
  encoder.Mode = kSensorEncoder;
  ASSERT_TRUE(AddSensor(encoder));
  SensorTable().ActiveSensorName = "Enc";
  form = LoadTXSettings();
  EXPECT_EQ(form.frameCaption[0], " Encoder ");
  EXPECT_EQ(Labels(form), (Texts{"Mode", "Trg Edge", "Filter", "-", "-", "-", "-", "-"}));
  EXPECT_EQ(form.rows[0].entries, (Texts{"X1", "X2", "X4"}));
  form.rows[0].selected = 2;
  form.rows[2].selected = 4;
  standIn().ClearCalls();
  TXSettingsOk(form);
  const SensorDef& stored = Sensor(static_cast<size_t>(FindSensor("Enc")));
  EXPECT_EQ(stored.Encoder_Mode, 2);
  EXPECT_EQ(stored.Filter, 4);
  // The last two digits are the filter 4 and the mode position 2 chosen above.
  EXPECT_EQ(standIn().ModuleCommands().at(0), "##SMMOD30042");
}

TEST_F(ClockModuleFormsTest, AddSensorProposesNamesAndRefusesBadForms) {
  EXPECT_EQ(ProposedSensorName(), "New sensor 1");
  SensorDef d;
  // Number 2 is taken first, so 1 is still free and is proposed again. Once both exist the
  // proposal is 3: the lowest free number counts, not the number of sensors.
  d.Name = "New sensor 2";
  ASSERT_TRUE(AddSensor(d));
  EXPECT_EQ(ProposedSensorName(), "New sensor 1");
  d.Name = "New sensor 1";
  ASSERT_TRUE(AddSensor(d));
  EXPECT_EQ(ProposedSensorName(), "New sensor 3");

  struct Case {
    const char* what;
    AddSensorForm form;
    std::string message;
  };
  // The 1 selects two sections, so the 3 in the third place is ignored and only the first two
  // pairs are reported.
  AddSensorForm twoSections{"Wheel", kAddMissingTeeth, 1, {"0", "0", "0"}, {"0", "0", "3"}};
  // All problems of a form are gathered into one text, each ended by a carriage return. Names are
  // trimmed and compared without regard to case. Counts are tested after rounding, so "0.4" fails
  // as 0, and an encoder's counts are not tested at all.
  const std::vector<Case> cases = {
      {"two sections, all 0", twoSections,
       "'# of normal teeth 1' must be > 0.\r# of missing teeth 1 must be > 0.\r'# of normal teeth 2' must be > 0.\r"
       "'# of missing teeth 2' must be > 0.\r"},
      {"double teeth", {"Wheel", kAddDoubleTeeth, 2, {"-3", "0", "0"}, {"0.4", "0", "0"}},
       "'# of normal teeth' must be > 0.\r'# of double teeth' must be > 0.\r"},
      {"name exists in other case", {"new SENSOR 1", kAddEncoder, 0, {}, {}},
       "The sensor name 'new SENSOR 1' exists already. please chose a different name.\r"},
      {"name not valid", {"  [x]  ", kAddMissingTeeth, 0, {"58", "0", "0"}, {"abc", "0", "0"}},
       "The sensor name '[x]' is not valid.\r# of missing teeth 1 must be > 0.\r"},
      {"empty name", {"", kAddEncoder, 0, {}, {}}, "The sensor name '' is not valid.\r"},
      {"encoder", {"Enc", kAddEncoder, 0, {"0", "0", "0"}, {"0", "0", "0"}}, ""},
      {"1.5 counts", {"W", kAddMissingTeeth, 0, {"1.5", "0", "0"}, {"1,5", "0", "0"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AddSensorProblems(c.form), c.message) << c.what;

  // A refused form shows one message and adds nothing.
  const size_t before = SensorTable().Sensors.size();
  EXPECT_FALSE(AddSensorOk(twoSections));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(SensorTable().Sensors.size(), before);
}

TEST_F(ClockModuleFormsTest, AddSensorDefinitions) {
  AcqHooks().CdmPerCycle = [] { return 720; };
  // Double teeth use the first pair only: the section choice 2 and the 7s behind it must leave no
  // trace in the definition.
  const SensorDef doubleTeeth =
      NewSensorDefinition({" Wheel ", kAddDoubleTeeth, 2, {"58", "7", "7"}, {"2", "7", "7"}});
  EXPECT_EQ(doubleTeeth.Name, "Wheel");
  EXPECT_EQ(doubleTeeth.Mode, kSensorDoubleTeeth);
  EXPECT_EQ((std::array<int32_t, 6>{doubleTeeth.CA_Teeth1, doubleTeeth.CA_Hole1, doubleTeeth.CA_Teeth2,
                                    doubleTeeth.CA_Hole2, doubleTeeth.CA_Teeth3, doubleTeeth.CA_Hole3}),
            (std::array<int32_t, 6>{58, 2, 0, 0, 0, 0}));
  EXPECT_EQ(doubleTeeth.Weigthing_Alpha, 8);
  EXPECT_EQ(doubleTeeth.Weigthing_Beta, 16);
  EXPECT_EQ(doubleTeeth.Filter, 0);
  EXPECT_EQ(doubleTeeth.CA_Hystersis, 0);
  EXPECT_EQ(doubleTeeth.CdmCount, 720);

  // A section hidden again is neither tested nor stored; 1.5 rounds to 2.
  const SensorDef oneSection = NewSensorDefinition({"W", kAddMissingTeeth, 0, {"1.5", "3", "0"}, {"2.5", "3", "0"}});
  EXPECT_EQ(oneSection.CA_Teeth1, 2);
  // 2.5 becomes 2 and 1.5 above also becomes 2, so halves go to the even neighbour. Ordinary
  // rounding up would give 3 here.
  EXPECT_EQ(oneSection.CA_Hole1, 2);
  EXPECT_EQ(oneSection.CA_Teeth2, 0);

  // An encoder has no teeth, so counts left in the form from another kind are dropped.
  const SensorDef encoder = NewSensorDefinition({"E", kAddEncoder, 2, {"5", "5", "5"}, {"5", "5", "5"}});
  EXPECT_EQ(encoder.Mode, kSensorEncoder);
  EXPECT_EQ(encoder.CA_Teeth1 + encoder.CA_Hole1 + encoder.CA_Teeth3, 0);

  // A new sensor goes to the end of the table and is written to the file at once, unlike changes
  // made in the settings dialog.
  ASSERT_TRUE(AddSensorOk({" Wheel ", kAddDoubleTeeth, 0, {"58", "0", "0"}, {"2", "0", "0"}}));
  EXPECT_EQ(SensorTable().Sensors.back().Name, "Wheel");
  EXPECT_NE(Ini().find("[Wheel]"), std::string::npos);
  EXPECT_NE(Ini().find("Weigthing_Alpha= 8"), std::string::npos);
}

}  // namespace
}  // namespace ignova::test
