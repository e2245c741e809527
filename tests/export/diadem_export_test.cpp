/*
 * Runs DIAdem exports on a small set of stored cycles and reads the results back as raw floats and
 * header lines. An export writes a .dat header and up to two channel files: curves go to .r01 and
 * per-cycle values to .r02, or to .r01 when there are no curves. The values of a file's channels
 * are interleaved, so the tests find a sample by its row times the number of columns. One test
 * calls the header function directly, and the last has a Python script read the exported files.
 */
#include "export_test_support.h"

#include "export/diadem_export.h"

#include <cstring>
#include <regex>

namespace ignova::test {
namespace {

std::vector<float> Floats(const std::filesystem::path& p) {
  const std::string bytes = ReadBytes(p);
  std::vector<float> values(bytes.size() / 4);
  // The size is rounded down to whole floats first, so the copy never runs past the end of the
  // bytes.
  std::memcpy(values.data(), bytes.data(), values.size() * 4);  // little-endian on this platform
  return values;
}

// The channel blocks of a header: each block's lines between its markers.
std::vector<std::vector<std::string>> ChannelBlocks(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "#BEGINCHANNELHEADER") continue;
    // The inner loop moves the same index on, so the outer loop continues after the end marker. A
    // block without an end marker runs to the last line.
    std::vector<std::string> block;
    while (++i < lines.size() && lines[i] != "#ENDCHANNELHEADER") block.push_back(lines[i]);
    blocks.push_back(block);
  }
  return blocks;
}

class DiademExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    EngineConfig c;
    c.cdmPerCycle = 1440;  // 0.5 degrees per sample
    c.resolutionIndex = 1;
    c.scopeBuffer = 3;
    Configure(c);
    // Two cycles are the starting point of each test; the expected cycle numbers 1 and 2 and
    // maxima 40 and 41 come from them.
    Store(0);
    Store(1);
  }
};

