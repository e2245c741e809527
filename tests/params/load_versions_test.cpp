// Loading hand-made files of older versions: each version gets the defaults for what it lacks. The files
// are written item by item by the test's own writer from the version table.
#include "data_file_test_support.h"
#include "params/data_file_defaults.h"

#include <gtest/gtest.h>

#include <bit>
#include <tuple>

namespace ignova {
namespace {

using test::BuildTestFile;
using test::TestFile;
using test::TestFileFromLive;

// Loads files of older versions and checks what the loader fills in for items they lack. A file
// description is copied from the live set, changed by the test, written to disk and loaded through
// LoadData. Between writing and loading the live set is replaced by a smaller one, so what is
// found afterwards comes from the file or from a default and not from values left over.
// LoadOldDataTest repeats this for data files, which add recorded cycles. The sensor hooks and the
// active sensor name are shared by all these tests.
class LoadVersionsTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    // Only the indices 0 to 4 have a name; others give an empty text.
    FileHooks().sensorName = [](int i) { return i >= 0 && i < 5 ? std::string("Sensor ") + std::to_string(i) : ""; };
    // Knows "Sensor 4" alone and answers 0 for any other name, so a 4 can only come from a search
    // by that name.
    FileHooks().findSensor = [](const std::string& name) {
      return name == "Sensor 4" ? int16_t{4} : int16_t{0};
    };
    FileHooks().setActiveSensorName = [this](const std::string& name) { activeSensor = name; };
  }

  // Writes `file`, gives the live set other values, and loads the file.
  LoadOutcome Load(const TestFile& file, bool isSetup = true, const std::string& name = "old.cap") {
    folder.WriteFile(name, BuildTestFile(file));
    // Must come after the file is written and before it is loaded. One cylinder and a buffer of 4
    // differ from the sets the files are built from, so sizes left standing from before would
    // show.
    MakeLiveSet(1, 0, 4, 0);
    MotorData().Designation = "live";
    return LoadData(isSetup, false, Path(name), true, true);
  }

  // A parameter set of 2 cylinders and 1 additional channel as a file of `version`.
  TestFile ParameterFile(int32_t version) {
    // The numbers are cylinders, additional channels, size of the cycle buffer and recorded
    // cycles. Two cylinders and one additional channel give the channel indices 0 to 3 that later
    // checks run over.
    MakeLiveSet(2, 1, 10, 0);
    return TestFileFromLive(version, false);
  }

  std::string activeSensor;
};

// Version 2.2.28 is written as 22028, one above the program's own 22027. A refusal gives one
// message, closes the splash window and leaves the program state as the snapshot found it.
TEST_F(LoadVersionsTest, ANewerVersionIsRefusedAndNothingIsTakenOver) {
  TestFile file = ParameterFile(22028);
  file.motorData.Designation = "from the future";
  folder.WriteFile("new.cap", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 2);
  bool splashClosed = false;
  FileHooks().hideSplash = [&] { splashClosed = true; };
  // Taken after the live set and the hook are in place, so the comparison covers the load alone.
  const test::ProgramSnapshot before;
  EXPECT_EQ(LoadData(true, false, Path("new.cap"), true, true), LoadOutcome::Refused);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Can't load data. Wrong programm version.");
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Information);
  EXPECT_TRUE(splashClosed);
  EXPECT_TRUE(test::ProgramSnapshot() == before);
}

// The other side of the limit: 22027 loads without a message.
TEST_F(LoadVersionsTest, TheProgramsOwnVersionLoads) {
  TestFile file = ParameterFile(22027);
  file.motorData.Designation = "current";
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  EXPECT_EQ(MotorData().Designation, "current");
  EXPECT_TRUE(user->messages.empty());
}

