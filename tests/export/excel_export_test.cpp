/*
 * Runs the Excel export on stored cycles, reads the workbook back and compares sheet names, row
 * counts and typed cells. The fixture configures an engine and stores two cycles; ExportAndRead
 * then exports a list of channels and returns the parsed book. Settings, header entries and cycle
 * records are shared state reached through free functions, so a test has to fill them before it
 * exports, and one that calls Configure again stores its cycles anew. The last test reads no book
 * back and checks outcomes, messages and what is left in the folder.
 */
#include "export_test_support.h"

#include "support/xlsx_readback.h"

namespace ignova::test {
namespace {

class ExcelExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    EngineConfig c;
    c.cdmPerCycle = 1440;  // 0.5 degrees per sample
    c.resolutionIndex = 1;
    c.scopeBuffer = 3;
    c.bore = 84;
    Configure(c);
    Store(0);
    Store(1);
  }
  // Uses EXPECT because a fatal ASSERT needs a void function and this one returns the book. The
  // file name is fixed, so a second export in the same test replaces the first workbook.
  Workbook ExportAndRead(const std::vector<int32_t>& list) {
    std::string name = PathOf("book.xlsx");
    EXPECT_EQ(Export(kExportExcel, list, name), ExportOutcome::Written);
    return ReadBackWorkbook(folder / "book.xlsx");
  }
};

TEST_F(ExcelExportTest, HeaderSheetAndDataSheetsInOrder) {
  Settings().HeaderExport = true;
  GlobalHeader().EntryCount = 3;
  // The second and third fields both hold a value, and the third wins when it is filled: 90 and
  // 92.5 give 92.5 in B7.
  HeaderEntries() = {{"Oil temperature", "90", "92.5", "°C", "T_Oil"}, {"Fuel", "Diesel", "", "", "FUEL"}, {"Site", "", "", "", "S"}};
  // A date is a count of days with the time as a fraction: 46360 is 2026-12-04, and 32707 / 86400
  // of a day is 09:05:07.
  GlobalHeader().RecordTime = Variant::Date(46360.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0);
  const Workbook b = ExportAndRead({Item(0, 1), Item(10, 1)});
  EXPECT_EQ(b.Sheets(), (std::vector<std::string>{"Result", "Header", "DATA1", "DATA2"}));
  // Opened on the first sheet, the only one selected: several selected sheets would open as a group.
  EXPECT_EQ(b.Active(), "Result");
  EXPECT_EQ(b.Selected(), std::vector<std::string>{"Result"});
  EXPECT_EQ(b.Rows("Result"), 1);
  // Cells read back with their type in front: "s:" for text, "n:" for a number, "d:" for a date.
  // An empty cell gives an empty string.
  EXPECT_EQ(b.Cell("Result", "A1"), "");
  const std::string h = "Header";
  EXPECT_EQ(b.Cell(h, "A1"), "s:Exported from");
  EXPECT_EQ(b.Cell(h, "B1"), "s:Ignova V" + GetVersionString());
  EXPECT_EQ(b.Cell(h, "A2"), "s:Export-Comment");
  EXPECT_EQ(b.Cell(h, "B2"), "s:full load");
  EXPECT_EQ(b.Cell(h, "A3"), "s:Recorded");
  EXPECT_EQ(b.Cell(h, "B3"), "d:2026-12-04 09:05:07");
  EXPECT_EQ(b.Cell(h, "A5"), "s:[HEADER]");
  EXPECT_EQ(b.Cell(h, "D6"), "s:Variable Name");
  EXPECT_EQ(b.Cell(h, "B7"), "s:92.5");
  EXPECT_EQ(b.Cell(h, "D9"), "s:S");
  // Three entries fill rows 7 to 9, so row 10 is the blank line before the next block. E6 shows
  // that the title row ends at column D.
  for (const char* empty : {"A10", "B10", "E6"}) EXPECT_EQ(b.Cell(h, empty), "") << empty;
  EXPECT_EQ(b.Cell(h, "A11"), "s:[ENGINEPARAMETER]");
  EXPECT_EQ(b.Cell(h, "B12"), "s:Bore ");
  EXPECT_EQ(b.Cell(h, "B13"), "s:mm");
  EXPECT_EQ(b.Cell(h, "A14"), "s:ALL");
  EXPECT_EQ(b.Cell(h, "B14"), "n:84");
  EXPECT_EQ(b.Cell(h, "F14"), "n:1.3");  // a single as its decimal, not 1.2999999523
  EXPECT_EQ(b.Cell(h, "A16"), "s:[MISC]");
  // This block runs downwards here, with name, value and unit in columns A to C, while the text
  // export puts the same quantities side by side.
  EXPECT_EQ(b.Cell(h, "A17"), "s:Resolution");
  EXPECT_EQ(b.Cell(h, "B17"), "n:0.5");
  EXPECT_EQ(b.Cell(h, "C17"), "s:°CA");
  EXPECT_EQ(b.Cell(h, "C19"), "s:%");
  EXPECT_EQ(b.Rows(h), 19);

  const auto rows = Samples();
  EXPECT_EQ(b.Cell("DATA1", "A1"), "s:Crankangle");
  EXPECT_EQ(b.Cell("DATA1", "B2"), "s:bar");
  EXPECT_EQ(b.Cell("DATA1", "A3"), "n:-360");
  EXPECT_EQ(b.Cell("DATA1", "B3"), "n:1");
  EXPECT_EQ(b.Rows("DATA1"), 2 + 2 * rows);
  // The last of 2 × 1440 samples lies 2879 steps of 0.5 degrees after -360, which is 1079.5.
  EXPECT_EQ(b.Cell("DATA1", "A" + std::to_string(2 + 2 * rows)), "n:1079.5");  // the second cycle runs on
  EXPECT_EQ(b.Cell("DATA2", "A1"), "s:CycleNr");
  EXPECT_EQ(b.Cell("DATA2", "B4"), "n:41");
}