TEST_F(DiademExportTest, CurvesAndValuesGoToTwoChannelFilesDescribedByTheHeader) {
  // The name passed in belongs to an existing data file. The export must switch to .dat and leave
  // that file as it is, while the old .r02 is replaced.
  folder.WriteFile("run1.cad", "data file");
  folder.WriteFile("run1.r02", "old");
  Settings().HeaderExport = true;
  MessParameter().BurnPointPercent = Variant(50.0);
  std::string name = PathOf("run1.cad");
  ASSERT_EQ(Export(kExportDiadem, {Item(0, 1), Item(10, 1)}, name), ExportOutcome::Written);
  EXPECT_EQ(name, PathOf("run1.dat"));
  EXPECT_EQ(folder.ReadFile("run1.cad"), "data file");

  const auto rows = static_cast<size_t>(Samples());
  const auto curves = Floats(folder / "run1.r01");
  // Two channels times two cycles times the samples of a cycle. Angle and pressure alternate, so
  // the second cycle begins at index 2 × rows with -360 + 720 = 360.
  ASSERT_EQ(curves.size(), 2 * 2 * rows);
  EXPECT_EQ(curves[0], -360.0F);
  EXPECT_EQ(curves[1], 1.0F);
  EXPECT_EQ(curves[2 * rows], 360.0F);  // the second cycle runs on by 720 degrees
  EXPECT_EQ(Floats(folder / "run1.r02"), (std::vector<float>{1, 40, 2, 41}));

  const auto lines = TextLines(folder / "run1.dat");
  const std::vector<std::string> global = {"DIAEXTENDED {@:ENGLISH", "", "#BEGINGLOBALHEADER", "1, Windows",
                                           "101,full load", "106,Recorded", "102,not defined",
                                           "106,Resolution [°CA]", "102,0.50000", "106,N_Ave [Rpm]", "102,0.000",
                                           "106,EX_x [%]", "102,50.000", "106,Bore [mm]", "102,81.00000"};
  for (size_t i = 0; i < global.size(); ++i) EXPECT_EQ(lines[i], global[i]) << i;
  // The engine data vary in length, so the closing lines are found by counting back from the end
  // marker. Date and time differ from run to run, so only their form is checked.
  const auto end = std::find(lines.begin(), lines.end(), "#ENDGLOBALHEADER");
  ASSERT_NE(end, lines.end());
  EXPECT_TRUE(std::regex_match(*(end - 2), std::regex("104,[0-9]{2}-[0-9]{2}-[0-9]{4}"))) << *(end - 2);
  EXPECT_TRUE(std::regex_match(*(end - 1), std::regex("105,[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << *(end - 1);
  EXPECT_EQ(*(end - 3), "103,Ignova V" + GetVersionString());

  const auto blocks = ChannelBlocks(lines);
  ASSERT_EQ(blocks.size(), 4u);
  // Each curve channel holds one value per sample over both cycles, whereas the per-cycle channels
  // below hold just 2.
  const std::string values = std::to_string(2 * rows);
  EXPECT_EQ(blocks[1], (std::vector<std::string>{"200,P_Cyl_1", "201,Ignova Export", "202,bar", "210,EXPLICIT",
                                                 "211,run1.r01", "213,BLOCK", "214,REAL32", "220," + values, "221,2",
                                                 "222,2", "253,not calculated", "260,Numeric"}));
  EXPECT_EQ(blocks[0][0], "200,Crankangle");
  EXPECT_EQ(blocks[2][0], "200,CycleNr");
  // A cycle number has no unit, but its line is still written so that the block keeps its layout.
  EXPECT_EQ(blocks[2][2], "202,");
  EXPECT_EQ(blocks[3][0], "200,Max_1");
  EXPECT_EQ(blocks[3][4], "211,run1.r02");
  EXPECT_EQ(blocks[3][7], "220,2");
  EXPECT_EQ(blocks[3][8], "221,2");
  EXPECT_EQ(blocks[3][9], "222,2");
}

TEST_F(DiademExportTest, PerCycleValuesAloneTakeTheFirstFileAndAnOldSecondFileGoes) {
  // This file is left from an earlier export with curves. If it stayed, it would lie beside a new
  // header that does not describe it.
  folder.WriteFile("v.r02", "old");
  std::string name = PathOf("v.dat");
  ASSERT_EQ(Export(kExportDiadem, {Item(10, 1), Item(40, 1)}, name), ExportOutcome::Written);
  EXPECT_EQ(Floats(folder / "v.r01"), (std::vector<float>{1, 40, 2000, 2, 41, 2000}));
  EXPECT_FALSE(std::filesystem::exists(folder / "v.r02"));
  const auto lines = TextLines(folder / "v.dat");
  EXPECT_EQ(lines[0], "DIAEXTENDED {@:ENGLISH");
  // Header export off: no engine data between the time and the program line.
  EXPECT_EQ(lines[7], "103,Ignova V" + GetVersionString());
  // The cycle number is added as a channel of its own, so two items give three blocks.
  EXPECT_EQ(ChannelBlocks(lines).size(), 3u);
}

TEST_F(DiademExportTest, TheBaseOfAPathInADottedFolderIsTheWholePath) {
  std::filesystem::create_directory(folder / "v1.2");
  // The only dot is in the folder name. Cutting the extension at the last dot of the whole path
  // would leave "v1" and write v1.dat beside the folder.
  std::string name = PathOf("v1.2/run1");
  ASSERT_EQ(Export(kExportDiadem, {Item(10, 1)}, name), ExportOutcome::Written);
  EXPECT_EQ(name, PathOf("v1.2/run1.dat"));
  EXPECT_TRUE(std::filesystem::exists(folder / "v1.2" / "run1.r01"));
  EXPECT_FALSE(std::filesystem::exists(folder / "v1.dat"));
}

TEST_F(DiademExportTest, EveryColumnIsDescribedAlsoWithAnEmptyName) {
  DiademChannelFile f;
  f.fileName = "x.R01";
  // Two tabs in a row leave the middle name empty. The splitting has to keep that column, or Max_1
  // would move up and take the wrong unit.
  f.namesLine = "CycleNr\t\tMax_1";
  f.unitsLine = "\t\tbar";
  f.columnCount = 3;
  f.valuesPerColumn = 5;
  const std::string header = MakeDiademHeader(f);
  EXPECT_EQ(header.rfind("DIAEXTENDED", 0), 0u);  // "R01" in any case is the first file
  EXPECT_NE(header.find("200,\r\n201,Ignova Export\r\n202,\r\n"), std::string::npos);
  EXPECT_NE(header.find("200,Max_1\r\n201,Ignova Export\r\n202,bar\r\n"), std::string::npos);
  // The headers of both channel files end up in one .dat, so the opening part may come only with
  // the first.
  f.fileName = "x.r02";
  EXPECT_EQ(MakeDiademHeader(f).find("DIAEXTENDED"), std::string::npos);
}

TEST_F(DiademExportTest, ExportsReadBackWithNumpy) {
  // A third cycle is added to the two from SetUp, and the same three items go to both formats so
  // that the script can compare them.
  Store(2);
  std::string text = PathOf("t.txt");
  ASSERT_EQ(Export(kExportText, {Item(0, 1), Item(1, 1), Item(10, 1)}, text), ExportOutcome::Written);
  std::string diadem = PathOf("d.dat");
  ASSERT_EQ(Export(kExportDiadem, {Item(0, 1), Item(1, 1), Item(10, 1)}, diadem), ExportOutcome::Written);
  // Debian's interpreter, which has the numpy of the package list.
  const std::string command = "/usr/bin/python3 " IGNOVA_EXPORT_READBACK " '" + diadem + "' '" + text + "'";
  // The result is zero only if the interpreter starts and the script ends without an error. The
  // command is printed on failure so that it can be repeated by hand.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace ignova::test