// Every version at and just below each step of the format, as parameter and as data file: the reader
// expects exactly the items that version holds.
TEST_F(LoadVersionsTest, EveryVersionAtAndBelowEachStepOfTheFormatLoads) {
  // Steps appear with the number just below them, such as 21101 and 21102. An item read one
  // version too early or too late would shift everything behind it.
  const int32_t versions[] = {10399, 10400, 20108, 20109, 20999, 21000, 21100, 21101, 21102, 21103, 21104, 21105,
                              21116, 21117, 21123, 21124, 21999, 22000, 22001, 22005, 22006, 22013, 22014, 22015,
                              22016, 22024, 22025, 22026, 22027};
  for (bool data : {false, true}) {
    for (int32_t v : versions) {
      // Data files get 3 recorded cycles in a buffer of 6, parameter files none.
      MakeLiveSet(2, 1, 6, data ? 3 : 0);
      MotorData().Designation = "v" + std::to_string(v);
      TestFile file = TestFileFromLive(v, data);
      file.fullCycleMode = -1;
      user->messages.clear();
      const std::string name = data ? "step.cad" : "step.cap";
      ASSERT_EQ(Load(file, !data, name), LoadOutcome::Loaded)
          << v << (data ? " data" : " parameters") << ": " << (user->messages.empty() ? "" : user->messages[0].text);
      EXPECT_EQ(MotorData().Designation, "v" + std::to_string(v));
      EXPECT_EQ(MotorData().CylinderCount, 2) << v;
      if (data) {
        // The buffer takes the number of stored cycles, not the 6 it was saved with: 3 cycles and
        // one more record for the average make 4.
        ASSERT_EQ(Cycles().size(), 4U) << v;
        EXPECT_EQ(Cycles()[2].CycleNumber, 102) << v;
        EXPECT_EQ(Cycles()[2].Curves, file.cycles[2].Curves) << v;
      }
      ResetRepeatGuard();
    }
  }
}

// Three kinds of default meet here. Single values of the old motor record are spread over all
// channel indices, so a rod length of 150 appears at 0 to 3. Empty variants get a fixed value,
// such as 0.7 for the loss angle. Records this version did not have are reset.
TEST_F(LoadVersionsTest, Version20500GetsTheOldDefaults) {
  TestFile file = ParameterFile(20500);
  file.motorData.LegacyConRodLength = 150;
  file.motorData.LegacyStroke = 90;
  file.motorData.LegacyBore = 85;
  file.motorData.LegacyPolytropicExponent = 1.3F;
  file.motorData.LegacyCompressionRatio = 17;
  file.motorData.ReferenceCylinder = Variant();
  file.motorData.EngineType = Variant();
  file.motorData.LossAngle = Variant();
  // A real value, unlike its neighbours, and still 0 after loading: the stored number is not taken
  // over for this version.
  file.mess.TriggerPulses = Variant(int16_t{12});
  file.mess.TriggerOffset = Variant();
  file.layouts[0].ExportLastCycle = Variant();
  file.layouts[0].WindowState = Variant();
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  EXPECT_TRUE(user->messages.empty());

  const MotorGeometryRecord& g = MotorGeometry();
  for (int i = 0; i <= 3; ++i) {  // C + A = 3: every channel index
    EXPECT_EQ(g.ConRodLength[i], 150) << i;
    EXPECT_EQ(g.Stroke[i], 90);
    EXPECT_EQ(g.Bore[i], 85);
    EXPECT_EQ(g.PolytropicExponent[i], 1.3F);
    EXPECT_EQ(g.CompressionRatio[i], 17);
    EXPECT_EQ(g.PistonRodDiameter[i], 0);
    EXPECT_EQ(g.CrankOffset[i], 0);
    EXPECT_EQ(g.CylinderOfChannel[i], -1);
  }
  EXPECT_EQ(g.PreCycles, Variant(int16_t{0}));
  EXPECT_EQ(MotorData().ReferenceCylinder, Variant(int16_t{1}));
  EXPECT_EQ(MotorData().EngineType, Variant(int16_t{0}));
  EXPECT_EQ(MotorData().LossAngle, Variant(0.7F));
  EXPECT_EQ(MessParameter().TriggerPulses, Variant(int16_t{0}));
  EXPECT_EQ(MessParameter().TriggerOffset, Variant(int16_t{0}));
  EXPECT_EQ(Layouts()[0].ExportLastCycle, Variant(int16_t{10}));
  EXPECT_EQ(Layouts()[0].WindowState, Variant(int32_t{0}));
  // No acquisition channel list.
  EXPECT_EQ(MotorGeometry().AQChannelCount, Variant(int16_t{0}));
  EXPECT_EQ(AcquisitionChannels().AQWindowTop, 3000);
  EXPECT_EQ(AcquisitionChannels().AQWindowState, 1);
  EXPECT_EQ(AcquisitionChannels().AQDisplayValue2, 1);
  // Default export settings.
  EXPECT_EQ(ExportLayout().Channels.size(), 1U);
  EXPECT_EQ(ExportLayout().WindowType, 1);
  EXPECT_EQ(ExportLayout().ExportOption, 0);
  EXPECT_EQ(ExportLayout().ExportFirstCycle, Variant(int16_t{1}));
  // The customer project reset and the calculation parameters reset.
  EXPECT_EQ(ZELProject().Plant, Variant(""));
  EXPECT_EQ(BerechnungsParameter().ManualDriftPos, Variant(-200.0));
  // One element for index 0 and one for the single additional channel.
  EXPECT_EQ(BerechnungsParameter().SoiUse.size(), 2U);
  EXPECT_EQ(Program().WindowEndInclusive, 1);
}

