// The controls that depend on others: the zero-correction controls and channel list, the engine-type
// switch of clock pulses and correction position, the enabled and visible state the options, hardware,
// engine type and sensor give, and the storable-cycles label.
#include "dialog_rows_fixture.h"

#include "paramdialog/option_rules.h"

#include <functional>

namespace ignova::test {
namespace {

using ControlsTest = DialogRowsTest;

// `isHidden` tells whether the control itself was hidden. `isVisible` would also be false for a
// control on a page that is not in front. A missing control fails the test and counts as not
// shown.
bool Shown(ParameterDialog& d, const char* name) {
  auto* w = d.Control<QWidget>(name);
  EXPECT_NE(w, nullptr) << name;
  return w != nullptr && !w->isHidden();
}
// The attribute is set only when the control itself was disabled, whereas `isEnabled` also turns
// false when a parent is. This keeps a rule for a control apart from a rule for its frame.
bool Enabled(ParameterDialog& d, const char* name) {
  auto* w = d.Control<QWidget>(name);
  EXPECT_NE(w, nullptr) << name;
  return w != nullptr && !w->testAttribute(Qt::WA_ForceDisabled);
}
std::vector<std::string> Entries(QComboBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->itemText(i).toStdString());
  return out;
}

// --- zero correction ---

TEST_F(ControlsTest, MeasuredWithoutAdditionalChannelsTellsTheUserAndGoesBackToThermodynamicZero) {
  MakeSet(2, 0);
  ParameterDialog& d = Open();
  auto* type = d.Control<QComboBox>("cmbZeroCorrType");
  // Setting the index raises the list's change signal, so the dialog reacts as it does to the
  // user's choice. Index 2 is the measured correction, which needs an additional channel.
  type->setCurrentIndex(2);
  ASSERT_EQ(ui_->messages.size(), 1U);
  EXPECT_EQ(ui_->messages[0].text, "no additional channels available\r\nplease add a channel on page Engine geometry");
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(type->currentIndex(), 0);
  // The channel list is never left without an entry: with no additional channel it shows "Empty",
  // which is selected.
  EXPECT_EQ(Entries(d.Control<QComboBox>("cmbZeroCorrChannel")), (std::vector<std::string>{"Empty"}));
  EXPECT_EQ(d.Control<QComboBox>("cmbZeroCorrChannel")->currentIndex(), 0);
  EXPECT_TRUE(Shown(d, "lblBZP1"));
  EXPECT_FALSE(Shown(d, "frmZeroCorrMeas"));
  EXPECT_FALSE(Shown(d, "cmbZeroCorrChannel"));
  EXPECT_FALSE(Shown(d, "txtManDriftPos"));
}

TEST_F(ControlsTest, TheStoredMeasuredTypeWithoutChannelsIsToldAtOpeningButNotWhenTheCountsChange) {
  MakeSet(2, 0);
  BerechnungsParameter().ZeroCorrType = 2;
  ParameterDialog& first = Open();
  // The dialog meets the stored type 2 while it opens, and with no additional channel it shows the
  // box at once and goes to type 0.
  EXPECT_EQ(ui_->messages.size(), 1U);
  EXPECT_EQ(first.Control<QComboBox>("cmbZeroCorrType")->currentIndex(), 0);
  first.close();

  ui_->messages.clear();
  MakeSet(2, 1);
  ParameterDialog& d = Open();
  EXPECT_EQ(Entries(d.Control<QComboBox>("cmbZeroCorrChannel")), (std::vector<std::string>{"02"}));
  // Takes away the only additional channel. The type ends at 0 here too, but without a box, as the
  // cause is the user's own change of the counts.
  ApplyCounts(d, "2", "0");
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(d.Control<QComboBox>("cmbZeroCorrType")->currentIndex(), 0);
  EXPECT_TRUE(Shown(d, "txtTKP1"));
}

TEST_F(ControlsTest, TheCorrectionChannelListKeepsTheChosenChannelThroughARebuild) {
  MakeSet(2, 2);
  OnChannels({0, 1, 3, 12});
  BerechnungsParameter().ZeroCorrType = 2;
  // The stored value is a position in the list of additional channels, counted from zero, so 1
  // selects "12" and not input 1.
  BerechnungsParameter().ZeroCorrChannel = 1;
  ParameterDialog& d = Open();
  auto* channel = d.Control<QComboBox>("cmbZeroCorrChannel");
  EXPECT_EQ(Entries(channel), (std::vector<std::string>{"03", "12"}));
  EXPECT_EQ(channel->currentText(), "12");
  EXPECT_TRUE(Shown(d, "frmZeroCorrMeas"));
  EXPECT_TRUE(Shown(d, "lblZeroCorrChannel"));
  EXPECT_FALSE(Shown(d, "lblBZP1"));
  EXPECT_FALSE(Shown(d, "lblTEinheit2"));
  EXPECT_TRUE(Shown(d, "lblTEinheit1"));

  // The third additional channel gets input 2, the lowest one the others (0, 1, 3 and 12) leave
  // free. It is appended, so the list is not in numeric order.
  ApplyCounts(d, "2", "3");
  EXPECT_EQ(Entries(channel), (std::vector<std::string>{"03", "12", "02"}));
  EXPECT_EQ(channel->currentText(), "12");
  EXPECT_EQ(d.ChannelGrid()->currentIndex().row(), 3);

  // The chosen channel leaves the list: the first entry is chosen.
  EditChannelCell(d, 3, 1, 5);
  EXPECT_EQ(Entries(channel), (std::vector<std::string>{"03", "05", "02"}));
  // Entry "05" now stands where "12" stood, but the selection does not pass to it by position; it
  // returns to the first entry.
  EXPECT_EQ(channel->currentIndex(), 0);

  d.Control<QComboBox>("cmbZeroCorrType")->setCurrentIndex(1);
  EXPECT_TRUE(Shown(d, "frmZeroCorrKnown"));
  EXPECT_FALSE(Shown(d, "frmZeroCorrMeas"));
  EXPECT_FALSE(Shown(d, "cmbZeroCorrChannel"));
  EXPECT_TRUE(Shown(d, "txtManDriftPos"));
  EXPECT_FALSE(Shown(d, "txtTKP2"));
  EXPECT_TRUE(ui_->messages.empty());
}

// The correction position's unit goes with its box, so no unit stands alone under the trigger offset.
TEST_F(ControlsTest, TheCorrectionPositionsUnitHidesWithItsBox) {
  MakeSet(2, 1);
  ParameterDialog& d = Open();
  auto* type = d.Control<QComboBox>("cmbZeroCorrType");
  // Type 0 comes again at the end to check that the controls hide after having been shown. The
  // first step may raise no signal, as the list can already stand at 0, and then shows the state
  // after opening.
  for (const auto& [index, shown] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, true}, {0, false}}) {
    SCOPED_TRACE(index);
    type->setCurrentIndex(index);
    EXPECT_EQ(Shown(d, "txtManDriftPos"), shown);
    EXPECT_EQ(Shown(d, "lblManDriftPos"), shown);
    EXPECT_EQ(Shown(d, "lblManDriftPosUnit"), shown);
  }
}