TEST_F(ExcelExportTest, APumpGetsOneRowPerCylinderAndTheMiscBlockFollows) {
  EngineConfig c;
  c.cylinders = 3;
  c.engineType = 2;
  Configure(c);
  Store(0);
  Settings().HeaderExport = true;
  const Workbook b = ExportAndRead({Item(10, 1)});
  // Row of the [ENGINEPARAMETER] title. Names and units follow at r + 1 and r + 2, the three
  // cylinders at r + 3 to r + 5, then a blank row and [MISC] at r + 7.
  const int r = 8;  // no header entries
  EXPECT_EQ(b.Cell("Header", "G" + std::to_string(r + 1)), "s:piston rod diameter ");
  for (int cyl = 0; cyl < 3; ++cyl) {
    EXPECT_EQ(b.Cell("Header", "A" + std::to_string(r + 3 + cyl)), "n:" + std::to_string(cyl + 1));
    EXPECT_EQ(b.Cell("Header", "H" + std::to_string(r + 3 + cyl)), "");
  }
  EXPECT_EQ(b.Cell("Header", "A" + std::to_string(r + 6)), "");
  EXPECT_EQ(b.Cell("Header", "A" + std::to_string(r + 7)), "s:[MISC]");
}

TEST_F(ExcelExportTest, WithoutHeaderPerCycleOnlyAndAverageOnly) {
  EXPECT_EQ(ExportAndRead({Item(0, 1)}).Sheets(), (std::vector<std::string>{"Result", "DATA1"}));
  const Workbook values = ExportAndRead({Item(10, 1), Item(40, 1)});
  // The sheet keeps the number of its block: per-cycle values go to DATA2 even when there is no
  // DATA1.
  EXPECT_EQ(values.Sheets(), (std::vector<std::string>{"Result", "DATA2"}));
  EXPECT_EQ(values.Cell("DATA2", "A4"), "n:2");
  EXPECT_EQ(values.Cell("DATA2", "C4"), "n:2000");
  // With a buffer of 3, records 0 to 2 are cycles and record 3 is the average, which is exported
  // as cycle number 0.
  Store(3, 1500);
  Settings().ExportAverageOnly = true;
  const Workbook average = ExportAndRead({Item(0, 1), Item(40, 1)});
  EXPECT_EQ(average.Rows("DATA1"), 2 + Samples());
  EXPECT_EQ(average.Rows("DATA2"), 3);
  EXPECT_EQ(average.Cell("DATA2", "A3"), "n:0");
  EXPECT_EQ(average.Cell("DATA2", "B2"), "s:Rpm");
  EXPECT_EQ(average.Cell("DATA2", "A2"), "s:Cycles average");
}

TEST_F(ExcelExportTest, LongCyclesContinueOnNumberedSheets) {
  EngineConfig c;
  c.cdmPerCycle = 20000;  // 20,000 samples a cycle
  c.resolutionIndex = 1;
  c.scopeBuffer = 4;
  Configure(c);
  ASSERT_EQ(Samples(), 20000);
  for (int32_t i = 0; i < 4; ++i) Store(i);
  const Workbook b = ExportAndRead({Item(0, 1), Item(10, 1)});
  EXPECT_EQ(b.Sheets(), (std::vector<std::string>{"Result", "DATA1_1", "DATA1_2", "DATA2"}));
  EXPECT_EQ(b.Selected(), std::vector<std::string>{"Result"});
  // Sheets break between cycles: three cycles of 20,000 samples and two title rows make 60,002
  // rows, and the fourth cycle goes to the next sheet with its own titles.
  EXPECT_EQ(b.Rows("DATA1_1"), 60002);
  EXPECT_EQ(b.Rows("DATA1_2"), 20002);
  EXPECT_EQ(b.Cell("DATA1_2", "A1"), "s:Crankangle");
  // The angle runs on across the sheet break. The step of 720 / 20000 = 0.036 degrees has no exact
  // binary form, hence the tolerance.
  EXPECT_NEAR(b.Number("DATA1_2", "A3"), AngleAt(0) + 3 * 720, 1e-9);  // the fourth cycle
}

TEST_F(ExcelExportTest, AFolderThatCannotTakeTheWorkbookKeepsTheOldFile) {
  folder.WriteFile("book.xlsx", "old");
  std::filesystem::create_directories(folder / "book.xlsx.dir");
  std::string missing = PathOf("no/such/folder/book.xlsx");
  EXPECT_EQ(Export(kExportExcel, {Item(0, 1)}, missing), ExportOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text,
            "Can't create file ( " + missing + " ). It's open or write protected ?\rNo such file or directory");
  // A target that cannot be replaced: the workbook is not reported as written.
  std::filesystem::create_directories(folder / "taken.xlsx" / "x");
  // The target is a directory with something in it, so no file can be moved over it.
  std::string taken = PathOf("taken.xlsx");
  EXPECT_EQ(Export(kExportExcel, {Item(0, 1)}, taken), ExportOutcome::Failed);
  EXPECT_EQ(folder.ReadFile("book.xlsx"), "old");
  // The three entries are book.xlsx, book.xlsx.dir and taken.xlsx; a temporary file left by either
  // failed export would make it four.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

}  // namespace
}  // namespace ignova::test
