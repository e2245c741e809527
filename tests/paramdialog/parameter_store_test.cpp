// The store of the parameter dialog: the records a checked dialog becomes, built without touching the
// records it starts from.
#include "dialog_fixture.h"
#include "paramdialog/dialog_numbers.h"
#include "paramdialog/clock_sensor_page.h"
#include "paramdialog/dialog_values.h"
#include "paramdialog/parameter_store.h"

#include <cmath>
#include <functional>

namespace ignova {
namespace {

using test::ValidDialog;

// Records what the store asks of the clock-sensor area.
class RecordingArea : public ClockSensorArea {
 public:
  // The name is kept before the writes, so a test can tell which sensor was handed over. 7 and 3
  // are marks written through the two references; the tests look for them in the plan to see that
  // what the area writes ends up in the result.
  void StoreSensorSettings(SensorDef& selected, MessParameterRecord& messParameter) override {
    stored.push_back(selected.Name);
    selected.Filter = 7;
    messParameter.TriggerPulses = Variant(int16_t{3});
  }
  // The store puts this answer into SensorType of the measuring record, with or without the
  // module; a test sets code to 2 and finds 2 there.
  int16_t SetSensorTypeIndex() override { return code; }
  std::vector<std::string> stored;
  int16_t code = 0;
};

// Fields not named here keep the defaults of SensorDef, so an expected multiplier, divider or
// count has to come from the store. In the clock cases below edge 2 doubles the pulses, encoder
// mode 1 doubles them and mode 2 makes them fourfold.
SensorDef Sensor(const char* name, int32_t mode, int32_t edge = 0, int32_t encoderMode = 0) {
  SensorDef s;
  s.Name = name;
  s.Mode = mode;
  s.Edge = edge;
  s.Encoder_Mode = encoderMode;
  return s;
}

class ParameterStoreTest : public test::DialogTest {
 protected:
  // env and area are read at the moment of the call, so a test must set the hardware flags and the
  // area's code before it stores.
  StorePlan Store(const ParamDialogSnapshot& d, const ParameterRecords& current) {
    return BuildStorePlan(d, current, env, area);
  }
  // The records a valid dialog stores into an empty set, and the dialog as it would be filled from them.
  ParameterRecords Baseline(ParamDialogSnapshot& d) {
    // The dialog is changed in place: the pulses and the resolution index just stored become the
    // values it was opened with. A test must therefore go on with the same d, or the dialog and
    // the records no longer describe one opened set.
    ParameterRecords r = Store(d, ParameterRecords{}).records;
    d.openedCdmPerCycle = r.messParameter.CdmPerCycle;
    d.openedResolutionIndex = r.messParameter.ResolutionIndex;
    return r;
  }
  // Lives for one whole test and gathers names over several stores, which is why the clock cases
  // look at the last entry and not at the number of entries.
  RecordingArea area;
};

// Storing the result of a first store once more must give equal records, field for field. A value
// that was rounded or scaled a second time on its way through the dialog would show up here.
TEST_F(ParameterStoreTest, AnUnchangedDialogStoresTheSameRecordsWithoutARebuild) {
  ParamDialogSnapshot d = ValidDialog();
  const ParameterRecords base = Baseline(d);
  const StorePlan plan = Store(d, base);
  EXPECT_FALSE(plan.structural);
  EXPECT_FALSE(plan.postTrigger);
  EXPECT_EQ(plan.records.motorData, base.motorData);
  EXPECT_EQ(plan.records.motorGeometry, base.motorGeometry);
  EXPECT_EQ(plan.records.messParameter, base.messParameter);
  EXPECT_EQ(plan.records.berechnungsParameter, base.berechnungsParameter);
  EXPECT_EQ(plan.records.acquisitionChannels, base.acquisitionChannels);
}

// Structural means that the stored cycles no longer fit the settings. Names, units, scaling and
// statistics leave them usable; the window, the channel counts, the pulses and the calculations
// switched on while measuring do not.
TEST_F(ParameterStoreTest, OnlyChangesThatShapeTheCycleBufferAreStructural) {
  struct Case {
    const char* name;
    std::function<void(ParamDialogSnapshot&)> change;
    bool structural;
  };
  // The last row switches on knock detection and heat release, which are structural one by one
  // above, but in data view, where the same change must not ask for a rebuild.
  const std::vector<Case> cases = {
      {"designation", [](ParamDialogSnapshot& d) { d.designation = "Other"; }, false},
      {"scale factor", [](ParamDialogSnapshot& d) { d.channels[1].scaleFactor = 2.5; }, false},
      {"channel name and unit", [](ParamDialogSnapshot& d) { d.channels[0].name = "Zyl"; d.channels[0].unit = "kPa"; }, false},
      {"statistics", [](ParamDialogSnapshot& d) { d.statistics = 1; }, false},
      {"buffer", [](ParamDialogSnapshot& d) { d.scopeBuffer = "200"; }, true},
      {"window start", [](ParamDialogSnapshot& d) { d.windowStart = "-40"; }, true},
      {"window end", [](ParamDialogSnapshot& d) { d.windowEnd = "100"; }, true},
      {"cylinders", [](ParamDialogSnapshot& d) { test::SetChannelCounts(d, 3, 0); }, true},
      {"additional channels", [](ParamDialogSnapshot& d) { test::SetChannelCounts(d, 4, 1); }, true},
      {"engine type", [](ParamDialogSnapshot& d) { d.engineType = 1; }, true},
      {"acquisition channels", [](ParamDialogSnapshot& d) { d.acqChannelCount = "2"; }, true},
      {"reference point", [](ParamDialogSnapshot& d) { d.refPoint2 = "-20"; }, true},
      {"clock pulses", [](ParamDialogSnapshot& d) { d.cdmCount = "1440"; }, true},
      {"resolution", [](ParamDialogSnapshot& d) { d.resolution = "2"; }, true},
      {"heat release", [](ParamDialogSnapshot& d) { d.heatRelease = 1; }, true},
      {"knock detection", [](ParamDialogSnapshot& d) { d.knock = 1; }, true},
      {"derivative", [](ParamDialogSnapshot& d) { d.derivative = 1; }, true},
      {"maximum pressure rise", [](ParamDialogSnapshot& d) { d.maxPressureRise = 1; }, true},
      {"options in data view", [](ParamDialogSnapshot& d) { d.analyzeMode = true; d.knock = 1; d.heatRelease = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamDialogSnapshot d = ValidDialog();
    // Taken before the change, so that the records and the opened values belong to the untouched
    // dialog. Taken afterwards, the change would be compared with itself and no case could be
    // structural. Dialog and baseline are made anew per row, so changes don't add up.
    const ParameterRecords base = Baseline(d);
    c.change(d);
    EXPECT_EQ(Store(d, base).structural, c.structural);
  }
}

TEST_F(ParameterStoreTest, ASwitchedOnOptionStoredAsTrueIsNotAChange) {
  ParamDialogSnapshot d = ValidDialog();
  d.heatRelease = 1;
  d.knock = 1;
  ParameterRecords base = Baseline(d);
  // The dialog gives 1 where this record holds a boolean, so the two have to be compared as on or
  // off and not value for value. Otherwise pressing OK on such a file would ask for a rebuild
  // although nothing was changed.
  base.messParameter.DerivativeOn = Variant::Bool(true);  // as older files hold it
  d.derivative = 1;
  EXPECT_FALSE(Store(d, base).structural);
}

struct ClockCase {
  const char* name;
  bool tachyx;
  SensorDef sensor;
  std::string count;
  std::string resolution;
  bool korvinBothEdges;
  // The pulses that reach the acquisition in one cycle, after edges, encoder mode and multiplier.
  // With the module the sensor's own CdmCount must show the same number.
  int16_t cdmPerCycle;
  // Pulses per step of the chosen resolution, cdmPerCycle times resolution over the 720° of a
  // cycle: 1440 pulses at 1° give 2, 1440 at 0.5° give 1. It doesn't fall below 1, as 360 pulses
  // at 0.1° would give 0.05.
  int16_t resolutionIndex;
  // Stays 0 where nothing has to be multiplied, not 1. It is compared in the rows with the module.
  int32_t multiplier;  // the sensor's CDM_Multiplier, with the module
};

// The sensor's edges or encoder mode count first, then the resolution. Sensor A gives 360 x 2 =
// 720 pulses, enough for 1°. Sensor B gives 360 on one edge, half a pulse per degree, so a
// multiplier of 2 brings it to 720. Sensor M has 720 pulses but 0.5° needs 1440, so it is
// multiplied too; at 2° the index becomes 2 and the pulses stay.
TEST_F(ParameterStoreTest, ClockPulsesFollowTheSensorAndTheResolution) {
  const std::vector<ClockCase> cases = {
      {"both edges of a flywheel sensor", true, Sensor("A", kSensorCdmA, 2), "360", "1", false, 720, 1, 0},
      {"one edge, finer than the clock", true, Sensor("B", kSensorCdmB, 1), "360", "1", false, 720, 1, 2},
      {"quadruple encoder", true, Sensor("E", kSensorEncoder, 0, 2), "360", "1", false, 1440, 2, 0},
      {"double encoder", true, Sensor("E", kSensorEncoder, 0, 1), "360", "1", false, 720, 1, 0},
      {"trigger sensor keeps the count", true, Sensor("T", kSensorTrigger, 2), "720", "1", false, 720, 1, 0},
      {"finer than the clock multiplies", true, Sensor("M", kSensorMissingTeeth), "720", "0.5", false, 1440, 1, 2},
      {"coarser than the clock divides", true, Sensor("M", kSensorMissingTeeth), "720", "2", false, 720, 2, 0},
      {"without the module the divisor is at least 1", false, {}, "360", "0,1", false, 360, 1, 0},
      {"without the module", false, {}, "720", "2", false, 720, 2, 0},
      {"KORVIN on both edges acquires the chosen resolution", false, {}, "720", "1", true, 1440, 2, 0},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The environment belongs to the fixture, so it is reset per row; otherwise a board type or
    // flag set for one row would reach the next.
    env = StoreEnvironment{};
    env.tachyxActive = c.tachyx;
    ParamDialogSnapshot d = ValidDialog();
    d.cdmCount = c.count;
    d.resolution = c.resolution;
    ParameterRecords current;
    if (c.tachyx) {
      // The sensor under test stands second, behind another one, so a store that took the first
      // entry whatever the index would fail. Index and text of the dialog have to name the same
      // sensor.
      current.sensors = {Sensor("CDM Sensor", kSensorCdmA), c.sensor};
      d.tachyxSensor = 1;
      d.tachyxSensorText = c.sensor.Name;
    }
    if (c.korvinBothEdges) {
      env.adType = "KORVIN";
      d.cdmBothEdges = 1;
      d.cdmBothEdgesVisible = d.cdmBothEdgesEnabled = true;
    }
    const StorePlan plan = Store(d, current);
    const MessParameterRecord& mp = plan.records.messParameter;
    EXPECT_EQ(mp.CdmPerCycle, c.cdmPerCycle);
    EXPECT_EQ(mp.ResolutionIndex, c.resolutionIndex);
    // The time resolution of 1° counts the pulses that reach the acquisition.
    EXPECT_EQ(mp.TimeResolutionPoints, c.cdmPerCycle / 720);
    // The flag follows the check box and not the sensor: sensor A doubles its pulses through its
    // own Edge and still leaves the flag false.
    EXPECT_EQ(plan.records.berechnungsParameter.CdmBothEdges.ToBool(), c.korvinBothEdges);
    if (c.tachyx) {
      const SensorDef& s = plan.records.sensors[1];
      EXPECT_EQ(s.CDM_Multiplier, c.multiplier);
      EXPECT_EQ(s.CDM_Divider, 1);
      EXPECT_EQ(s.CdmCount, c.cdmPerCycle);
      EXPECT_EQ(plan.records.activeSensorName, c.sensor.Name);
      EXPECT_EQ(area.stored.back(), c.sensor.Name);
      EXPECT_EQ(s.Filter, 7);  // written by the area into the scratch copy
      EXPECT_EQ(current.sensors[1].Filter, c.sensor.Filter);
    }
  }
}

// A count clocked on both edges is shown halved with the box ticked. The box doubles it back where the
// user can change it on a KORVIN board, and wherever it cannot be changed (locked in data view, hidden on
// other hardware), so that an unchanged OK stores the count as it was loaded; only a changeable box on
// another board (which the dialog never shows) leaves the count as typed.
TEST_F(ParameterStoreTest, BothEdgesGiveBackTheLoadedCountUnlessAChangeableBoxSaysOtherwise) {
  struct Case {
    const char* name;
    const char* adType;
    bool analyze;
    bool visible;
    bool enabled;
    // The count expected from a shown 1800 with the box ticked: 3600 where the tick doubles it,
    // 1800 where it stays as typed.
    int16_t stored;
  };
  const std::vector<Case> cases = {
      {"KORVIN, box changeable", "KORVIN", false, true, true, 3600},
      {"data view, box locked", "KORVIN", true, true, false, 3600},
      {"data view on demo hardware", "DEMO", true, true, false, 3600},
      {"demo hardware, box hidden", "DEMO", false, false, false, 3600},
      {"NI board, box hidden", "NI", false, false, true, 3600},
      {"another board with a changeable box", "NI", false, true, true, 1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env = StoreEnvironment{};
    env.adType = c.adType;
    ParamDialogSnapshot base = ValidDialog();
    ParameterRecords loaded = Baseline(base);
    // Turns the baseline into a set recorded on both edges: 3600 pulses over 720° are 5 per
    // degree, so index 5 stands for a resolution of 1°.
    loaded.messParameter.CdmPerCycle = 3600;
    loaded.messParameter.ResolutionIndex = 5;
    loaded.messParameter.SensorType = Variant(int16_t{0});
    loaded.berechnungsParameter.CdmBothEdges = Variant::Bool(true);
    // The dialog as it is filled from the loaded set: the count shown halved, the box ticked.
    const ClockPulseView shown = ClockPulsesForDialog(3600, loaded.messParameter.SensorType,
                                                      loaded.berechnungsParameter.CdmBothEdges, false, nullptr);
    // Both are preconditions of the case. If the dialog didn't show the halved count with a tick,
    // the stored counts below would prove nothing, so the test stops here.
    ASSERT_EQ(shown.text, "1800");
    ASSERT_TRUE(shown.bothEdgesTicked);
    ParamDialogSnapshot d = ValidDialog();
    d.analyzeMode = c.analyze;
    d.cdmCount = shown.text;
    d.resolution = "1";
    d.cdmBothEdges = 1;
    d.cdmBothEdgesVisible = c.visible;
    d.cdmBothEdgesEnabled = c.enabled;
    // This dialog is a fresh one that did not go through Baseline, so the opened values are set by
    // hand. They are the full 3600 of the loaded set, not the halved count on show.
    d.openedCdmPerCycle = 3600;
    d.openedResolutionIndex = 5;
    const StorePlan plan = Store(d, loaded);
    EXPECT_EQ(plan.records.messParameter.CdmPerCycle, c.stored);
    EXPECT_TRUE(plan.records.berechnungsParameter.CdmBothEdges.ToBool());
    // In the row that stores 1800 the pulses really change, so index and stored cycles are
    // compared just where 3600 comes back.
    if (c.stored == 3600) {
      EXPECT_EQ(plan.records.messParameter.ResolutionIndex, 5) << "1° of 3600 pulses a cycle";
      EXPECT_FALSE(plan.structural) << "the stored cycles stay";
    }
  }
}

// The dialog's choice and the stored value run opposite ways: choice 1 stores 0 and choice 0
// stores 1. Without the module the store asks the area for the type code but not for the sensor
// settings; with it, the area's value has the last word.
TEST_F(ParameterStoreTest, TriggerPulsesAndSensorType) {
  ParamDialogSnapshot d = ValidDialog();
  area.code = 2;
  d.trgPulsPerRevolution = 1;
  StorePlan plan = Store(d, ParameterRecords{});
  EXPECT_EQ(plan.records.messParameter.TriggerPulses.ToInt16(), 0);
  EXPECT_EQ(plan.records.messParameter.SensorType.ToInt16(), 2);
  EXPECT_TRUE(area.stored.empty());  // the module's options are not the area's business without it
  d.trgPulsPerRevolution = 0;
  EXPECT_EQ(Store(d, ParameterRecords{}).records.messParameter.TriggerPulses.ToInt16(), 1);

  env.tachyxActive = true;
  ParameterRecords current;
  current.sensors = {Sensor("CDM Sensor", kSensorCdmA)};
  d.tachyxSensor = 0;
  // The dialog still says 0, which without the module stored 1. Getting 3 shows that the area's
  // value is not overwritten by the dialog's choice.
  plan = Store(d, current);
  EXPECT_EQ(plan.records.messParameter.TriggerPulses.ToInt16(), 3);  // as the area set it
}

// Runs the real page area in place of the recording one, from the page through the snapshot to the
// plan. The plan must carry the choices made on the page, while the program's own sensor table and
// measuring record stay as they were.
TEST_F(ParameterStoreTest, ThePageAreaWritesTheScratchSensorAndLeavesTheLiveOne) {
  // The program's flag and the environment handed to the store are two separate values, and both
  // have to say that the module is active.
  Program().TachyxActive = env.tachyxActive = true;
  SensorTable().Sensors = {Sensor("CDM Sensor", kSensorCdmA, 0), Sensor("Wheel", kSensorCdmA, 0)};
  MessParameter().TriggerPulses = Variant(int16_t{1});
  ClockSensorPage page;
  page.SensorType.items = {"CDM-Sensor", "TRG-Sensor", "Tachyx CA", "Tachyx CDM", "Tachyx Encoder"};
  page.SensorType.selected = kPosTachyxCdm;
  page.TachyxCombo.items = {"CDM Sensor", "Wheel"};
  page.TachyxCombo.selected = 1;
  page.rows[1].list.selected = 2;  // both edges
  page.rows[5].list.selected = 0;  // one trigger pulse per revolution
  page.txtCDMCount = "360";
  page.Resolution.items = {"0.5", "1", "2"};
  page.Resolution.selected = 1;

  ParamDialogSnapshot d = ValidDialog();
  // From here on the snapshot holds the texts and the index chosen on the page; entry 1 of the
  // resolution list arrives as the text "1". The edge and trigger rows come in later, through the
  // page area.
  TakeClockSensorPage(page, d);
  EXPECT_EQ(d.cdmCount, "360");
  EXPECT_EQ(d.resolution, "1");
  EXPECT_EQ(d.tachyxSensor, 1);
  EXPECT_EQ(d.tachyxSensorText, "Wheel");

  // Has to follow the setup of the sensor table and measuring record above, as it takes the
  // program's records as they are now.
  ParameterRecords current = LiveParameterRecords();
  ClockSensorPageArea pageArea(page);
  const StorePlan plan = BuildStorePlan(d, current, env, pageArea);
  // The edge chosen on the page doubles the pulses of this very store.
  EXPECT_EQ(plan.records.sensors[1].Edge, 2);
  EXPECT_EQ(plan.records.messParameter.CdmPerCycle, 720);
  // List entry 0, one pulse per revolution, is stored as 0. The 1 in the live record is checked
  // again at the end to show that it was not touched.
  EXPECT_EQ(plan.records.messParameter.TriggerPulses.ToInt16(), 0);
  EXPECT_EQ(plan.records.messParameter.SensorType.ToInt16(), 0);
  EXPECT_EQ(plan.records.activeSensorName, "Wheel");
  EXPECT_EQ(SensorTable().Sensors[1].Edge, 0);
  EXPECT_EQ(MessParameter().TriggerPulses.ToInt16(), 1);
}

// A value that doesn't fit must throw before a plan is returned, so the caller never gets records
// of which a part is new and a part is old.
TEST_F(ParameterStoreTest, WhatCannotBeStoredIsAnErrorNotAHalfStore) {
  struct Case {
    const char* name;
    std::function<void(ParamDialogSnapshot&, ParameterRecords&)> change;
  };
  // Where the limits lie: index 3 points into an empty sensor table; 21600 pulses pass as 16 bits
  // but a quadruple encoder makes them 86400, beyond 32767; both knock speeds become 1000 as a
  // float, whose steps near 1000 are about 0.00006, and a line through two equal speeds has no
  // slope.
  const std::vector<Case> cases = {
      {"sensor index outside the table",
       [&](ParamDialogSnapshot& d, ParameterRecords&) { env.tachyxActive = true; d.tachyxSensor = 3; }},
      {"pulses beyond 16 bits after the encoder",
       [&](ParamDialogSnapshot& d, ParameterRecords& r) {
         env.tachyxActive = true;
         r.sensors = {Sensor("E", kSensorEncoder, 0, 2)};
         d.tachyxSensor = 0;
         d.cdmCount = "21600";
       }},
      {"a whole number beyond 16 bits", [](ParamDialogSnapshot& d, ParameterRecords&) { d.heatReleaseEnd = "40000"; }},
      {"fewer channel rows than channels", [](ParamDialogSnapshot& d, ParameterRecords&) { d.channels.pop_back(); }},
      {"a pump without a geometry row per cylinder", [](ParamDialogSnapshot& d, ParameterRecords&) { d.engineType = 2; }},
      {"knock speeds equal as Singles",
       [](ParamDialogSnapshot& d, ParameterRecords&) {
         d.knock = 1;
         d.knockSpeed1 = "1000.00001";
         d.knockSpeed2 = "1000.00002";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset has to come before the change, because some of the changes switch the module on in
    // this same environment.
    env = StoreEnvironment{};
    ParamDialogSnapshot d = ValidDialog();
    ParameterRecords current;
    c.change(d, current);
    EXPECT_THROW(Store(d, current), Error);
  }
}

// The dialog gives two points of speed and limit, the record holds slope and offset. A slope of
// 0.002 with offset 0 puts the line at 6 for the second speed, 3000.
TEST_F(ParameterStoreTest, TheKnockLineGoesThroughBothPoints) {
  ParamDialogSnapshot d = ValidDialog();
  d.knock = 1;
  const MessParameterRecord mp = Store(d, ParameterRecords{}).records.messParameter;
  EXPECT_FLOAT_EQ(mp.KnockLineSlope, 0.002f);
  EXPECT_FLOAT_EQ(mp.KnockLineOffset, 0.0f);
  EXPECT_EQ(mp.KnockSpeed2, 3000);

  // 5 and 9 stand for values from an earlier store. A slope of 9 can't come from this dialog,
  // whose line rises by 0.002, so finding it again shows that the old line was kept and not worked
  // out anew or cleared.
  ParameterRecords kept;
  kept.messParameter.KnockSpeed1 = 5;
  kept.messParameter.KnockLineSlope = 9;
  d.knock = 0;  // without knock detection the line and its points keep their values
  const MessParameterRecord off = Store(d, kept).records.messParameter;
  EXPECT_EQ(off.KnockSpeed1, 5);
  EXPECT_EQ(off.KnockLineSlope, 9);
}

// An offset of 10 moves both ends of the window by 10, from -30 and 90 to -20 and 100. A window
// start typed while measuring is structural, but this shift is reported through postTrigger alone,
// as the recorded cycles stay.
TEST_F(ParameterStoreTest, APostTriggerChangeInDataViewShiftsTheWindow) {
  ParamDialogSnapshot d = ValidDialog();
  const ParameterRecords base = Baseline(d);
  d.analyzeMode = true;
  d.postTriggerOffset = "10";
  const StorePlan plan = Store(d, base);
  EXPECT_FALSE(plan.structural);
  EXPECT_TRUE(plan.postTrigger);
  EXPECT_EQ(plan.records.messParameter.WindowStart, -20);
  EXPECT_EQ(plan.records.messParameter.WindowEnd, 100);
  EXPECT_EQ(plan.records.berechnungsParameter.PostTriggerOffset.ToDouble(), 10);

  // Stored against the same base as before, so the first plan has no influence on the second.
  d.analyzeMode = false;  // while measuring the offset is stored, nothing moves
  const StorePlan live = Store(d, base);
  EXPECT_FALSE(live.postTrigger);
  EXPECT_EQ(live.records.messParameter.WindowStart, -30);
}

TEST_F(ParameterStoreTest, GeometryAndChannelsFillEveryChannelAndTheTimeSlot) {
  ParamDialogSnapshot d = ValidDialog();
  // Four cylinders and two additional channels take the elements 0 to 5. Element 6 is the time
  // slot behind them, so the upper bounds below are 6.
  test::SetChannelCounts(d, 4, 2);
  d.channels[4].name = "Inj";
  d.channels[4].scaleFactor = 3;
  d.channels[0].ignitionOffset = 2.5;  // halves go to the even neighbour
  d.channels[0].pistonOffset = 1.5;
  const ParameterRecords r = Store(d, ParameterRecords{}).records;
  const MotorGeometryRecord& g = r.motorGeometry;
  // Stops the test when the array is too short, since the loop below would otherwise read past its
  // bound.
  ASSERT_EQ(g.Bore.Upper(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.Bore[i], 86);
    EXPECT_EQ(g.ConRodLength[i], 143);
    EXPECT_EQ(g.CompressionRatio[i], 10.5f);
    EXPECT_EQ(g.PolytropicExponent[i], 1.32f);
  }
  const MotorDataRecord& md = r.motorData;
  ASSERT_EQ(md.InputChannel.Upper(), 6);
  ASSERT_EQ(md.ScaleFactor.Upper(), 6);
  EXPECT_EQ(md.InputChannel[5].ToInt16(), 5);
  EXPECT_EQ(md.ChannelName[4], "Inj");
  EXPECT_EQ(md.ScaleFactor[4], 3);
  EXPECT_EQ(md.IgnitionOffset[0], 2);
  // The time slot carries a text where the channels carry numbers. It takes ignition and piston
  // offset from channel 0, and its gains of 1 and offsets of 0 leave the time values as they are.
  EXPECT_EQ(*md.InputChannel[6].TextIf(), "DummyTime");
  EXPECT_EQ(md.IgnitionOffset[6], 2);
  EXPECT_EQ(md.PistonOffset[6], 1.5f);
  EXPECT_EQ(md.ChannelName[6], "");
  EXPECT_EQ(md.Unit[6], "");
  EXPECT_EQ(md.ScaleFactor[6], 1);
  EXPECT_EQ(md.ModuleGain[6], 1);
  EXPECT_EQ(md.ModuleType[6], -1);
  EXPECT_EQ(md.ScaleOffset[6], 0);
  EXPECT_EQ(md.CardOffset[6], 0);
  // Arrays in the other records must have the same bound as those of the motor data, so that one
  // channel index fits them all.
  EXPECT_EQ(r.messParameter.ChannelColor.Upper(), 6);
  EXPECT_EQ(r.motorGeometry.CylinderOfChannel.Upper(), 6);
}

TEST_F(ParameterStoreTest, APumpTakesOneGeometryRowPerCylinder) {
  ParamDialogSnapshot d = ValidDialog();
  d.engineType = 2;
  test::SetChannelCounts(d, 2, 1);
  d.referenceCylinder = "1";
  // The fields are bore, stroke, connecting rod, compression, exponent and rod diameter. The two
  // rows differ in each of them, so a value taken from the wrong cylinder is noticed.
  d.geometry = {GeometryRow{100, 100, 200, 0.0785, 1.3, 5}, GeometryRow{50, 60, 100, 12, 1.35, 0}};
  ParameterRecords r = Store(d, ParameterRecords{}).records;
  EXPECT_EQ(r.motorGeometry.Bore[1], 50);
  EXPECT_EQ(r.motorGeometry.CompressionRatio[0], 0.0785f);
  EXPECT_EQ(r.motorGeometry.CompressionRatio[1], 12);
  EXPECT_EQ(r.motorGeometry.Bore[2], 100);  // the additional channel copies the first cylinder
  EXPECT_EQ(r.motorGeometry.PistonRodDiameter[2], 5);

  env.showZEL = true;  // the first row's 0.0785 dm³ is a clearance volume now
  r = Store(d, ParameterRecords{}).records;
  // A bore and stroke of 100 mm sweep 0.785 dm³ with 3.14 for pi, and (0.785 + 0.0785) / 0.0785 =
  // 11. With a finer pi the result would be about 11.005, outside the tolerance. The additional
  // channel gets the converted ratio too, not the raw volume.
  EXPECT_NEAR(r.motorGeometry.CompressionRatio[0], 11.0, 1e-5);
  EXPECT_NEAR(r.motorGeometry.CompressionRatio[2], 11.0, 1e-5);
}

TEST_F(ParameterStoreTest, ChannelsThatLagTheCountsGetTheirRows) {
  ParamDialogSnapshot d = ValidDialog();
  ParameterRecords current;
  // The record claims four cylinders while its arrays end at element 1. The store must size by the
  // dialog's counts and fill the gap from its rows, ending with four channels and the time slot at
  // 4.
  current.motorData.CylinderCount = 4;
  current.motorData.ScaleFactor = BoundedArray<float>(0, 1, 0.0f);
  current.motorData.ChannelName = BoundedArray<std::string>(0, 1);
  const ParameterRecords r = Store(d, current).records;
  ASSERT_EQ(r.motorData.ScaleFactor.Upper(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.motorData.ScaleFactor[i], 1) << i;
  EXPECT_EQ(r.motorData.ChannelName[3], "P4");
  EXPECT_EQ(*r.motorData.InputChannel[4].TextIf(), "DummyTime");
}

TEST_F(ParameterStoreTest, AcquisitionAndInjectionTables) {
  ParamDialogSnapshot d = ValidDialog();
  test::SetChannelCounts(d, 4, 2);
  d.acqChannelCount = "2";
  // The count of 2 decides, so the third row is left out. Row 0 goes to element 1 of the record
  // and row 1 to element 2, because element 0 is not filled from the dialog.
  d.acqChannels = {{"Speed", 1}, {"Torque", 2}, {"unused", 3}};
  // Channel, use and limit. Unlike the acquisition rows these start at element 0 of the record, so
  // the second row is found at index 1.
  d.soi = {{4, 1, 0.5}, {5, 0, 0.25}};
  ParameterRecords current;
  current.acquisitionChannels.ChannelName = BoundedArray<std::string>(0, 0, "kept");
  const ParameterRecords r = Store(d, current).records;
  const AcquisitionChannelsRecord& a = r.acquisitionChannels;
  ASSERT_EQ(a.ChannelName.Upper(), 2);
  EXPECT_EQ(a.ChannelName[0], "kept");  // element 0 is not the dialog's
  EXPECT_EQ(a.ChannelName[1], "Speed");
  EXPECT_EQ(a.ChannelName[2], "Torque");
  EXPECT_EQ(a.ChannelType[2], 2);
  EXPECT_EQ(r.berechnungsParameter.SoiChannel[1], 5);
  EXPECT_EQ(r.berechnungsParameter.SoiUse[0], 1);
  EXPECT_EQ(r.berechnungsParameter.SoiLimit[1], 0.25f);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
// rounding, so 32767.6 becomes 32768 and no longer fits 16 bits.
TEST_F(ParameterStoreTest, NumbersAreReadAndRoundedAsTheDialogShowsThem) {
  EXPECT_EQ(ToInteger(2.5), 2);
  EXPECT_EQ(ToInteger(3.5), 4);
  EXPECT_EQ(ToInteger(-2.5), -2);
  EXPECT_THROW(ToInteger(32767.6), Error);
  EXPECT_THROW(ToInteger(NAN), Error);
  ParamDialogSnapshot d = ValidDialog();
  // Text fields take a comma as the decimal sign, so this is 100.5 and rounds to 100. The
  // reference cylinder stops at the comma and gives 1, and a text without a number, like "abc",
  // counts as 0.
  d.scopeBuffer = "100,5";
  d.triggerOffset = "12,25";
  d.referenceCylinder = "1,9";  // the combo box's text is read with the point only
  d.designation = "";
  d.burnPointPercent = "abc";
  const ParameterRecords r = Store(d, ParameterRecords{}).records;
  EXPECT_EQ(r.messParameter.ScopeBuffer, 100);
  EXPECT_EQ(r.messParameter.TriggerOffset.ToDouble(), 12.25);
  EXPECT_EQ(r.motorData.ReferenceCylinder.ToDouble(), 1);
  EXPECT_EQ(r.motorData.Designation, "");
  EXPECT_EQ(r.messParameter.BurnPointPercent.ToDouble(), 0);
}

}  // namespace
}  // namespace ignova
