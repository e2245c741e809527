// The parameter records into the dialog: defaults, clock pulses, rows of the four tables, corrected texts
// and what the loading does with values that fit no control.
#include "parameter_dialog_fixture.h"

namespace ignova::test {
namespace {

using LoadingTest = ParameterDialogTest;

// The row shown for a set without cylinders exists only in the dialog. The box reads 1 and both
// tables hold one row of defaults, yet CylinderCount is still 0 after the opening and nothing is
// reported, so loading must not write the displayed minimum back.
TEST_F(LoadingTest, NoCylindersShowOneWithTheDefaultRowsAndKeepTheRecord) {
  MakeSet(0, 0);
  ParameterDialog& d = Open();
  EXPECT_EQ(Text(d, "txtZylinderAnzahl"), "1");
  ASSERT_EQ(Channels().RecordCount(), 1);
  EXPECT_EQ(Cell(Channels(), 0, "60001"), "Cyl");
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "Cyl_1");
  EXPECT_EQ(Cell(Channels(), 0, "60014"), "-1");
  EXPECT_EQ(Cell(Channels(), 0, "60005"), "bar");
  EXPECT_EQ(Number(Channels(), 0, "60007"), 1.0f);
  EXPECT_EQ(Cell(Channels(), 0, "60010"), "-1");
  EXPECT_EQ(Cell(Channels(), 0, "60011"), "256");
  ASSERT_EQ(Geometry().RecordCount(), 1);
  EXPECT_EQ(Cell(Geometry(), 0, "61042"), "All");
  // Field key and expected default. The key is streamed into the failure text because the loop
  // would otherwise not tell which field differed.
  const std::vector<std::pair<const char*, float>> geometry = {
      {"10508", 100}, {"10502", 100}, {"10503", 100}, {"10504", 10}, {"10505", 1.34f}, {"61041", 0}};
  for (const auto& [field, value] : geometry) EXPECT_FLOAT_EQ(Number(Geometry(), 0, field), value) << field;
  EXPECT_EQ(MotorData().CylinderCount, 0);
  EXPECT_TRUE(ErrorSources().empty());
}

// Here the defaults do go into the records, unlike the cylinder count of an empty set: the
// resolution index 0 becomes 1, the pulse count 0 becomes 3600 and the empty engine type becomes
// 0.
TEST_F(LoadingTest, MissingResolutionAndClockPulsesGetTheirDefaultsInTheRecord) {
  MessParameter().ResolutionIndex = 0;
  MessParameter().CdmPerCycle = 0;
  MotorData().EngineType = Variant();
  Open();
  EXPECT_EQ(MessParameter().ResolutionIndex, 1);
  EXPECT_EQ(MessParameter().CdmPerCycle, 3600);
  EXPECT_EQ(MotorData().EngineType, Variant(int16_t{0}));
  EXPECT_EQ(ParamDialog().OpenedCdmPerCycle, 0);  // the values as they stood before the opening
}

// The box shows the record's count divided by CdmCountDivisor. With both edges on, the divisor is
// 2, so 3600 pulses in the record read 1800 in the box.
TEST_F(LoadingTest, ClockPulsesAreShownPerSensorEdge) {
  BerechnungsParameter().CdmBothEdges = Variant::Bool(true);
  ParameterDialog& d = Open();
  EXPECT_EQ(Text(d, "txtCDMCount"), "1800");
  EXPECT_TRUE(Ticked(d, "chkCDMBothEdges"));
  EXPECT_EQ(ParamDialog().CdmCountDivisor, 2);
}

// With the clock module active the divisor comes from the active sensor instead of the both-edges
// flag, and which of the sensor's values count depends on its mode.
TEST_F(LoadingTest, WithTheClockModuleTheSensorsEdgesAndMultiplierDivide) {
  struct Case {
    int32_t mode, edge, multiplier, encoderMode;
    const char* shown;
    int32_t divisor;
  };
  // Mode 1 multiplies edge and multiplier: 2 * 3 = 6 and 3600 / 6 = 600. Mode 3 goes by the
  // encoder mode, where 0 gives 1 and 2 gives 4, so 3600 / 4 = 900. Its edge and multiplier of 0
  // must stay out of the product, or the divisor would be 0.
  const std::vector<Case> cases = {{1, 2, 3, 0, "600", 6}, {3, 0, 0, 0, "3600", 1}, {3, 0, 0, 2, "900", 4}};
  for (const Case& c : cases) {
    Program().TachyxActive = true;
    // A fresh table in each pass keeps the list at four fixed sensors and one user sensor.
    // Appending to the table of the pass before would give ten in the second pass.
    SensorTable() = SensorTableState{};
    for (int i = 0; i < 4; ++i) SensorTable().Sensors.push_back(FixedSensor(i));
    SensorDef user;
    user.Name = "Flywheel";
    user.Mode = c.mode;
    user.Edge = c.edge;
    user.CDM_Multiplier = c.multiplier;
    user.Encoder_Mode = c.encoderMode;
    SensorTable().Sensors.push_back(user);
    SensorTable().ActiveSensorName = "Flywheel";
    // Set on purpose so that the clearing can be seen: loading has to untick the box and reset the
    // flag in the record, as the sensor's own divisor already covers the edges.
    BerechnungsParameter().CdmBothEdges = Variant::Bool(true);
    ParameterDialog& d = Open();
    EXPECT_EQ(Text(d, "txtCDMCount"), c.shown) << c.mode;
    EXPECT_EQ(ParamDialog().CdmCountDivisor, c.divisor) << c.mode;
    EXPECT_FALSE(Ticked(d, "chkCDMBothEdges"));
    EXPECT_FALSE(VariantIsTrue(BerechnungsParameter().CdmBothEdges));
    auto* sensors = d.Control<QComboBox>("TachyxCombo");
    EXPECT_EQ(sensors->count(), 5);
    EXPECT_EQ(sensors->currentText(), "Flywheel");
    EXPECT_EQ(sensors->itemText(0), "CDM Sensor");
    d.close();
  }
  EXPECT_TRUE(ErrorSources().empty());
}

TEST_F(LoadingTest, GeometryRowsPerEngineType) {
  struct Case {
    int16_t cylinders, engineType;
    std::vector<std::string> labels;
  };
  // A row per cylinder needs both engine type 2 and more than one cylinder; otherwise a single
  // "All" row stands for the whole engine. The numbers carry a leading space after loading,
  // whereas a later rebuild of the rows writes them without it.
  const std::vector<Case> cases = {
      {4, 0, {"All"}}, {3, 1, {"All"}}, {3, 2, {" 1", " 2", " 3"}}, {1, 2, {"All"}}};
  for (const Case& c : cases) {
    MakeSet(c.cylinders, 0, c.engineType);
    MotorGeometry().Bore[0] = 81.5f;
    ParameterDialog& d = Open(2);
    std::vector<std::string> labels;
    for (int r = 0; r < Geometry().RecordCount(); ++r) labels.push_back(Cell(Geometry(), r, "61042"));
    EXPECT_EQ(labels, c.labels) << c.cylinders << " cylinders, type " << c.engineType;
    EXPECT_FLOAT_EQ(Number(Geometry(), 0, "10508"), 81.5f);
    // Type 0 runs over 720 degrees per cycle, the types 1 and 2 over 360.
    EXPECT_EQ(ParamDialog().FieldDegreesPerCycle, c.engineType == 0 ? 720 : 360);
    EXPECT_EQ(d.GeometryGrid()->Column(kCompressionColumn).caption, "Compression");
    d.close();
  }
}

// ShowZEL together with engine type 2 turns the compression column into a volume. The value fits
// swept volume / (ratio - 1): 0.785 dm³ / 9 = 0.0872 dm³ for a ratio of 10. The same figure must
// reach GeoClearance.
TEST_F(LoadingTest, ACustomerPumpShowsTheClearanceVolume) {
  Settings().ShowZEL = true;
  MakeSet(2, 0, 2);
  ParameterDialog& d = Open(2);
  ASSERT_EQ(Geometry().RecordCount(), 2);
  EXPECT_NEAR(Number(Geometry(), 0, "10504"), 0.0872f, 1e-4);
  EXPECT_NEAR(ParamDialog().GeoClearance[1], 0.0872f, 1e-4);
  EXPECT_EQ(d.GeometryGrid()->Column(kCompressionColumn).caption, "Schadraum [dm³]");
}

// Values that can be corrected are replaced silently, so no error source may appear: an exponent
// of 0 becomes 1.34, 250 percent is cut to 100 and an empty threshold reads 0.
TEST_F(LoadingTest, CorrectedTextsAndEmptyReferenceCylinder) {
  MotorGeometry().PolytropicExponent[0] = 0;
  MessParameter().BurnPointPercent = Variant(250.0f);
  MessParameter().MisfireThreshold = Variant();
  MessParameter().TriggerPulses = Variant(int16_t{1});
  MotorData().ReferenceCylinder = Variant();
  ParameterDialog& d = Open();
  EXPECT_FLOAT_EQ(Number(Geometry(), 0, "10505"), 1.34f);
  EXPECT_EQ(Text(d, "txtProzentEU"), "100");
  EXPECT_EQ(Text(d, "txtAussetzerSchwelle"), "0");
  EXPECT_FALSE(Ticked(d, "chkTrgPulsType0"));
  EXPECT_TRUE(Ticked(d, "chkTrgPulsType1"));
  // The reference-cylinder list is rebuilt after the loading: no stored choice selects the first cylinder.
  auto* reference = d.Control<QComboBox>("cboRefernzzylinder");
  EXPECT_EQ(reference->count(), 2);
  EXPECT_EQ(reference->itemText(1), "2");
  EXPECT_EQ(reference->currentIndex(), 0);
  EXPECT_TRUE(ErrorSources().empty());
}

TEST_F(LoadingTest, AcquisitionRowsFromElementOneAndInjectionRowsFromElementZero) {
  MakeSet(1, 2);
  AcquisitionChannelsRecord& a = AcquisitionChannels();
  // Bounds 0 to 2 give three elements for two channels. Row r shows element r + 1, so the text in
  // element 0 must not turn up in the table.
  a.ChannelName.ReDim(0, 2);
  a.ChannelType.ReDim(0, 2);
  a.ChannelName[0] = "unused";
  a.ChannelName[1] = "Torque";
  a.ChannelName[2] = "Speed";
  a.ChannelType[1] = 1;
  a.ChannelType[2] = 4;
  MotorGeometry().AQChannelCount = Variant(2.0f);
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  bp.SoiChannel[0] = 1;
  bp.SoiChannel[1] = 2;
  // Use is set for the second row and the limit for the first, so a loading that shifts the
  // injection rows by one, as the acquisition rows are, would fail here.
  bp.SoiUse[1] = 1;
  bp.SoiLimit[0] = 2.5f;
  ParameterDialog& d = Open(4);
  MemoryRecordset& acq = *ParamTables().rsAcqChannels;
  ASSERT_EQ(acq.RecordCount(), 2);
  EXPECT_EQ(Cell(acq, 0, "61064"), "Torque");
  EXPECT_EQ(Cell(acq, 1, "61066"), "4");
  EXPECT_EQ(Text(d, "txtAcquilonChNr"), "2");
  MemoryRecordset& soi = *ParamTables().rsSOI;
  ASSERT_EQ(soi.RecordCount(), 2);
  EXPECT_EQ(Cell(soi, 0, "60015"), "1");
  EXPECT_FLOAT_EQ(Number(soi, 0, "60017"), 2.5f);
  EXPECT_EQ(Cell(soi, 1, "60016"), "1");
  EXPECT_EQ(Text(d, kAdditionalChannelsField), "2");
}

TEST_F(LoadingTest, ChannelRowsTakeThePerChannelArrays) {
  MakeSet(2, 1);
  // Blank texts in an existing set must not be filled with the "Cyl_1" and "bar" that a set
  // without cylinders gets.
  MotorData().ChannelName[0] = "";
  MotorData().Unit[0] = "";
  Open(3);
  ASSERT_EQ(Channels().RecordCount(), 3);
  EXPECT_EQ(Cell(Channels(), 0, "60001"), "Cyl");
  EXPECT_EQ(Cell(Channels(), 2, "60001"), "M");
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "");  // a new set's empty designation stays empty
  EXPECT_EQ(Cell(Channels(), 0, "60005"), "");
  EXPECT_EQ(Cell(Channels(), 1, "60002"), "1");
  EXPECT_EQ(Cell(Channels(), 1, "60108"), "Setup 1");
  EXPECT_EQ(Cell(Channels(), 2, "60014"), "-1");
  EXPECT_EQ(Cell(Channels(), 1, "60003"), "10");
  EXPECT_EQ(Cell(Channels(), 2, "60011"), "257");
}