// A setup leaves the live header alone unless HeaderLoadWithSetup is on. This old file has no
// header to give, so with the switch on the header is reset instead: the base name becomes "Data"
// and "Live" is gone.
TEST_F(LoadVersionsTest, Version20500KeepsTheCurrentHeaderOrTakesTheFilesFolder) {
  TestFile file = ParameterFile(20500);
  folder.WriteFile("old.cap", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 0);
  GlobalHeader().BaseFileName = Variant("Live");
  HeaderEntries()[0].Description = "live row";
  ASSERT_EQ(LoadData(true, false, Path("old.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(GlobalHeader().BaseFileName, Variant("Live"));
  EXPECT_EQ(HeaderEntries()[0].Description, "live row");

  // The same file is loaded a second time, so only the switch can explain the different result.
  Settings().HeaderLoadWithSetup = true;
  ASSERT_EQ(LoadData(true, false, Path("old.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(GlobalHeader().BaseFileName, Variant("Data"));
  // The header is reset with the file's folder as data folder; its "Exports" below does not exist, so
  // the default export folder is used.
  EXPECT_EQ(GlobalHeader().BasePath, Variant(folder.path().string()));
}

// Only the entries of the two cylinders are kept, and the rest up to index 3 is filled from index
// 0. With 81, 80, 80 in the file the result is 81, 80, 81, 81: the third stored value is replaced
// although the file has it.
TEST_F(LoadVersionsTest, GeometryBefore21105IsExtendedFromTheFirstCylinder) {
  TestFile file = ParameterFile(21104);
  file.geometry.Bore = BoundedArray<float>(0, 2, 80.0F);  // cylinders 0..1 and one more, as old files had
  file.geometry.Bore[0] = 81;
  // Stored as 5 throughout, but it reads 0 after loading, since the crank offset of such a file is
  // not used.
  file.geometry.CrankOffset = BoundedArray<float>(0, 3, 5.0F);
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  const MotorGeometryRecord& g = MotorGeometry();
  ASSERT_EQ(g.Bore.Upper(), 3);
  EXPECT_EQ(g.Bore[0], 81);
  EXPECT_EQ(g.Bore[1], 80);
  EXPECT_EQ(g.Bore[2], 81);
  EXPECT_EQ(g.Bore[3], 81);
  EXPECT_EQ(g.CrankOffset[2], 0);
  EXPECT_EQ(g.CylinderOfChannel[0], -1);
  EXPECT_EQ(MessParameter().TriggerPulses, Variant(int16_t{0}));
}

// Found by fuzzing: the stored bounds of an array are the file's, and a lower bound far below 0 made
// the extension to the channel indices allocate gigabytes.
TEST_F(LoadVersionsTest, ArraysWithFarLowerBoundsAreExtendedToTheChannelsOnly) {
  TestFile file = ParameterFile(21050);
  // Holds two values at indices that match no channel. The result must be built from the target
  // range 0 to 3 and not from the distance between the stored bounds and 0.
  file.geometry.Stroke = BoundedArray<float>(-1000000000, -999999999, 70.0F);
  // Overlaps the channels partly: index -1 is dropped, 0 and 1 stay, and 2 and 3 are filled from
  // index 0.
  file.geometry.Bore = BoundedArray<float>(-1, 1, 80.0F);
  // Decoding and defaults are called directly, without a full load, so the arrays can be checked
  // as ApplyVersionDefaults leaves them.
  DecodedSetFile decoded = DecodeSetFile(BuildTestFile(file), StoredFileKind::Parameter);
  ApplyVersionDefaults(decoded);
  const MotorGeometryRecord& g = decoded.Records.MotorGeometry;
  EXPECT_EQ(g.Stroke.Lower(), 0);
  EXPECT_EQ(g.Stroke.Upper(), 3);
  EXPECT_EQ(g.Stroke[3], 0.0F);  // no index 0 in the file: 0 everywhere
  EXPECT_EQ(g.Bore.Lower(), 0);
  EXPECT_EQ(g.Bore.Upper(), 3);
  EXPECT_EQ(g.Bore[1], 80.0F);
  EXPECT_EQ(g.Bore[3], 80.0F);

  TestFile calc = ParameterFile(22020);
  calc.calc.SoiLimit = BoundedArray<float>(-2000000000, -1999999990, 1.0F);
  // One additional channel asks for the range 0 to 1. Stored are 1 to 5, so index 0 becomes 0,
  // index 1 keeps its 2 and the rest is cut off.
  calc.calc.SoiUse = BoundedArray<float>(1, 5, 2.0F);
  DecodedSetFile decodedCalc = DecodeSetFile(BuildTestFile(calc), StoredFileKind::Parameter);
  ApplyVersionDefaults(decodedCalc);
  const BerechnungsParameterRecord& bp = decodedCalc.Records.BerechnungsParameter;
  EXPECT_EQ(bp.SoiLimit.Lower(), 0);
  EXPECT_EQ(bp.SoiLimit.Upper(), 1);
  EXPECT_EQ(bp.SoiUse.Upper(), 1);
  EXPECT_EQ(bp.SoiUse[0], 0.0F);
  EXPECT_EQ(bp.SoiUse[1], 2.0F);
}

// The codes 1 and 2 changed places with 21102. Older files are translated, so a stored 1 becomes 2
// and a 2 becomes 1; 3 stays, and 21102 itself is taken as written.
TEST_F(LoadVersionsTest, ExportOptionsOneAndTwoAreExchangedBefore21102) {
  for (const auto& [version, stored, expected] :
       std::vector<std::tuple<int32_t, int16_t, int16_t>>{{21101, 1, 2}, {21101, 2, 1}, {21101, 3, 3}, {21102, 1, 1}}) {
    TestFile file = ParameterFile(version);
    file.exportLayout.ExportOption = stored;
    ASSERT_EQ(Load(file), LoadOutcome::Loaded) << version;
    EXPECT_EQ(ExportLayout().ExportOption, expected) << version << " " << stored;
  }
}

// Before 22014 there was one injection setting, kept in the measurement record. It goes to index
// 0, and the other indices up to the 3 additional channels get fixed defaults.
TEST_F(LoadVersionsTest, InjectionSettingsBefore22014ComeFromTheMeasurementRecord) {
  TestFile file = ParameterFile(22010);
  file.mess.LegacySoiUse = 1;
  file.mess.LegacySoiChannel = 5;
  file.mess.LegacySoiLimit = 2.5;
  file.motorData.AdditionalChannels = 3;
  MakeLiveSet(2, 3, 10, 0);
  // The file was described for one additional channel. Geometry and motor data are copied again
  // from the set with three, so that the channel count and the array sizes in the file agree.
  file.geometry = MotorGeometry();
  file.motorData = MotorData();
  // A value in the newer place must lose against the old record: index 0 ends as 1, not 9.
  file.calc.SoiUse = BoundedArray<float>(0, 0, 9.0F);
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  const BerechnungsParameterRecord& bp = BerechnungsParameter();
  ASSERT_EQ(bp.SoiChannel.Upper(), 3);
  EXPECT_EQ(bp.SoiUse[0], 1);
  EXPECT_EQ(bp.SoiUse[1], 0);
  EXPECT_EQ(bp.SoiChannel[0], 5);
  EXPECT_EQ(bp.SoiChannel[1], 0);
  EXPECT_EQ(bp.SoiChannel[2], 1);
  EXPECT_EQ(bp.SoiChannel[3], 0);
  EXPECT_EQ(bp.SoiLimit[0], 2.5F);
}

// With an empty channel count a file may or may not hold the list, and nothing else in it says
// which. The reader has to find out by itself, or the records would be read from the wrong place;
// the knock threshold of 42 shows that they are not.
TEST_F(LoadVersionsTest, AChannelListIsReadWhetherOrNotItWasWrittenForAnEmptyCount) {
  for (bool written : {true, false}) {
    TestFile file = ParameterFile(22020);
    file.geometry.AQChannelCount = Variant();
    file.channels.AQWindowLeft = 1234;
    file.writeChannels = written;
    file.mess.KnockThreshold = 42;
    ASSERT_EQ(Load(file), LoadOutcome::Loaded) << written;
    EXPECT_EQ(MessParameter().KnockThreshold, 42) << written;
    // 1234 is the file's own value; without a list the position is 0.
    EXPECT_EQ(AcquisitionChannels().AQWindowLeft, written ? 1234 : 0) << written;
  }
}

// The stored type is not the index of the sensor: type 1 means sensor 2 and type 2 means sensor 1.
// An unknown type such as 7 falls back to sensor 0. The clock pulses of the file are handed on
// with the choice.
TEST_F(LoadVersionsTest, SensorOfFilesBefore22025FollowsTheSensorType) {
  Program().TachyxActive = true;
  int32_t clock = 0;
  // Starts as true, so the false checked below has to come from the hook.
  bool keepMultiplier = true;
  FileHooks().setActiveSensorClock = [&clock, &keepMultiplier](int32_t pulses, bool keep) {
    clock = pulses;
    keepMultiplier = keep;
  };
  for (const auto& [type, expected] : std::vector<std::pair<int16_t, std::string>>{
           {0, "Sensor 0"}, {1, "Sensor 2"}, {2, "Sensor 1"}, {7, "Sensor 0"}}) {
    TestFile file = ParameterFile(22020);
    file.mess.SensorType = Variant(type);
    file.mess.CdmPerCycle = 1800;
    ASSERT_EQ(Load(file), LoadOutcome::Loaded);
    EXPECT_EQ(activeSensor, expected) << type;
    EXPECT_EQ(clock, 1800);
    EXPECT_FALSE(keepMultiplier) << "a file without a sensor definition stores no multiplier";
  }
  // With Tachyx off the type is ignored: type 1 would otherwise give "Sensor 2".
  Program().TachyxActive = false;
  TestFile file = ParameterFile(22020);
  file.mess.SensorType = Variant(int16_t{1});
  // The last pass of the loop left "Sensor 0" here, the very text expected next. Without the reset
  // the check would pass even if no sensor were set.
  activeSensor.clear();
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  EXPECT_EQ(activeSensor, "Sensor 0");
}

// Index 2 is used directly, although the file names "Sensor 4". Indices 4 and -1 are not among the
// fixed ones, so the name is looked up and leads to sensor 4.
TEST_F(LoadVersionsTest, AStoredSensorIndexOutsideTheFixedOnesFallsBackToTheName) {
  Program().TachyxActive = true;
  std::string stored;
  // The hook gets a view of the bytes, so they are copied to be compared after the load.
  FileHooks().getSensorRecord = [&stored](std::string_view bytes) { stored = std::string(bytes); };
  for (const auto& [index, expected] :
       std::vector<std::pair<int16_t, std::string>>{{2, "Sensor 2"}, {4, "Sensor 4"}, {-1, "Sensor 4"}}) {
    TestFile file = ParameterFile(22026);
    file.sensorIndex = index;
    file.sensorName = Variant("Sensor 4");
    file.sensorRecord = NeutralSensorRecord("Sensor 4");
    ASSERT_EQ(Load(file), LoadOutcome::Loaded);
    EXPECT_EQ(activeSensor, expected) << index;
    EXPECT_EQ(stored, file.sensorRecord);
  }
}

// Halving rounds a half to the even number: 721 gives 360.5 and becomes 360, 723 gives 361.5 and
// becomes 362.
TEST_F(LoadVersionsTest, ClockPulsesSavedForBothEdgesAreHalved) {
  for (const auto& [pulses, expected] : std::vector<std::pair<int16_t, int16_t>>{{721, 360}, {723, 362}, {720, 360}}) {
    TestFile file = ParameterFile(22027);
    file.mess.CdmPerCycle = pulses;
    file.mess.SensorType = Variant(int16_t{0});
    file.calc.CdmBothEdges = Variant::Bool(true);
    ASSERT_EQ(Load(file), LoadOutcome::Loaded);
    EXPECT_EQ(MessParameter().CdmPerCycle, expected) << pulses;
    // The flag is cleared together with the halving, so the pulses are not halved again when the
    // set is saved and loaded once more.
    EXPECT_EQ(BerechnungsParameter().CdmBothEdges, Variant::Bool(false));
    // The cycle buffer is built for the clock pulses in use, not for those the file was saved with.
    const float resolution = static_cast<float>(720.0 * MessParameter().ResolutionIndex / expected);
    EXPECT_FLOAT_EQ(Cycles()[0].Resolution, resolution) << pulses;
    EXPECT_EQ(VolumeTables().WindowPoints, AngleToIndex(120.0F, resolution) + 1) << pulses;
  }
  // For this converter type the pulses stay as stored, even with the flag set.
  Settings().ADType = "KORVIN";
  TestFile file = ParameterFile(22027);
  file.mess.CdmPerCycle = 721;
  file.calc.CdmBothEdges = Variant::Bool(true);
  ASSERT_EQ(Load(file), LoadOutcome::Loaded);
  EXPECT_EQ(MessParameter().CdmPerCycle, 721);
}

// Data files of older versions.
class LoadOldDataTest : public LoadVersionsTest {
 protected:
  // The buffer of 10 is larger than the number of recorded cycles, so a test can tell whether the
  // loaded buffer follows the stored cycles or the old size.
  TestFile DataFile(int32_t version, int recorded = 3) {
    MakeLiveSet(2, 1, 10, recorded);
    return TestFileFromLive(version, true);
  }
};

// The set was saved with a buffer of 10 and 7 recorded cycles. Loading sets the buffer to 7 and
// keeps 8 records, the last one for the average.
TEST_F(LoadOldDataTest, SevenStoredCyclesGiveABufferOfSevenAndTheAverage) {
  TestFile file = DataFile(22027, 7);
  file.fullCycleMode = -1;
  const std::vector<CycleRecord> stored = file.cycles;
  ASSERT_EQ(Load(file, false, "seven.cad"), LoadOutcome::Loaded);
  EXPECT_EQ(MessParameter().ScopeBuffer, 7);
  ASSERT_EQ(Cycles().size(), 8U);
  EXPECT_EQ(Cycles()[6].Curves, stored[6].Curves);
  EXPECT_EQ(Cycles()[6].IMEP, stored[6].IMEP);
}

// Version 22005 has no full cycle blocks. The results are set to -888 in every record, so they
// cannot be taken for measured zeros, while the curves come from the file as usual.
TEST_F(LoadOldDataTest, WithoutFullCycleBlocksTheValuesAreMarkedMissing) {
  TestFile file = DataFile(22005);
  ASSERT_EQ(Load(file, false, "nofull.cad"), LoadOutcome::Loaded);
  for (const CycleRecord& c : Cycles()) {
    for (float v : c.IMEP) EXPECT_EQ(v, -888.0F);
    for (float v : c.NMEP) EXPECT_EQ(v, -888.0F);
  }
  EXPECT_EQ(Cycles()[1].Curves, file.cycles[1].Curves);
}

// The reader tells a surplus block by its first value; 0 and both ends, -888 and 888, count as
// plausible. The name behind the blocks is right only if exactly the surplus was skipped.
TEST_F(LoadOldDataTest, SurplusFullCycleBlocksOf22010AreSkipped) {
  for (float first : {0.0F, -888.0F, 888.0F}) {
    TestFile file = DataFile(22010);
    file.fullCycleMode = -1;
    // Two surplus blocks of three arrays of C = 2 values; the export channel top after them is 0.
    file.surplusArrays = {{first, 1}, {2, 3}, {4, 5}, {0.5F, 1}, {2, 3}, {4, 5}};
    file.exportLayout.Name = "after the blocks";
    ASSERT_EQ(Load(file, false, "surplus.cad"), LoadOutcome::Loaded) << first;
    EXPECT_EQ(ExportLayout().Name, "after the blocks") << first;
    EXPECT_TRUE(user->messages.empty());
  }
}

TEST_F(LoadOldDataTest, AnImplausibleFirstValueEndsTheSkipping) {
  // -888.5 or 900 is no surplus block: the reader stops there, where the export channel top begins.
  for (float stop : {-888.5F, 900.0F}) {
    TestFile file = DataFile(22010);
    file.fullCycleMode = -1;
    file.surplusArrays = {{0, 1}, {2, 3}, {4, 5}};
    // Puts the bits of the float where the integer export top is stored. After the one real
    // surplus block the reader looks at these four bytes as a float, finds them out of range and
    // has to leave them for the next item.
    file.exportTop = std::bit_cast<int32_t>(stop);
    file.exportLayout.Name = "next item";
    ASSERT_EQ(Load(file, false, "stop.cad"), LoadOutcome::Loaded) << stop;
    EXPECT_EQ(ExportLayout().Name, "next item") << stop;
  }
}

TEST_F(LoadOldDataTest, AFileOf22016KeepsWhatFollowsTheBlocks) {
  // From 22016 nothing is skipped: a plausible value after the blocks is the export channel top.
  TestFile file = DataFile(22016);
  file.fullCycleMode = -1;
  // Read as a float, the integer 5 is about 7e-45 and would pass as plausible. A reader that still
  // skipped here would swallow it and lose the place of the export layout.
  file.exportTop = 5;
  file.exportLayout.Name = "export";
  ASSERT_EQ(Load(file, false, "new.cad"), LoadOutcome::Loaded);
  EXPECT_EQ(ExportLayout().Name, "export");
}

// Files before 21000 hold each cycle as one whole record. Fields that were empty or a single
// number there must come out as arrays of the present size: 2 misfire values for 2 cylinders, 25
// channel values, and derivative curves of 2 rows as long as the stored curves.
TEST_F(LoadOldDataTest, WholeCycleRecordsOfFilesBefore21000) {
  MakeLiveSet(2, 1, 3, 3);
  TestFile file = TestFileFromLive(20500, true);
  file.cycles.assign(Cycles().begin(), Cycles().end());  // all ScopeBuffer + 1 records
  for (CycleRecord& c : file.cycles) {
    c.Misfire = Variant();
    c.AQChannelValues = Variant(int16_t{4});
  }
  // Must agree with the cycles written: a buffer of 3 goes with 4 records.
  file.mess.ScopeBuffer = 3;
  folder.WriteFile("old.msd", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 0);
  ASSERT_EQ(LoadData(false, false, Path("old.msd"), true, true), LoadOutcome::Loaded);
  ASSERT_EQ(Cycles().size(), 4U);
  const CycleRecord& c = Cycles()[2];
  EXPECT_EQ(c.Curves, file.cycles[2].Curves);
  EXPECT_EQ(c.Misfire.ArrayIf<Variant>()->size(), 2U);
  EXPECT_EQ(c.AQChannelValues.ArrayIf<float>()->size(), 25U);
  EXPECT_EQ(c.DerivativeCurves.Count(0), 2);
  EXPECT_EQ(c.DerivativeCurves.Count(1), c.Curves.Count(1));
  EXPECT_EQ(c.InjectionStart.ArrayIf<Variant>()->size(), 2U);
  for (float v : c.IMEP) EXPECT_EQ(v, -888.0F);
  // No header in the file: the header is reset and takes the file's folder.
  EXPECT_EQ(GlobalHeader().BasePath, Variant(folder.path().string()));
  EXPECT_EQ(Program().WindowEndInclusive, 1);
}

// The derivative curves of a whole cycle record are made as long as its stored curves. A damaged record
// whose curves start at a far sample index must not make them any longer than that (a lower bound near
// the largest index once asked for tens of gigabytes).
TEST_F(LoadOldDataTest, CurvesWithAFarLowerBoundGiveDerivativeCurvesOfTheirLength) {
  MakeLiveSet(2, 1, 3, 3);
  TestFile file = TestFileFromLive(20500, true);
  file.cycles.assign(Cycles().begin(), Cycles().end());
  file.mess.ScopeBuffer = 3;
  std::vector<ArrayDim> dims = file.cycles[1].Curves.dims();
  ASSERT_EQ(dims.size(), 2U);
  // Moves only the start of the sample index; the number of samples stays. The stored curves keep
  // these bounds after loading, while the derivative curves take over just the count.
  dims[1].lower = 4'000'000;
  BoundedArray<double> shifted = BoundedArray<double>::WithDims(dims, 2.5);
  file.cycles[1].Curves = shifted;
  folder.WriteFile("shifted.msd", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 0);
  ASSERT_EQ(LoadData(false, false, Path("shifted.msd"), true, true), LoadOutcome::Loaded)
      << (user->messages.empty() ? "" : user->messages[0].text);
  const CycleRecord& c = Cycles()[1];
  EXPECT_EQ(c.Curves, shifted);
  EXPECT_EQ(c.DerivativeCurves.Count(0), 2);
  EXPECT_EQ(c.DerivativeCurves.Count(1), dims[1].count);
  // Two cylinders times the stored sample count, with the lower bound left out of the size.
  EXPECT_EQ(c.DerivativeCurves.size(), 2U * static_cast<size_t>(dims[1].count));
}

// The derivative curves made for whole cycle records count towards the memory a file may ask for, and are
// checked before they are made: here 1.6 MB of curves of 60 cylinders would become 96 MB.
TEST_F(LoadOldDataTest, DerivativeCurvesBeyondTheMemoryLimitAreRefusedBeforeTheyAreMade) {
  MakeLiveSet(60, 0, 1, 1);
  TestFile file = TestFileFromLive(20500, true);
  file.cycles.assign(Cycles().begin(), Cycles().end());
  file.mess.ScopeBuffer = 1;
  // One curve of 200,000 samples at 8 bytes takes 1.6 MB. The derivative needs such a curve for
  // each of the 60 cylinders, so the load grows far beyond what is in the file.
  file.cycles[0].Curves = BoundedArray<double>::WithDims({ArrayDim{1, 0}, ArrayDim{200'000, 0}}, 1.0);
  folder.WriteFile("long.msd", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 0);
  // 64 MiB are about 67 million bytes, enough for the stored curves and too little for the 96
  // million of the derivatives. The refusal must leave the live set as the snapshot shows it.
  SetCycleBufferLimit(int64_t{64} << 20);
  const test::ProgramSnapshot before;
  EXPECT_EQ(LoadData(false, false, Path("long.msd"), true, true), LoadOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("MB"), std::string::npos) << user->messages[0].text;
  EXPECT_TRUE(test::ProgramSnapshot() == before);

  // Within the limit the same file loads.
  SetCycleBufferLimit(int64_t{256} << 20);
  user->messages.clear();
  EXPECT_EQ(LoadData(false, false, Path("long.msd"), true, true), LoadOutcome::Loaded)
      << (user->messages.empty() ? "" : user->messages[0].text);
  EXPECT_EQ(Cycles()[0].DerivativeCurves.Count(1), 200'000);
}

// Files below 10400 set the switch to 0, while the file of 20500 above gets 1. The version alone
// decides this.
TEST_F(LoadOldDataTest, FilesBefore10400LeaveTheWindowEndOut) {
  MakeLiveSet(1, 0, 2, 2);
  TestFile file = TestFileFromLive(10300, true);
  file.cycles.assign(Cycles().begin(), Cycles().end());
  file.mess.ScopeBuffer = 2;
  folder.WriteFile("ancient.msd", BuildTestFile(file));
  Program().DataUnsaved = false;
  ASSERT_EQ(LoadData(false, false, Path("ancient.msd"), true, true), LoadOutcome::Loaded)
      << (user->messages.empty() ? "" : user->messages[0].text);
  EXPECT_EQ(Program().WindowEndInclusive, 0);
}

// A data file brings its folder with it: the stored export path is dropped, and the data folder
// becomes the one the file was loaded from. Exports go to "Exports" below it if that exists,
// otherwise to the same folder.
TEST_F(LoadOldDataTest, ExportFolderNextToTheLoadedFile) {
  TestFile file = DataFile(22027);
  file.header.BaseExportPath = Variant("/old/place/Exports");
  std::filesystem::create_directories(folder / "new");
  folder.WriteFile("new/run.cad", BuildTestFile(file));
  MakeLiveSet(1, 0, 4, 0);
  ASSERT_EQ(LoadData(false, false, Path("new/run.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(GlobalHeader().BasePath, Variant((folder / "new").string()));
  EXPECT_EQ(GlobalHeader().BaseExportPath, Variant((folder / "new").string()));

  std::filesystem::create_directories(folder / "new" / "Exports");
  // The file is the same as before; only the new folder on disk changes the result.
  ASSERT_EQ(LoadData(false, false, Path("new/run.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(GlobalHeader().BaseExportPath, Variant((folder / "new" / "Exports").string()));
}

// The text "not defined" is replaced by a real date value taken from the file on disk, which was
// written a moment before.
TEST_F(LoadOldDataTest, UndefinedRecordTimeBecomesTheFilesDate) {
  TestFile file = DataFile(22027);
  file.header.RecordTime = Variant("not defined");
  ASSERT_EQ(Load(file, false, "time.cad"), LoadOutcome::Loaded);
  // The type is checked first, because the number below means days only for a date value. Day
  // 45000 is 15 March 2023.
  ASSERT_EQ(GlobalHeader().RecordTime.Code(), vt::kDate);
  EXPECT_GT(GlobalHeader().RecordTime.ToDouble(), 45000.0);  // after 2023
}

}  // namespace
}  // namespace ignova
