// OK of the parameter dialog in the wired program: the store reaches the cycle buffer and the display
// windows through the program's own rebuilds.
#include "integration/program_fixture.h"

#include "acquisition/sensor_table.h"
#include "display/channel_captions.h"
#include "paramdialog/check_and_store.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/load_data.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "paramdialog/dialog_values.h"
#include "calc/result_values.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"
#include "shell/program.h"

namespace ignova::test {
namespace {

class NoSensorOptions : public ClockSensorArea {
 public:
  void StoreSensorSettings(SensorDef&, MessParameterRecord&) override {}
  int16_t SetSensorTypeIndex() override { return 0; }
};

// The dialog as it shows a new parameter set: one cylinder on channel 0, 3600 pulses at 1°.
ParamDialogSnapshot NewSetDialog() {
  ParamDialogSnapshot d;
  d.engineType = 0;
  d.windowStart = "-30";
  d.windowEnd = "90";
  d.manDriftPos = "0";
  d.cdmCount = std::to_string(MessParameter().CdmPerCycle);
  d.resolution = "1";
  d.openedCdmPerCycle = MessParameter().CdmPerCycle;
  d.openedResolutionIndex = MessParameter().ResolutionIndex;
  d.scopeBuffer = std::to_string(MessParameter().ScopeBuffer);
  d.preCycles = "0";
  d.triggerOffset = "0";
  d.postTriggerOffset = "0";
  d.refPoint1 = std::to_string(MessParameter().RefPoint1);
  d.refPoint2 = std::to_string(MessParameter().RefPoint2);
  d.acqChannelCount = "0";
  d.cylinderCount = "1";
  d.additionalChannels = "0";
  d.referenceCylinder = "1";
  d.burnPointPercent = "50";
  d.misfireThreshold = "0.5";
  d.heatReleaseStart = "-30";
  d.heatReleaseEnd = "90";
  d.timeResolution = "1";
  ChannelRow row;
  row.inputChannel = Variant(int16_t{0});
  d.channels = {row};
  d.geometry = {GeometryRow{86, 86, 143, 10.5, 1.32, 0}};
  // The demo hardware has the clock module; its list shows the sensor in use.
  d.tachyxSensor = FindSensor(SensorTable().ActiveSensorName);
  d.tachyxSensorText = SensorTable().Sensors.empty() ? "" : SensorTable().Sensors[static_cast<size_t>(d.tachyxSensor)].Name;
  return d;
}

TEST_F(ProgramFixture, NamedChannelsShowInTheDiagramCaptionsAfterOk) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  const int32_t diagram = AddDiagram(1, {{1, 0}});
  ASSERT_EQ(DiagramAxisCaption(Layouts()[static_cast<size_t>(diagram)].Channels[0]), "P_Cyl_1 []");

  ParamDialogSnapshot d = NewSetDialog();
  d.channels[0].name = "Zyl";
  d.channels[0].unit = "bar";
  NoSensorOptions area;
  const OkResult r = CheckAndStoreParameter(d, ProgramStoreEnvironment(), area, ProgramStoreRebuilds());
  ASSERT_TRUE(r.stored) << (user().messages.empty() ? "" : user().messages.back().text);
  EXPECT_EQ(DiagramAxisCaption(Layouts()[static_cast<size_t>(diagram)].Channels[0]), "Zyl_1 [bar]");
  EXPECT_NE(Window(diagram), nullptr);
}

TEST_F(ProgramFixture, ANewBufferSizeRebuildsTheCycleBufferAfterOk) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  ParamDialogSnapshot d = NewSetDialog();
  d.scopeBuffer = "25";
  NoSensorOptions area;
  CyclesRecorded() = 7;
  ASSERT_TRUE(CheckAndStoreParameter(d, ProgramStoreEnvironment(), area, ProgramStoreRebuilds()).stored);
  EXPECT_EQ(MessParameter().ScopeBuffer, 25);
  EXPECT_EQ(Cycles().size(), 26U);
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(*MotorData().InputChannel[1].TextIf(), "DummyTime");
}

