// Parameter and data files in the current format: the items in their order, the per-cycle blocks, and
// round trips through SaveData and LoadData.
#include "data_file_test_support.h"
#include "params/data_file_format.h"
#include "params/record_reader.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

using test::DataFileTest;

class DataFileFormatTest : public DataFileTest {
 protected:
  std::string SaveAndRead(bool parameterFile, const std::string& name) {
    EXPECT_EQ(SaveData(parameterFile, false, Path(name).string(), true), SaveOutcome::Saved);
    return folder.ReadFile(name);
  }
};

// Reads the items of a current file front to back with the reader's single operations, checking each
// against the live record it came from, and ends exactly at the end of the file.
TEST_F(DataFileFormatTest, ParameterFileHoldsItsItemsInOrder) {
  MakeLiveSet(2, 1, 10, 0);
  ZELProject().Plant = Variant("Werk Süd");
  FileReserve1().Text1 = "kept";
  const std::string bytes = SaveAndRead(true, "order.cap");

  const std::string headerBytes = "Entwicklungsversion" + std::string(31, ' ') + test::Bytes({2, 0, 2, 0, 0x1B, 0});
  ASSERT_EQ(bytes.substr(0, 56), headerBytes);

  RecordReader r(bytes, "test");
  r.Record<FileHeader>();
  const FileInfoRecord info = r.Record<FileInfoRecord>();
  EXPECT_EQ(info.CycleArrayTop, 9);  // upper index of Cycles (0..10) minus 1
  EXPECT_EQ(info.LayoutTop, 0);
  EXPECT_EQ(info.ResultOutputTop, Variant(int16_t{50}));  // no result-output rows
  EXPECT_EQ(r.Record<MotorDataRecord>(), MotorData());
  EXPECT_EQ(r.Record<MotorGeometryRecord>(), MotorGeometry());
  EXPECT_EQ(r.Record<AcquisitionChannelsRecord>(), AcquisitionChannels());
  EXPECT_EQ(r.Record<MessParameterRecord>(), MessParameter());
  std::vector<DisplayLayout> layouts;
  r.ArrayAlone(layouts, info.LayoutTop + 1);
  EXPECT_EQ(layouts, Layouts());
  EXPECT_EQ(r.Int16(), 0);                  // sensor index
  EXPECT_EQ(r.Value(), Variant(""));        // sensor name (no sensor table wired)
  EXPECT_EQ(r.Int16(), 3);                  // sensor definition, layout 3
  for (int i = 0; i < 15; ++i) r.Int32();
  EXPECT_EQ(r.Value(), Variant(""));
  r.Int16();
  EXPECT_EQ(r.Int32(), 0);
  EXPECT_EQ(r.Int32(), 1);
  EXPECT_EQ(r.Int32(), 0);
  EXPECT_EQ(r.Int32(), ExportLayout().Channels.Upper(0));
  EXPECT_EQ(r.Record<DisplayLayout>(), ExportLayout());
  EXPECT_EQ(r.Record<FileReserve1Record>(), FileReserve1());
  EXPECT_EQ(r.Record<FileReserve2Record>(), FileReserve2());
  EXPECT_EQ(r.Record<GlobalHeaderRecord>(), GlobalHeader());
  std::vector<GlobalHeaderEntry> rows;
  r.ArrayAlone(rows, GlobalHeader().EntryCount);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].Entry, "");  // parameter files store no entries
  EXPECT_EQ(rows[0].Description, HeaderEntries()[0].Description);
  EXPECT_EQ(HeaderEntries()[0].Entry, "run 7");  // ... and the rows in memory keep theirs
  EXPECT_EQ(r.Record<ZELProjectRecord>(), ZELProject());
  EXPECT_EQ(r.Record<BerechnungsParameterRecord>(), BerechnungsParameter());
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(DataFileFormatTest, DataFileStoresTheLeadingValidCyclesAndTheRecordBehindThem) {
  MakeLiveSet(2, 1, 50, 7);
  const std::string bytes = SaveAndRead(false, "seven.cad");
  EXPECT_EQ(MessParameter().ScopeBuffer, 50);  // the program's own buffer is unchanged

  RecordReader r(bytes, "test");
  r.Record<FileHeader>();
  const FileInfoRecord info = r.Record<FileInfoRecord>();
  EXPECT_EQ(info.CycleArrayTop, 49);
  r.Record<MotorDataRecord>();
  r.Record<MotorGeometryRecord>();
  r.Record<AcquisitionChannelsRecord>();
  const MessParameterRecord stored = r.Record<MessParameterRecord>();
  EXPECT_EQ(stored.ScopeBuffer, 7);
  std::vector<DisplayLayout> layouts;
  r.ArrayAlone(layouts, info.LayoutTop + 1);
  r.Int16();
  r.Value();
  r.FixedText(NeutralSensorRecord("").size());
  const size_t curveCount = Cycles()[0].Curves.size();
  const size_t cylinders = Cycles()[0].ZeroOffset.size();
  ASSERT_EQ(cylinders, 2U);
  for (int i = 0; i <= 7; ++i) {
    const CycleRecord& c = Cycles()[static_cast<size_t>(i)];
    EXPECT_EQ(r.Int32(), c.CycleNumber) << i;
    EXPECT_EQ(r.Float32(), c.Resolution);
    EXPECT_EQ(r.Int16(), c.SampleStep);
    EXPECT_EQ(r.Value(), c.Speed);
    for (size_t k = 0; k < curveCount; ++k) ASSERT_EQ(r.Float64(), c.Curves.values()[k]);
    for (size_t k = 0; k < cylinders; ++k) EXPECT_EQ(r.Float32(), c.ZeroOffset.values()[k]);
    EXPECT_EQ(r.Value(), c.AQChannelValues);
  }
  EXPECT_EQ(r.Int16(), -1);  // a window shorter than the cycle: full-cycle blocks follow
  for (int i = 0; i <= 7; ++i) {
    const CycleRecord& c = Cycles()[static_cast<size_t>(i)];
    for (const BoundedArray<float>* a : {&c.IMEP, &c.PMEP, &c.NMEP}) {
      for (float v : *a) EXPECT_EQ(r.Float32(), v);
    }
  }
  r.Int32();
  r.Record<DisplayLayout>();
  r.Record<FileReserve1Record>();
  r.Record<FileReserve2Record>();
  r.Record<GlobalHeaderRecord>();
  std::vector<GlobalHeaderEntry> rows;
  r.ArrayAlone(rows, GlobalHeader().EntryCount);
  EXPECT_EQ(rows[0].Entry, "run 7");  // data files store the entries
  r.Record<ZELProjectRecord>();
  r.Record<BerechnungsParameterRecord>();
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(DataFileFormatTest, AFullBufferStoresTheAverageRecordAsItsLastBlock) {
  MakeLiveSet(1, 0, 5, 5);
  const DecodedSetFile file = DecodeSetFile(SaveAndRead(false, "full.cad"), StoredFileKind::Data);
  EXPECT_EQ(file.Records.MessParameter.ScopeBuffer, 5);
  EXPECT_EQ(file.Cycles.size(), 6U);
}

TEST_F(DataFileFormatTest, ParameterFileRoundTrip) {
  MakeLiveSet(3, 2, 20, 0);
  Settings().HeaderLoadWithSetup = true;
  MotorData().Designation = "Prüfstand 4 – V6";
  MotorGeometry().CylinderOfChannel[1] = 0;
  MessParameter().KnockOn = true;
  Layouts().push_back(Layouts()[0]);
  Layouts()[1].Name = "Druck";
  ExportLayout().ExportOption = 3;
  ZELProject().Compression = Variant("K1");
  BerechnungsParameter().SoiUse[2] = 1.0F;
  FileReserve2().Texts[3] = "carried";
  HeaderEntries()[0].Entry.clear();
  // A first load gives the fields a new set leaves empty their loaded values; from then on a save and
  // a load give back exactly what was saved.
  ASSERT_EQ(SaveData(true, false, Path("set.cap").string(), true), SaveOutcome::Saved);
  ASSERT_EQ(LoadData(true, false, Path("set.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(Layouts()[1].ExportLastCycle, Variant(int16_t{20}));
  EXPECT_EQ(Layouts()[1].WindowState, Variant(int32_t{0}));
  EXPECT_EQ(MessParameter().TriggerPulses, Variant(int16_t{0}));
  const test::ProgramSnapshot saved;
  ASSERT_EQ(SaveData(true, false, Path("set.cap").string(), true), SaveOutcome::Saved);

  MakeLiveSet(1, 0, 4, 0);
  ZELProject() = {};
  ASSERT_EQ(LoadData(true, false, Path("set.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_TRUE(user->messages.empty());
  const test::ProgramSnapshot loaded;
  EXPECT_EQ(loaded.motorData, saved.motorData);
  EXPECT_EQ(loaded.motorData.Designation, "Prüfstand 4 – V6");
  EXPECT_EQ(loaded.motorGeometry, saved.motorGeometry);
  EXPECT_EQ(loaded.acquisitionChannels, saved.acquisitionChannels);
  EXPECT_EQ(loaded.messParameter, saved.messParameter);
  EXPECT_EQ(loaded.berechnungsParameter, saved.berechnungsParameter);
  EXPECT_EQ(loaded.layouts, saved.layouts);
  EXPECT_EQ(loaded.exportLayout, saved.exportLayout);
  EXPECT_EQ(loaded.globalHeader, saved.globalHeader);
  EXPECT_EQ(loaded.headerEntries, saved.headerEntries);
  EXPECT_EQ(loaded.project, saved.project);
  EXPECT_EQ(loaded.reserve2, saved.reserve2);
  EXPECT_EQ(loaded.reserve2.Texts[3], "carried");
  EXPECT_EQ(Cycles().size(), 21U);
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(VersionNumber(LoadedFileHeader()), 22027);
  EXPECT_EQ(Program().CurrentDataName, Path("set.cap").string());
  // The file itself is stable: saving the loaded set writes the same bytes.
  const std::string first = folder.ReadFile("set.cap");
  ASSERT_EQ(SaveData(true, false, Path("again.cap").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(folder.ReadFile("again.cap"), first);
}

TEST_F(DataFileFormatTest, DataFileRoundTrip) {
  MakeLiveSet(2, 1, 10, 3);
  std::vector<CycleRecord> measured(Cycles().begin(), Cycles().begin() + 3);
  const MotorDataRecord motor = MotorData();
  ASSERT_EQ(SaveData(false, false, Path("run.cad").string(), true), SaveOutcome::Saved);
  EXPECT_FALSE(Program().DataUnsaved);
  EXPECT_EQ(Program().CurrentFileTitle, "run");
  EXPECT_EQ(Controls().Title(), "Datafile saved : " + Path("run.cad").string());

  MakeLiveSet(4, 0, 30, 0);
  ASSERT_EQ(LoadData(false, false, Path("run.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_TRUE(user->messages.empty());
  EXPECT_EQ(MotorData().CylinderCount, 2);
  EXPECT_EQ(MotorData().Designation, motor.Designation);
  EXPECT_EQ(MessParameter().ScopeBuffer, 3);
  ASSERT_EQ(Cycles().size(), 4U);  // the three cycles and the average record
  for (size_t i = 0; i < measured.size(); ++i) {
    const CycleRecord& c = Cycles()[i];
    EXPECT_EQ(c.CycleNumber, measured[i].CycleNumber);
    EXPECT_EQ(c.Resolution, measured[i].Resolution);
    EXPECT_EQ(c.SampleStep, 1);
    EXPECT_EQ(c.Speed, measured[i].Speed);
    EXPECT_EQ(c.Curves, measured[i].Curves);
    EXPECT_EQ(c.ZeroOffset, measured[i].ZeroOffset);
    EXPECT_EQ(c.AQChannelValues, measured[i].AQChannelValues);
    EXPECT_EQ(c.IMEP, measured[i].IMEP);
    EXPECT_EQ(c.NMEP, measured[i].NMEP);
  }
  EXPECT_EQ(HeaderEntries()[0].Entry, "run 7");
  EXPECT_EQ(GlobalHeader().BasePath, Variant(folder.path().string()));
  EXPECT_EQ(Program().CurrentFileTitle, "run");
  EXPECT_EQ(Controls().Title(), "Datafile loaded : " + Path("run.cad").string());
  EXPECT_TRUE(ReturnEnabled());  // analysis mode
  EXPECT_EQ(CyclesRecorded(), 0);
}

// The arrays a block stores alone are read with the sizes the cycle buffer gets for the loaded set; the
// file's shape must be the buffer's for every kind of set-up.
struct ShapeCase {
  const char* name;
  int16_t cylinders, additional, cdm, resolution, start, end;
  int16_t engineType;
  bool allCurves;
};

class CycleShapeMatchesTheBuffer : public DataFileTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CycleShapeMatchesTheBuffer, ForTheLoadedParameters) {
  const ShapeCase& c = GetParam();
  NewParameterSet(true);
  MotorData().CylinderCount = c.cylinders;
  MotorData().AdditionalChannels = c.additional;
  MotorData().EngineType = Variant(c.engineType);
  MessParameter().CdmPerCycle = c.cdm;
  MessParameter().ResolutionIndex = c.resolution;
  MessParameter().WindowStart = c.start;
  MessParameter().WindowEnd = c.end;
  const MotorDataRecord motor = MotorData();
  const MessParameterRecord mess = MessParameter();
  const CycleShape shape = StoredCycleShape(motor, mess, 1);
  InitStructures(c.allCurves);
  const CycleRecord& rec = Cycles()[0];
  EXPECT_EQ(static_cast<int64_t>(rec.Curves.size()), shape.CurveValues());
  if (shape.Samples >= 1) {
    EXPECT_EQ(rec.Curves.Count(0), shape.Channels);
    EXPECT_EQ(rec.Curves.Count(1), shape.Samples);
  }
  EXPECT_EQ(static_cast<int32_t>(rec.ZeroOffset.size()), shape.Cylinders);
  EXPECT_EQ(static_cast<int32_t>(rec.IMEP.size()), shape.Cylinders);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, CycleShapeMatchesTheBuffer,
    ::testing::Values(ShapeCase{"Default", 1, 0, 3600, 5, -30, 90, 0, false},
                      ShapeCase{"SixPlusThree", 6, 3, 3600, 1, -360, 360, 0, true},
                      ShapeCase{"TwoStroke", 2, 0, 720, 2, -180, 180, 1, false},
                      ShapeCase{"Pump", 3, 1, 1440, 3, -10, 170, 2, false},
                      ShapeCase{"NoCylinders", 0, -2, 3600, 5, -30, 90, 0, false},
                      ShapeCase{"NoPulses", 2, 0, 0, 5, -30, 90, 0, false},
                      ShapeCase{"EmptyWindow", 2, 0, 3600, 5, 40, 40, 0, false},
                      ShapeCase{"ZeroResolution", 2, 0, 3600, 0, -30, 90, 0, false},
                      ShapeCase{"CoarseClock", 4, 2, 36, 7, -100, 300, 0, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(DataFileFormatTest, CyclesOfAnotherShapeAreStoredInTheShapeTheReaderExpects) {
  MakeLiveSet(2, 0, 4, 2);
  // A buffer left from an older set-up: one sample and one cylinder value too few.
  Cycles()[1].Curves.ReDim2(2, 5, 3.5);
  Cycles()[1].ZeroOffset = BoundedArray<float>(0, 0, 9.0F);
  ASSERT_EQ(SaveData(false, false, Path("odd.cad").string(), true), SaveOutcome::Saved);
  const DecodedSetFile file = DecodeSetFile(folder.ReadFile("odd.cad"), StoredFileKind::Data);
  ASSERT_EQ(file.Cycles.size(), 3U);
  const StoredCycle& c = file.Cycles[1];
  EXPECT_EQ(c.Curves.dims(), Cycles()[0].Curves.dims());
  EXPECT_EQ(c.Curves(2, 5), 3.5);
  EXPECT_EQ(c.Curves(2, 6), 0.0);
  EXPECT_EQ(c.CylinderValues[0], 9.0F);
  EXPECT_EQ(c.CylinderValues[1], 0.0F);
}

}  // namespace
}  // namespace ignova