// Values that fit no control and arrays too short for the rows go to the central handler; Ignore goes on
// and the dialog opens all the same.
TEST_F(LoadingTest, DamagedValuesAreReportedAndIgnoredOneByOne) {
  // The damage runs on fresh records before the dialog opens; the check runs on the open dialog
  // after the reports have been answered.
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::function<void(ParameterDialog&)> check;
  };
  const std::vector<Case> cases = {
      {"medium type 2", [] { BerechnungsParameter().MediumType = 2; },
       [](ParameterDialog& d) {
         // Two entries have the indexes 0 and 1, so type 2 selects nothing and the list is left at
         // -1.
         EXPECT_EQ(d.Control<QComboBox>("cmbMediumType")->count(), 2);
         EXPECT_EQ(d.Control<QComboBox>("cmbMediumType")->currentIndex(), -1);
       }},
      {"reference cylinder 5 of 2", [] { MotorData().ReferenceCylinder = Variant(5.0); },
       [](ParameterDialog& d) { EXPECT_EQ(d.Control<QComboBox>("cboRefernzzylinder")->currentIndex(), 0); }},
      {"compression ratio 1", [] {
         // The clearance volume is worked out only for a type 2 engine with ShowZEL on, so the
         // case needs both. A ratio of 1 makes the divisor ratio - 1 zero for the second cylinder,
         // while the first must still get its volume.
         Settings().ShowZEL = true;
         MakeSet(2, 0, 2);
         MotorGeometry().CompressionRatio[1] = 1.0f;
       },
       [](ParameterDialog&) {
         EXPECT_EQ(ParamDialog().GeoClearance[1], 0.0f);
         EXPECT_EQ(Number(Geometry(), 1, "10504"), 0.0f);
         EXPECT_GT(ParamDialog().GeoClearance[0], 0.0f);
       }},
      {"short unit array", [] { MotorData().Unit.ReDim(0, 0); },
       [](ParameterDialog&) {
         // The third row exists although its unit is missing, and its name is there too: Ignore
         // carries on inside the row and does not drop it.
         ASSERT_EQ(Channels().RecordCount(), 3);
         EXPECT_EQ(Cell(Channels(), 2, "60005"), "");
         EXPECT_EQ(Cell(Channels(), 2, "60008"), "Chan2");
       }},
      {"missing active sensor", [] {
         Program().TachyxActive = true;
         SensorTable().Sensors = {FixedSensor(0)};
         SensorTable().ActiveSensorName = "Gone";
       },
       [](ParameterDialog& d) { EXPECT_EQ(d.Control<QComboBox>("TachyxCombo")->currentIndex(), -1); }},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once before the body and TearDown once after it. The calls in this
    // loop give each case undamaged records, so the fixture has to stand two of either in a row.
    SetUp();
    c.damage();
    // One case can report several times: a unit array cut to element 0 lacks the units of the rows
    // 1 and 2. Spare answers keep Ignore coming.
    ui_->answers.assign(10, MsgIgnore);
    ParameterDialog& d = Open();
    const std::vector<std::string> errors = ErrorSources();
    // This has to be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_NE(errors.front().find("frmParameter LoadData"), std::string::npos) << c.name;
    EXPECT_TRUE(d.isVisible()) << c.name;
    EXPECT_TRUE(ParamDialog().InitComplete) << c.name;
    c.check(d);
    TearDown();
  }
}

// Abort leaves the loading with what it filled; the dialog opens all the same.
TEST_F(LoadingTest, AbortWhileLoadingLeavesTheRestEmptyButOpens) {
  // Cylinder 9 of 2 fails part way through the loading. The single Abort has to end it there,
  // which is why exactly one error is expected, and the busy state has to be taken back on this
  // path as well.
  MotorData().ReferenceCylinder = Variant(9.0);
  ui_->answers = {MsgAbort};
  ParameterDialog& d = Open();
  EXPECT_EQ(ErrorSources().size(), 1u);
  EXPECT_EQ(Text(d, "txtScopBuffer"), "100");         // filled before the failure
  EXPECT_EQ(Text(d, "txtAussetzerSchwelle"), "");     // after it
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(ParamDialog().DialogReady);
  EXPECT_FALSE(ui_->busy_);
}

}  // namespace
}  // namespace ignova::test
