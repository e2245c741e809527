// OK of the parameter dialog in the wired program: the store reaches the cycle buffer and the display
// windows through the program's own rebuilds.
#include "integration/program_fixture.h"

#include "acquisition/sensor_table.h"
#include "display/channel_captions.h"
#include "paramdialog/check_and_store.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"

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

}  // namespace
}  // namespace ignova::test
