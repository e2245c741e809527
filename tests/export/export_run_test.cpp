/*
 * Checks the text exports byte for byte or line by line, the choice of cycles, and the table of
 * columns behind each row. An export makes two passes over the chosen cycles: pass 0 writes curves
 * with one row per sample, pass 1 writes one row per cycle, and each pass takes just the entries
 * that belong to it. The tests for text and cycle selection go through Export and read the file,
 * while those for the value table mostly call BuildValueTable directly. Engine, records, settings
 * and header are shared state that has to be filled first, with Configure before Store.
 */
#include "export_test_support.h"

#include "export/export_run.h"
#include "export/value_table.h"
#include "shell/main_caption.h"

namespace ignova::test {
namespace {

// Adds nothing to the base fixture, so each test configures its own engine and stores its own
// cycles before exporting.
class TextExportTest : public ExportTest {};

// 720 degrees at 0.5 per sample; one cylinder of 84 × 90 mm.
EngineConfig WorkedExampleEngine() {
  // The buffer of 4 also fixes where the average lives: records 0 to 3 are cycles and record 4 is
  // the average.
  EngineConfig c;
  c.cdmPerCycle = 1440;
  c.resolutionIndex = 1;
  c.bore = 84;
  c.stroke = 90;
  c.conRod = 140;
  c.compression = 10.5F;
  c.kappa = 1.34F;
  c.scopeBuffer = 4;
  return c;
}

TEST_F(TextExportTest, TheWorkedExampleLineForLine) {
  Configure(WorkedExampleEngine());
  // A straight line in the sample index makes each row predictable: sample 0 gives 1.0132 and
  // sample 1 gives 1.0135.
  StoreCycle(0, 2000, [](int32_t, int32_t i) { return 1.0132 + 0.0003 * i; });
  Cycles()[0].Resolution = 0.5F;
  // N_Ave in the [MISC] block is taken from the average record behind the buffer, not worked out
  // from the exported cycles.
  Cycles()[4].Speed = Variant(2000.0F);
  MessParameter().BurnPointPercent = Variant(50.0);
  GlobalHeader().EntryCount = 1;
  HeaderEntries() = {{"Oil temperature", "92.5", "", "°C", "T_Oil"}};
  GlobalHeader().RecordTime = Variant::Date(46360.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0);
  Settings().HeaderExport = true;

  std::string name = PathOf("full.txt");
  ASSERT_EQ(Export(kExportText, {Item(0, 1)}, name), ExportOutcome::Written);
  // The name is handed over as a variable and read again afterwards; with a matching extension it
  // comes back unchanged.
  EXPECT_EQ(name, PathOf("full.txt"));
  const std::vector<std::string> expected = {
      "Ignova V" + GetVersionString(),
      "Export-Comment: full load",
      "Recorded : 2026-12-04 09:05:07",
      "Format : ASCII",
      "",
      "[HEADER]",
      "Description\tEntry\tUnit\tVariable Name",
      "Oil temperature\t92.5\t°C\tT_Oil",
      "",
      "[ENGINEPARAMETER]",
      "Cyl.Nr.\tBore \tStroke \tConnecting rod length \tCompression\tPolytropic exponent",
      "\tmm\tmm\tmm\t\t",
      "ALL\t84.000\t90.000\t140.000\t10.500\t1.340",
      "",
      "[MISC]",
      "Resolution\tN_Ave\tEX_x",
      "°CA\tRpm\t%",
      "0.50000\t2000.000\t50.000",
      "",
      "[DATA1]",
      "Crankangle\tP_Cyl_1",
      "°CA\tbar",
      "-360.0\t1.0132",
      "-359.5\t1.0135"};
  const auto lines = TextLines(folder / "full.txt");
  // The 24 expected lines are 22 fixed ones and the first two samples, so the file has 22 lines
  // and one for each of the 1440 samples.
  ASSERT_EQ(lines.size(), 22u + static_cast<size_t>(Samples()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // Sample 1439 lies at -360 + 719.5 = 359.5 degrees with 1.0132 + 0.4317 = 1.4449 bar. Going
  // through the same formatting avoids a second rounding rule in the test.
  EXPECT_EQ(lines.back(), FormatWithPoint(AngleAt(Samples() - 1), "0.0") + "\t" +
                             FormatWithPoint(1.0132 + 0.0003 * (Samples() - 1), "0.0000"));
  // Windows-1252 with CR LF: the degree sign is one byte, every line ends in CR LF.
  const std::string bytes = ReadBytes(folder / "full.txt");
  // The literal is split because C and A are hexadecimal digits and would otherwise be read as
  // part of the \xB0 escape.
  EXPECT_NE(bytes.find("\xB0" "CA\tRpm"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // An empty line is CR LF CR LF, so two adjacent LF would mean a line that ended without its CR.
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

TEST_F(TextExportTest, ConcertoHeaderKeepsTextsAndNumbersApart) {
  Configure(WorkedExampleEngine());
  Store(0);
  Settings().HeaderExport = true;
  GlobalHeader().EntryCount = 2;
  // The value decides the block: 92.5 is a number and goes to [HEADER_NUMBERS], Diesel goes to
  // [HEADER_STRINGS]. The order of the entries does not matter, as the texts come first in the
  // file.
  HeaderEntries() = {{"Oil temperature", "4711", "92.5", "°C", "T_Oil"}, {"Fuel", "Diesel", "", "", "FUEL"}};
  std::string name = PathOf("c.asc");
  ASSERT_EQ(Export(kExportAscii, {Item(10, 1)}, name), ExportOutcome::Written);
  const auto lines = TextLines(folder / "c.asc");
  ASSERT_GT(lines.size(), 16u);
  EXPECT_EQ(lines[3], "Format : ASCII(concerto)");
  // The table is turned compared with the plain text format: one line per property and one column
  // per entry. An entry without a unit still gets its tab, so the columns stay aligned.
  const std::vector<std::string> header = {"[HEADER_STRINGS]", "Variable Name\tFUEL", "Description\tFuel", "Unit\t",
                                           "Entry\tDiesel", "", "[HEADER_NUMBERS]", "Variable Name\tT_Oil",
                                           "Description\tOil temperature", "Unit\t°C", "Entry\t92.5"};
  for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(lines[5 + i], header[i]) << i;

  GlobalHeader().EntryCount = 0;
  HeaderEntries().clear();
  ASSERT_EQ(Export(kExportAscii, {Item(10, 1)}, name), ExportOutcome::Written);
  const auto bare = TextLines(folder / "c.asc");
  // Without entries both blocks remain, with bare titles and no tab behind them, so a reader of
  // the file finds the same sections in the same places.
  const std::vector<std::string> titles = {"[HEADER_STRINGS]", "Variable Name", "Description", "Unit", "Entry", "",
                                           "[HEADER_NUMBERS]", "Variable Name", "Description", "Unit", "Entry", "",
                                           "[ENGINEPARAMETER]"};
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(bare[5 + i], titles[i]) << i;
}

TEST_F(TextExportTest, WithoutHeaderTheFileStartsWithTheNamesAndTheSecondBlockFollowsAnEmptyLine) {
  Configure(WorkedExampleEngine());
  Store(0);
  Store(1);
  std::string name = PathOf("plain.txt");
  ASSERT_EQ(Export(kExportText, {Item(0, 1), Item(10, 1)}, name), ExportOutcome::Written);
  const auto lines = TextLines(folder / "plain.txt");
  const auto rows = static_cast<size_t>(Samples());
  // Two title lines, two cycles of samples, then six lines for the second block: a blank, its
  // title, names, units and two cycles.
  ASSERT_EQ(lines.size(), 2 + 2 * rows + 6);
  EXPECT_EQ(lines[0], "Crankangle\tP_Cyl_1");
  EXPECT_EQ(lines[1], "°CA\tbar");
  // Without cycle-by-cycle the second cycle's angles run on by one engine cycle.
  EXPECT_EQ(lines[2 + rows].substr(0, 6), "360.0\t");
  // The first block goes without its [DATA1] title when there is no header, but the second keeps
  // [DATA2] to mark where the curves end.
  const std::vector<std::string> tail = {"", "[DATA2]", "CycleNr\tMax_1", "\tbar", "1\t40.000", "2\t41.000"};
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[2 + 2 * rows + i], tail[i]) << i;

  // With this option each cycle starts again at -360 instead of running on to 360.
  Settings().ExportCycleByCycle = true;
  ASSERT_EQ(Export(kExportText, {Item(0, 1)}, name), ExportOutcome::Written);
  EXPECT_EQ(TextLines(folder / "plain.txt")[2 + rows].substr(0, 7), "-360.0\t");
}

TEST_F(TextExportTest, PerCycleValuesOnlyEndTheHeaderWithTheSecondBlock) {
  Configure(WorkedExampleEngine());
  Store(0);
  Settings().HeaderExport = true;
  std::string name = PathOf("values.txt");
  // Columns follow the order of the list, so the speed comes before the maximum although its kind
  // number is higher.
  ASSERT_EQ(Export(kExportText, {Item(40, 1), Item(10, 1)}, name), ExportOutcome::Written);
  const auto lines = TextLines(folder / "values.txt");
  // Sixteen header lines, a blank one, the block title, names, units and one cycle. No empty
  // [DATA1] is written for the missing curves.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[5], "[HEADER]");  // no entries: no title line either
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "[DATA2]");
  EXPECT_EQ(lines[18], "CycleNr\tN\tMax_1");
  EXPECT_EQ(lines[19], "\tRpm\tbar");
  EXPECT_EQ(lines[20], "1\t2000.000\t40.000");
}

TEST_F(TextExportTest, APumpHasOneEngineLinePerCylinderWithThePistonRod) {
  EngineConfig c = WorkedExampleEngine();
  c.cylinders = 3;
  // This type adds the piston rod column and replaces the common ALL line by one line per
  // cylinder.
  c.engineType = 2;
  Configure(c);
  // The diameters 20, 21 and 22 differ, so a line that read the value of another cylinder would be
  // noticed.
  for (int32_t cyl = 0; cyl < 3; ++cyl) MotorGeometry().PistonRodDiameter[cyl] = 20.0F + static_cast<float>(cyl);
  Store(0);
  Settings().HeaderExport = true;
  std::string name = PathOf("pump.txt");
  ASSERT_EQ(Export(kExportText, {Item(10, 1)}, name), ExportOutcome::Written);
  const auto lines = TextLines(folder / "pump.txt");
  EXPECT_EQ(lines[7], "[ENGINEPARAMETER]");
  EXPECT_EQ(lines[8], "Cyl.Nr.\tBore \tStroke \tConnecting rod length \tCompression\tPolytropic exponent\tpiston rod diameter ");
  EXPECT_EQ(lines[9], "\tmm\tmm\tmm\t\t\tmm");
  for (int cyl = 0; cyl < 3; ++cyl) {
    EXPECT_EQ(lines[static_cast<size_t>(10 + cyl)],
              std::to_string(cyl + 1) + "\t84.000\t90.000\t140.000\t10.500\t1.340\t" + std::to_string(20 + cyl) + ".000");
  }
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "[MISC]");
}

TEST_F(TextExportTest, AngleDecimalsFollowTheResolution) {
  // A step of a whole degree needs no decimals, so the angle is -360, where the half-degree engine
  // above writes -360.0.
  EngineConfig c;  // 1 degree per sample
  Configure(c);
  Store(0);
  std::string name = PathOf("whole.txt");
  ASSERT_EQ(Export(kExportText, {Item(0, 1)}, name), ExportOutcome::Written);
  EXPECT_EQ(TextLines(folder / "whole.txt")[2], "-360\t1.0000");
}

// Six slots hold four valid cycles, with gaps at slots 2 and 5. A cycle's number is its slot plus
// one, so the numbers in the file show which slots were visited.
class CycleSelectionTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    EngineConfig c;
    c.scopeBuffer = 6;
    Configure(c);
    for (const int32_t i : {0, 1, 3, 4}) Store(i, 1000 + i);  // record 2 holds no cycle
  }
  // The cycle numbers of the pass-1 rows of a speed export.
  std::vector<std::string> ExportedCycles() {
    std::string name = PathOf("range.txt");
    // The outcome is kept beside the rows, because an empty list alone does not tell a failed
    // export from an empty range.
    last = Export(kExportText, {Item(40, 1)}, name);
    std::vector<std::string> numbers;
    // An export that wrote nothing creates no file, which gives an empty list here rather than an
    // attempt to read it.
    if (!std::filesystem::exists(folder / "range.txt")) return numbers;
    const auto lines = TextLines(folder / "range.txt");
    for (size_t i = 2; i < lines.size(); ++i) numbers.push_back(lines[i].substr(0, lines[i].find('\t')));
    return numbers;
  }
  // Starts as a failure, so a check made before any export cannot pass.
  ExportOutcome last = ExportOutcome::Failed;
};

TEST_F(CycleSelectionTest, RangeModesCountTheValidCyclesFromTheStartOfTheBuffer) {
  using V = std::vector<std::string>;
  // Mode 1 takes from..to, mode 2 the first and mode 3 the last `to` cycles. All three count
  // within the number of valid cycles, 4 here, and use the result as slots 0 to 3. Cycle 5 sits in
  // slot 4 behind the gap, so it appears with all cycles and not with a range.
  const struct {
    int mode, from, to;
    V cycles;
  } cases[] = {
      {0, 0, 0, V{"1", "2", "4", "5"}},  // every slot; the empty one is skipped, numbers jump over it
      {1, 2, 3, V{"2"}},                 // indices 1..2, index 2 holds no cycle
      {1, 1, 99, V{"1", "2", "4"}},      // up to the 4 valid cycles: indices 0..3
      {2, 0, 3, V{"1", "2"}},
      {3, 0, 2, V{"4"}},                 // indices 2..3
      {3, 0, 10, V{"1", "2", "4"}},      // more than are valid: all of 0..3
      {7, 0, 0, V{"1", "2", "4", "5"}},  // an unknown mode counts as all cycles
  };
  for (const auto& c : cases) {
    // Each case overwrites the file of the one before, so the rows read back belong to the range
    // just set.
    SetRange(c.mode, c.from, c.to);
    EXPECT_EQ(ExportedCycles(), c.cycles) << "mode " << c.mode << " " << c.from << ".." << c.to;
    EXPECT_EQ(last, ExportOutcome::Written);
  }
}

TEST_F(CycleSelectionTest, NothingToExportTouchesNoFileAndSaysSo) {
  folder.WriteFile("range.txt", "old bytes");
  const struct {
    int mode, from, to;
  } cases[] = {{1, 5, 6}, {1, 3, 2}, {2, 0, 0}, {3, 0, 0}};
  for (const auto& c : cases) {
    SetRange(c.mode, c.from, c.to);
    std::string name = PathOf("range.txt");
    EXPECT_EQ(Export(kExportText, {Item(40, 1)}, name), ExportOutcome::NothingToExport) << c.mode;
    EXPECT_EQ(folder.ReadFile("range.txt"), "old bytes");
  }
  // The outcome is the whole report at this level. It is up to the caller to show a message.
  EXPECT_TRUE(user->messages.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(CycleSelectionTest, AverageOnlyExportsTheAverageRecordInEachPass) {
  // Slot 6 lies just behind the buffer of six and holds the average.
  Store(6, 1500);
  Settings().ExportAverageOnly = true;
  std::string name = PathOf("ave.txt");
  ASSERT_EQ(Export(kExportText, {Item(0, 1), Item(40, 1)}, name), ExportOutcome::Written);
  const auto lines = TextLines(folder / "ave.txt");
  const auto rows = static_cast<size_t>(Samples());
  // Names, units and one curve, then a blank line, the [DATA2] title, names, units and the single
  // average row.
  ASSERT_EQ(lines.size(), 2 + rows + 5);
  EXPECT_EQ(lines[2 + rows + 3], "Cycles average\tRpm");
  EXPECT_EQ(lines[2 + rows + 4], "0\t1500.000");
}

// The cleared flag is the sign that the pending average was worked out. Its values and the outcome
// are not examined, so the result of Export is ignored.
TEST_F(CycleSelectionTest, AverageOnlyFormsTheBlockAverageWhenItIsDue) {
  Settings().ExportAverageOnly = true;
  EngineState().BlockAverageDue = true;
  std::string name = PathOf("ave.txt");
  Export(kExportText, {Item(40, 1)}, name);
  EXPECT_FALSE(EngineState().BlockAverageDue);
}

// Two cylinders and one additional channel make three channels, wired crosswise so that a channel
// number and its cylinder number differ. A column named after the wrong one of the two is then
// noticed.
class ValueTableTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    EngineConfig c;
    c.cylinders = 2;
    c.additional = 1;
    c.scopeBuffer = 3;
    Configure(c);
    // Channel 1 is wired to the second cylinder, channel 3 to none.
    MotorGeometry().CylinderOfChannel[0] = 1;
    MotorGeometry().CylinderOfChannel[1] = 0;
    MotorGeometry().CylinderOfChannel[2] = -1;
    // The injection start at index 0 belongs to channel 3, which is where the name SOI3 comes from
    // further down.
    BerechnungsParameter().SoiChannel[0] = 3;
    Store(1);
  }
  // A fresh run for a single entry, so no column of an earlier call can be left over. The cycle is
  // a record index: 1 is the record stored in SetUp, with cycle number 2.
  ValueTable Build(int pass, const ExportEntry& e, int32_t cycle = 1) {
    ExportRun run;
    run.pass = pass;
    run.entries = {e};
    BuildValueTable(run, cycle);
    return run.table;
  }
};

TEST_F(ValueTableTest, CurveColumnsByKind) {
  const struct {
    int16_t kind, channel;
    const char* name;
    const char* unit;
    double first;
  } cases[] = {
      {0, 1, "P_Cyl_2", "bar", 1.0}, {0, 3, "P_Cyl_3", "mm", 3.0}, {9, 3, "Add1", "mm", 3.0},
      {7, 4, "n", "Rpm", 2000.0},    {6, 2, "VOL_1", "dm³", 0.0},   {8, 1, "2", "", 0.0},
  };
  for (const auto& c : cases) {
    const ValueTable t = Build(0, DecodeEntry(Item(c.kind, c.channel)));
    ASSERT_TRUE(t.started) << c.kind;
    EXPECT_EQ(t.names, (std::vector<std::string>{"Crankangle", c.name})) << c.kind;
    EXPECT_EQ(t.units, (std::vector<std::string>{"°CA", c.unit})) << c.kind;
    ASSERT_EQ(t.curves.size(), 2u);
    EXPECT_EQ(t.curves[1].size(), static_cast<size_t>(Samples()));
    EXPECT_EQ(t.curves[0][0], -360.0);
    // The 0.0 listed for the volume is a filler. Its curve is compared below with VolumeAt at
    // sample 5.
    if (c.kind != 6) {
      EXPECT_DOUBLE_EQ(t.curves[1][0], c.first) << c.kind;
    }
  }
  EXPECT_DOUBLE_EQ(Build(0, {6, 2}).curves[1][5], VolumeAt(1, 5));
  EXPECT_FALSE(Build(1, {0, 1}).started);  // a curve entry has no column in the per-cycle pass
}

TEST_F(ValueTableTest, PerCycleColumnsByKind) {
  CycleRecord& rec = Cycles()[1];
  // A null entry in an existing table reads as 0 in the export. A table that is missing altogether
  // raises an error instead, as a later test shows.
  rec.PressureMaxAngle[0] = Variant::Null();
  rec.InjectionStart = Variant::Array(BoundedArray<Variant>::FromValues({Variant(12.5)}));
  for (int32_t cyl = 0; cyl < 2; ++cyl) {
    ResultSlots()(kSlotKnockFactor, cyl).Max(1) = Variant(-10000.0);
    // The cylinders get 10 and 14, so the mean over both is 12, a value neither of them has.
    ResultSlots()(kSlotBurnPointUser, cyl).Mean(1) = Variant(10.0 + cyl * 4);
  }
  ResultSlots()(4, 2).Mean(1) = Variant(7.25);
  const struct {
    int16_t kind, channel;
    const char* name;
    const char* unit;
    float value;
  } cases[] = {
      {10, 2, "Max_1", "bar", 42.0F},     {11, 1, "AMax_2", "°CA", 0.0F},  // Null reads 0
      {30, 3, "Add1", "mm", 7.25F},       {48, 1, "SOI3", "°CA", 12.5F},
      {41, 2, "EXAVE", "°CA", 12.0F},     {44, 1, "KFMAX", "", -9999.0F},
      {88, 1, "", "", -999999.0F},        {40, 1, "N", "Rpm", 2000.0F},
  };
  for (const auto& c : cases) {
    const ValueTable t = Build(1, DecodeEntry(Item(c.kind, c.channel)));
    ASSERT_TRUE(t.started) << c.kind;
    EXPECT_EQ(t.names, (std::vector<std::string>{"CycleNr", c.name})) << c.kind;
    EXPECT_EQ(t.units, (std::vector<std::string>{"", c.unit})) << c.kind;
    // Exact comparison works because each of these values, such as 7.25 and 12.5, has an exact
    // form as a float. The leading 2 is the cycle number of record 1.
    EXPECT_EQ(t.values, (std::vector<float>{2.0F, c.value})) << c.kind;
  }
}

TEST_F(ValueTableTest, NamesAndUnitsLinesHaveNoTabAfterTheLastColumn) {
  ExportRun run;
  run.pass = 0;
  // Two curves and one per-cycle value in the same list: pass 0 leaves out the maximum and pass 1
  // leaves out the curves.
  run.entries = {DecodeEntry(Item(0, 1)), DecodeEntry(Item(0, 2)), DecodeEntry(Item(10, 1))};
  BuildValueTable(run, 1);
  EXPECT_EQ(run.table.NamesLine, "Crankangle\tP_Cyl_2\tP_Cyl_1");
  EXPECT_EQ(run.table.UnitsLine, "°CA\tbar\tbar");
  run.pass = 1;
  // The same run is used again, so building has to replace the columns of pass 0 rather than add
  // to them.
  BuildValueTable(run, 1);
  EXPECT_EQ(run.table.NamesLine, "CycleNr\tMax_2");
  // The cycle number has no unit, so the line starts with the tab that keeps "bar" under its
  // column.
  EXPECT_EQ(run.table.UnitsLine, "\tbar");
}

TEST_F(ValueTableTest, ASourceTheRecordDoesNotHoldIsAnError) {
  Cycles()[1].LowPassCurves.ReDim2(1, 0);  // a table sized with its stage off: one sample per row
  EXPECT_THROW(Build(0, {4, 1}), Error);
  EXPECT_THROW(Build(0, {0, 9}), Error);    // a row beyond the channels
  Cycles()[1].QHCurves = Variant();           // no table at all
  EXPECT_THROW(Build(0, {3, 1}), Error);
  // While the acquisition table exists, a stored 0 is a valid value. Removing the table in the
  // next step turns the same request into an error.
  EXPECT_FLOAT_EQ(Build(1, {52, 1}).values[1], 0.0F);
  Cycles()[1].AQChannelValues = Variant();    // no acquisition values stored
  EXPECT_THROW(Build(1, {52, 1}), Error);
}

TEST_F(ValueTableTest, AMissingSourceEndsTheRunWithNoDataAndKeepsTheOldFile) {
  folder.WriteFile("x.txt", "old");
  std::string name = PathOf("x.txt");
  // The first entry can be read and the second, channel 9, cannot. One missing source ends the
  // whole export, and no file with the remaining columns is written.
  EXPECT_EQ(Export(kExportText, {Item(0, 1), Item(0, 9)}, name), ExportOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "No data available");
  EXPECT_EQ(folder.ReadFile("x.txt"), "old");
  // The old x.txt is all that is left, with no partly written file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace ignova::test