// --- engine type ---

TEST_F(ControlsTest, TheEngineTypeConvertsClockPulsesAndCorrectionPosition) {
  struct Step {
    int engineType;
    const char* pulses;
    const char* position;
  };
  struct Case {
    int16_t opening;
    const char* pulses;
    const char* position;
    std::vector<Step> steps;
  };
  // Type 0 has a 720° cycle and the others 360°, so leaving type 0 halves both values and
  // returning doubles them. The position is then limited to half a cycle: -400 becomes -200 and is
  // held at -180, and -190 becomes -380 and is held at -360. Between types 1 and 2 the cycle stays
  // the same, and so do the values.
  const std::vector<Case> cases = {
      {0, "720", "300", {{1, "360", "150"}, {0, "720", "300"}}},
      {0, "720", "-400", {{1, "360", "-180"}}},
      {1, "360", "170", {{0, "720", "340"}}},
      {1, "360", "-190", {{0, "720", "-360"}}},
      {0, "725", "0", {{2, "362.5", "0"}}},
      {1, "360", "150", {{2, "360", "150"}, {1, "360", "150"}}},
      // Text converts to 0, and the clock-sensor area then raises a count below 120 to 120.
      {0, "x", "y", {{1, "120", "0"}}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh records and a new dialog, so the fixture is set up and taken down by
    // hand. The framework does the same once around the whole test, so both functions must bear
    // being run repeatedly.
    SetUp();
    MakeSet(2, 0, c.opening);
    ParameterDialog& d = Open();
    // The texts are typed after opening, so the conversion starts from what the boxes hold and not
    // from the records.
    SetText(d, "txtCDMCount", c.pulses);
    SetText(d, "txtManDriftPos", c.position);
    for (const Step& s : c.steps) {
      d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(s.engineType);
      EXPECT_EQ(Text(d, "txtCDMCount"), s.pulses) << c.pulses << " " << c.position << " to " << s.engineType;
      EXPECT_EQ(Text(d, "txtManDriftPos"), s.position) << c.pulses << " " << c.position << " to " << s.engineType;
      // The shared dialog state has to follow the list as well as the two boxes do, after every
      // step and not only after the last.
      EXPECT_EQ(ParamDialog().FieldDegreesPerCycle, s.engineType == 0 ? 720 : 360);
      EXPECT_EQ(ParamDialog().GeometryEngineType, s.engineType);
      EXPECT_EQ(d.GeometryGrid()->Column(6).visible, s.engineType == 2);
    }
    TearDown();
  }
}

// --- dependent controls ---

// What one rule of the dependent controls shows on the window: a control it sets, before and after the
// user changes what the rule depends on.
struct Rule {
  const char* name;
  // Runs before the dialog is opened, so it can set the records, settings and program state that
  // the opening reads.
  std::function<void()> prepare;
  std::function<std::string(ParameterDialog&)> state;
  std::string opened;
  std::function<void(ParameterDialog&)> change;
  std::string changed;
};

// The rules are listed before a dialog exists, so these helpers return functions that look the
// control up later. They keep only the pointer to the name, which must outlive them, as a string
// literal does.
std::function<std::string(ParameterDialog&)> EnabledState(const char* name) {
  return [name](ParameterDialog& d) { return std::string(Enabled(d, name) ? "on" : "off"); };
}
std::function<std::string(ParameterDialog&)> ShownState(const char* name) {
  return [name](ParameterDialog& d) { return std::string(Shown(d, name) ? "shown" : "hidden"); };
}
// `setChecked` raises the box's toggled signal but not clicked, and nothing at all if the state is
// already the one asked for. A rule must therefore start from the opposite state.
std::function<void(ParameterDialog&)> Tick(const char* name, bool ticked) {
  return [name, ticked](ParameterDialog& d) { d.Control<QCheckBox>(name)->setChecked(ticked); };
}
std::function<void(ParameterDialog&)> Choose(const char* name, int index) {
  return [name, index](ParameterDialog& d) {
    d.Control<QComboBox>(name)->setCurrentIndex(index);
    // Applies the rules explicitly after the choice, so the result does not depend on whether the
    // list's own handler does it.
    d.EnableControls();
  };
}
void WithClockModule() {
  Program().TachyxActive = true;
  for (int i = 0; i < kFixedSensorCount; ++i) SensorTable().Sensors.push_back(FixedSensor(i));
  // A copy of the first standard sensor under another name serves as the user's sensor. It comes
  // after the standard ones, which is why the rules choose index 4 to reach it.
  SensorDef user = FixedSensor(0);
  user.Name = "Flywheel";
  SensorTable().Sensors.push_back(user);
  // The dialog opens on this standard sensor, so the button for removing a sensor starts disabled
  // and the rule can show it being enabled.
  SensorTable().ActiveSensorName = "CDM Sensor";
}

TEST_F(ControlsTest, TheWindowAppliesTheRulesOfTheDependentControls) {
  // Placeholders for rules that need no preparation or no change. With `same`, the state is simply
  // read twice and must not differ.
  const auto none = [] {};
  const auto same = [](ParameterDialog&) {};
  const std::vector<Rule> rules = {
      {"1 simulation", none, EnabledState("txtSimulationsFile"), "off", Tick("chkSimulation", true), "on"},
      {"2 heat release", [] { MessParameter().HeatReleaseOn = true; }, EnabledState("lblEXAveLimit"), "on",
       Tick("chkEnergieumsatzpunkte", false), "off"},
      {"3 mean pressures", none, EnabledState("Label7"), "off", Tick("chkCalcxMEPs", true), "on"},
      {"4 rod diameter", none, [](ParameterDialog& d) { return std::string(d.GeometryGrid()->isColumnHidden(6) ? "hidden" : "shown"); },
       "hidden", [](ParameterDialog& d) { d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(2); }, "shown"},
      {"5 knock", [] { MessParameter().KnockOn = true; }, EnabledState("lblKHMax"), "on",
       Tick("ChkKlopferkennung", false), "off"},
      {"6 zero correction", none, EnabledState("lblZeroCorrPos"), "off", Tick("chkNullpunktkorrektur", true), "on"},
      {"7 knock frame", none, EnabledState("FrmParameterKE"), "off", Tick("ChkKlopferkennung", true), "on"},
      {"8 heat-release frame", none, EnabledState("frmParameterThermodynamik"), "off",
       Tick("chkEnergieumsatzpunkte", true), "on"},
      {"9 trigger pulses", none, ShownState("chkTrgPulsType1"), "shown",
       [](ParameterDialog& d) { d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(1); }, "hidden"},
      {"10 TDC button", [] { Controls().SetButtonEnabled("Return", true); }, ShownState("GetTDC"), "hidden", same,
       "hidden"},
      {"11 suggestion", [] { BerechnungsParameter().MediumType = 0; },
       [](ParameterDialog& d) { return d.Control<QLabel>("lblSuggestion")->text().toStdString(); },
       "suggested polytropic exponent :\ndirect injection = 1.35\nconventional = 1.32",
       [](ParameterDialog& d) { d.Control<QComboBox>("cmbMediumType")->setCurrentIndex(1); },
       "suggested polytropic exponent :\ndirect injection = 1.37"},
      {"12 both edges", [] { Settings().ADType = "KORVIN"; }, ShownState("chkCDMBothEdges"), "shown",
       Choose("SensorType", 1), "hidden"},
      {"13 module sensors", WithClockModule, ShownState("TachyxCombo"), "shown", Choose("TachyxCombo", 4), "shown"},
      {"15 without the module", none, ShownState("frmCDM"), "hidden", same, "hidden"},
      {"15 with the module", WithClockModule, ShownState("cmdAddSensor"), "shown", same, "shown"},
      {"16 remove sensor", WithClockModule, EnabledState("cmdRemoveSensor"), "off", Choose("TachyxCombo", 4), "on"},
  };
  for (const Rule& r : rules) {
    SetUp();
    r.prepare();
    // The opened state is checked before the change. Otherwise a control that never reacts could
    // pass by already being in the expected final state.
    ParameterDialog& d = Open();
    EXPECT_EQ(r.state(d), r.opened) << r.name;
    r.change(d);
    EXPECT_EQ(r.state(d), r.changed) << r.name;
    TearDown();
  }
}

TEST_F(ControlsTest, AnOptionClickKeepsTheAnalyzeModeLocks) {
  Controls().SetButtonEnabled("Return", true);
  // The correction must be on, because without it some of these controls would be disabled for
  // that reason alone, as rule 6 shows for `lblZeroCorrPos`. What is disabled now is disabled by
  // the lock.
  MessParameter().ZeroPointCorrection = Variant::Bool(true);
  ParameterDialog& d = Open();
  // An option click applies the rules of the dependent controls again. It must not enable the
  // locked controls, while the two labels checked last stay enabled.
  d.Control<QCheckBox>("chkEnergieumsatzpunkte")->click();
  for (const char* locked : {"txtTKP1", "cmbZeroCorrType", "txtManDriftPos", "lblManDriftPos"}) {
    EXPECT_FALSE(Enabled(d, locked)) << locked;
  }
  EXPECT_TRUE(Enabled(d, "lblBZP1"));
  EXPECT_TRUE(Enabled(d, "lblZeroCorrPos"));
}

// --- storable cycles ---

TEST_F(ControlsTest, TheStorableCyclesAreEstimatedFromTheDialogsValues) {
  MakeSet(4, 2);
  ParameterDialog& d = Open();
  ASSERT_EQ(estimates_.size(), 1U);  // once, when the opening is complete
  // A copy and not a reference, because `estimates_` grows with later estimates and can move its
  // elements.
  const MemoryEstimateInput first = estimates_.back();
  // Four cylinders and two additional channels make six inputs, 0 to 5, each followed by a
  // semicolon.
  EXPECT_EQ(first.channelList, "0;1;2;3;4;5;");
  EXPECT_EQ(first.cylinders, 4);
  EXPECT_EQ(first.addChannels, 2);
  EXPECT_EQ(first.revsPerCycle, 2);
  EXPECT_EQ(first.resolution, 1.0F);
  EXPECT_EQ(first.windowStart, -360.0F);
  EXPECT_EQ(first.windowEnd, 360.0F);
  EXPECT_FALSE(first.derivative);
  EXPECT_EQ(d.Control<QLabel>("lblMaxCycles")->text(), "2000");

  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(1);
  // `estimate_` is the answer the next estimate gets. The 3100 appears in the label only once the
  // tick below asks for one.
  estimate_.cycles = 3100;
  d.Control<QCheckBox>("ChkMaximalerAnstieg")->setChecked(true);
  EXPECT_EQ(estimates_.back().revsPerCycle, 1);
  EXPECT_TRUE(estimates_.back().derivative);
  EXPECT_EQ(d.Control<QLabel>("lblMaxCycles")->text(), "3100");
  for (const char* option : {"chkDiff", "chkEnergieumsatzpunkte", "ChkKlopferkennung"}) {
    const size_t before = estimates_.size();
    d.Control<QCheckBox>(option)->click();
    // Exactly one estimate per click: none would leave an outdated number in the label, and a
    // second would repeat the same work.
    EXPECT_EQ(estimates_.size(), before + 1) << option;
  }
  EXPECT_TRUE(estimates_.back().knock);
  EXPECT_TRUE(estimates_.back().heatRelease);
}

TEST_F(ControlsTest, AFailingEstimateLeavesTheLabelAndGoesToTheProgramLog) {
  // Gives the test a program folder of its own before the dialog opens, so the log read below
  // holds only what this test causes.
  TempProgramFolder folder;
  ParameterDialog& d = Open();
  // The answer reports a failure and also carries 0 cycles. The label must keep the 2000 from the
  // opening and not show that 0.
  estimate_ = MemoryEstimate{false, 0, "Division by zero"};
  d.Control<QCheckBox>("chkDiff")->click();
  EXPECT_EQ(d.Control<QLabel>("lblMaxCycles")->text(), "2000");
  const std::string log = folder.ReadFile("$IGNOVALog.dat");
  // The log entry has to name both the routine and the reason, since the user gets no box and the
  // log is the only trace of the failure.
  EXPECT_NE(log.find("frmParameter UpdateMaxCycles"), std::string::npos);
  EXPECT_NE(log.find("Division by zero"), std::string::npos);
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
}  // namespace ignova::test