// OK in data view with changed calculation settings recalculates the loaded cycles at once: their
// results are those Recalculate gives, not the ones they were loaded with.
TEST_F(ProgramFixture, ChangedCalculationSettingsRecalculateTheLoadedCycles) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  NoSensorOptions area;
  ParamDialogSnapshot d = NewSetDialog();
  d.heatRelease = 1;
  d.statistics = 1;
  d.xmep = 1;
  d.scopeBuffer = "5";
  ASSERT_TRUE(CheckAndStoreParameter(d, ProgramStoreEnvironment(), area, ProgramStoreRebuilds()).stored);
  ASSERT_TRUE(StartRun());
  TakeCycles(3);
  StopRun();
  const std::filesystem::path file = Settings().DataPath / "recalc.cad";
  ASSERT_EQ(SaveData(false, false, file.string(), true), SaveOutcome::Saved);
  MainCommands().loadData(false, file);
  ASSERT_TRUE(Controls().ButtonEnabled("Return")) << "the data file is analysed";
  const int16_t burnPoint = ResultCode("EX_");
  const double loaded = GetResultValue(burnPoint, 0, 0).ToDouble();

  d = NewSetDialog();
  d.analyzeMode = true;
  d.heatRelease = 1;
  d.statistics = 1;
  d.xmep = 1;
  d.scopeBuffer = std::to_string(MessParameter().ScopeBuffer);
  d.burnPointPercent = "20";
  ASSERT_TRUE(CheckAndStoreParameter(d, ProgramStoreEnvironment(), area, ProgramStoreRebuilds()).stored);
  ASSERT_TRUE(Controls().ButtonEnabled("Return")) << "still in data view";
  const double after = GetResultValue(burnPoint, 0, 0).ToDouble();
  EXPECT_NE(after, loaded) << "the burn point of 20 % comes before the one of 50 %";
  EXPECT_LT(after, loaded);
  Messen().ReCalculate(kRecalcFull, -1);
  EXPECT_EQ(GetResultValue(burnPoint, 0, 0).ToDouble(), after);
}

// The clock module multiplies a sensor's pulses when the resolution is finer than they are. The
// multiplier belongs to the set it was stored with: saved and loaded again (after another set has reset
// it), it comes back, the dialog shows the sensor's own count again and an unchanged OK keeps both.
TEST_F(ProgramFixture, TheClockMultiplierComesBackWithItsSet) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  ASSERT_TRUE(Program().TachyxActive);
  NoSensorOptions area;
  const auto activeSensor = [] { return SensorTable().Sensors[static_cast<size_t>(FindSensor(SensorTable().ActiveSensorName))]; };
  const auto ok = [&area](const std::string& count, const std::string& resolution) {
    ParamDialogSnapshot d = NewSetDialog();
    d.cdmCount = count;
    d.resolution = resolution;
    return CheckAndStoreParameter(d, ProgramStoreEnvironment(), area, ProgramStoreRebuilds()).stored;
  };
  ASSERT_EQ(activeSensor().Mode == kSensorCdmA || activeSensor().Mode == kSensorCdmB, true) << "a CDM sensor in use";
  ASSERT_NE(activeSensor().Edge, 2) << "clocked on one edge";
  ASSERT_TRUE(ok("720", "0.25"));
  ASSERT_EQ(MessParameter().CdmPerCycle, 2880);
  ASSERT_EQ(activeSensor().CDM_Multiplier, 4);
  const std::filesystem::path saved = programFolder() / "Setup" / "multiplied.cap";
  std::filesystem::create_directories(saved.parent_path());
  ASSERT_EQ(SaveData(true, false, saved.string(), true), SaveOutcome::Saved);

  ASSERT_TRUE(ok("720", "1"));
  ASSERT_EQ(activeSensor().CDM_Multiplier, 0);
  ASSERT_EQ(LoadData(LoadRequest{}, saved), LoadOutcome::Loaded);
  EXPECT_EQ(MessParameter().CdmPerCycle, 2880);
  EXPECT_EQ(activeSensor().CDM_Multiplier, 4);
  EXPECT_EQ(activeSensor().CdmCount, 2880);
  const SensorDef sensor = activeSensor();
  const ClockPulseView shown = ClockPulsesForDialog(MessParameter().CdmPerCycle, MessParameter().SensorType,
                                                    BerechnungsParameter().CdmBothEdges, true, &sensor);
  EXPECT_EQ(shown.text, "720") << "the sensor's own pulses";

  ASSERT_TRUE(ok(shown.text, "0.25"));
  EXPECT_EQ(MessParameter().CdmPerCycle, 2880);
  EXPECT_EQ(MessParameter().ResolutionIndex, 1);
  EXPECT_EQ(activeSensor().CDM_Multiplier, 4);
}

}  // namespace
}  // namespace ignova::test
