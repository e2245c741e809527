#include "acquisition/acquisition_channels.h"

#include "hardware_fixture.h"
#include "acquisition/acquisition_setup.h"
#include "params/parameter_records.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// Supplies the two halves that GetData brings together by name: the list the program wants to
// read, and the channels the software has.
class AcquisitionChannelsTest : public HardwareTest {
 protected:
  // Acquisition channel list entries 1..names.size() with their types.
  static void SetChannelList(const std::vector<std::string>& names, const std::vector<int16_t>& types) {
    // The arrays run from 0 to n and entry 0 stays unused, hence the i - 1 on the vectors. Give at
    // least as many types as names.
    const auto n = static_cast<int32_t>(names.size());
    AcquisitionChannelsRecord& ac = AcquisitionChannels();
    ac.ChannelName.ReDim(0, n);
    ac.ChannelType.ReDim(0, n);
    ac.ChannelInfo.ReDim(0, n);
    for (int32_t i = 1; i <= n; ++i) {
      ac.ChannelName[i] = names[static_cast<size_t>(i - 1)];
      ac.ChannelType[i] = types[static_cast<size_t>(i - 1)];
    }
    // The count is kept apart from the arrays, so it has to be set along with them.
    MotorGeometry().AQChannelCount = Variant(static_cast<int16_t>(n));
  }

  // Adds a used channel of module type "SLM". Its reduced values may be left out when the list
  // reads it with type 0.
  acquilon::StandInChannel& AddSlow(const std::string& name, std::vector<float> samples,
                                    std::vector<acquilon::ReducedValueRecord> reduced = {}) {
    standIn().channels.push_back({name, true, "SLM", "text of " + name, std::move(samples), std::move(reduced)});
    return standIn().channels.back();
  }
};

// Link() is not called, so the listed channel gives no value, no description and no message.
TEST_F(AcquisitionChannelsTest, GetDataWithTheLinkOffGivesZeros) {
  SetChannelList({"SLM1"}, {0});
  AddSlow("T1", {5.0F});
  const auto values = GetData();
  for (float v : values) EXPECT_EQ(v, 0.0F);
  EXPECT_EQ(AcquisitionChannels().ChannelInfo[1], "");
  EXPECT_TRUE(messages.empty());
}

// The list type selects the number: 0 takes the last sample, so {1, 2, 3} gives 3, while 1 to 4
// take the average, maximum, minimum and RMS of the last reduced record. An unlisted type such as
// 7, an empty channel and an unknown name all give 0.
TEST_F(AcquisitionChannelsTest, GetDataReadsEachChannelByItsType) {
  Link();
  AddSlow("Actual", {1.0F, 2.0F, 3.0F});
  AddSlow("Empty", {});
  standIn().channels.back().moduleType = "PCM8";  // an empty channel that does not drift
  // The zero record in front shows that the last one is read. The order inside a record is
  // minimum, maximum, average, RMS.
  const std::vector<acquilon::ReducedValueRecord> reduced = {{0, 0, 0, 0}, {-1.0F, 9.0F, 4.0F, 5.0F}};
  for (const char* name : {"Ave", "Max", "Min", "Rms", "Odd"}) AddSlow(name, {7.0F}, reduced);
  SetChannelList({"Actual", "Empty", "Ave", "Max", "Min", "Rms", "Odd", "Unknown"}, {0, 0, 1, 2, 3, 4, 7, 0});
  const auto values = GetData();
  const std::vector<float> expected = {3.0F, 0.0F, 4.0F, 9.0F, -1.0F, 5.0F, 0.0F, 0.0F};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(values[i], expected[i]) << "channel " << i + 1;
  EXPECT_EQ(AcquisitionChannels().ChannelInfo[1], "text of Actual");
  EXPECT_EQ(AcquisitionChannels().ChannelInfo[8], "");  // not a channel of the software
}

// An error while reading one channel stays with that entry, and the channels after it are still
// read.
TEST_F(AcquisitionChannelsTest, AFailingReadLeavesItsEntryAtZero) {
  Link();
  // A reduced-value channel without reduced values: the read of record 0 fails.
  standIn().channels.push_back({"Broken", true, "PCM8", "broken", {2.0F}, {}});
  AddSlow("Good", {6.0F});
  SetChannelList({"Broken", "Good"}, {1, 0});
  const auto values = GetData();
  EXPECT_EQ(values[0], 0.0F);
  EXPECT_EQ(values[1], 6.0F);
}

// The values stop at 25, yet the descriptions are filled for all 30 entries. The message is given
// once for each run, and AQMeasure is what allows it again.
TEST_F(AcquisitionChannelsTest, MoreThanTwentyFiveChannelsReturnTheFirstTwentyFiveAndTellOncePerRun) {
  Link();
  std::vector<std::string> names;
  for (int i = 1; i <= 30; ++i) {
    const std::string name = "S" + std::to_string(i);
    AddSlow(name, {static_cast<float>(i)});
    names.push_back(name);
  }
  SetChannelList(names, std::vector<int16_t>(30, 0));
  AQMeasure();
  const auto values = GetData();
  // Channel S1 holds 1, S2 holds 2 and so on, so the entry at index i must be i + 1.
  for (int i = 0; i < kRecordedAcquisitionChannels; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i + 1.0F);
  for (int i = 26; i <= 30; ++i) EXPECT_EQ(AcquisitionChannels().ChannelInfo[i], "text of S" + std::to_string(i));
  GetData();
  // Two reads in the same run, one message.
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Acquilon: only the first 25 of 30 acquisition channels are recorded.");
  EXPECT_TRUE(messages[0].show);

  AQMeasure();  // the next run tells again
  GetData();
  EXPECT_EQ(messages.size(), 2U);
  EXPECT_EQ(standIn().CountCalls("Measure"), 2);
}

TEST_F(AcquisitionChannelsTest, UnusedSlowChannelsReadZeroAndUsedOnesDrift) {
  Link();
  double now = 100;
  // A clock moved by hand makes the drift repeatable: the value changes only when now does.
  standIn().slowClock = [&now] { return now; };
  SetChannelList({"SLM1", "SLM3"}, {0, 1});  // SLM3 is not used in the stand-in's installation
  const float first = GetData()[0];
  // Equality is exact because the expected value is computed by SlowChannelValue for the same
  // clock value of 100.
  EXPECT_EQ(first, acquilon::SlowChannelValue(8, 100));
  EXPECT_EQ(GetData()[1], 0.0F);
  now = 110;
  const float later = GetData()[0];
  EXPECT_NE(later, first);
  EXPECT_NEAR(later, first, 5.0F);  // slowly
}

// With the link off the call returns false and leaves the caller's values as they were. With it
// on, the index counts from 0, so set-up 2 belongs to the third input.
TEST_F(AcquisitionChannelsTest, AQGetChannelScalesFromTheChannelSetUp) {
  ChannelSetupValues out;
  out.name = "untouched";
  EXPECT_FALSE(AQGetChannel(0, out));
  EXPECT_EQ(out.name, "untouched");

  Link();
  standIn().setups[2] = {"P_Cyl_3", "bar", 255, 2, 1, 10, 0.5, 4, 3, 7};
  ASSERT_TRUE(AQGetChannel(2, out));
  EXPECT_EQ(out.name, "P_Cyl_3");
  EXPECT_EQ(out.unit, "bar");
  EXPECT_EQ(out.colour, 255);
  EXPECT_DOUBLE_EQ(out.scaleFactor, 0.8);
  EXPECT_DOUBLE_EQ(out.scaleOffset, -18.0);
  EXPECT_DOUBLE_EQ(out.moduleGain, 10);
  EXPECT_EQ(out.moduleType, 7);
  EXPECT_DOUBLE_EQ(out.cardOffset, 0.5);

  standIn().setups[2].moduleGain = 0;
  // A module gain of 0 allows no scaling, so the call throws instead of returning a factor. An
  // index beyond the set-ups also throws.
  EXPECT_THROW(AQGetChannel(2, out), Error);
  EXPECT_THROW(AQGetChannel(99, out), Error);
}

// The name, unit and colour go in first, the software is then put into set-up mode, and only after
// that does the screen open. The values handed back are those of the channel set-up, including a
// scaling the caller did not supply.
TEST_F(AcquisitionChannelsTest, TheChannelSetUpScreenTakesNameUnitColourAndGivesTheScaling) {
  Link();
  // Drops the calls made by Link(), so the list below holds only those of the screen.
  standIn().ClearCalls();
  ChannelSetupValues out;
  ASSERT_TRUE(AQSetChannelSetupScreen(1, "Inlet", "mbar", 65280, out));
  EXPECT_EQ(standIn().CallNames(), (std::vector<std::string>{"put ChannelSetup.Name", "put ChannelSetup.Unit_",
                                                             "put ChannelSetup.MainDisplayColor", "Setup",
                                                             "OpenChannelSetup"}));
  EXPECT_EQ(out.name, "Inlet");
  EXPECT_EQ(out.unit, "mbar");
  EXPECT_EQ(out.colour, 65280);
  EXPECT_DOUBLE_EQ(out.scaleFactor, 1);
}

// Result channels are known by name: adding one twice keeps a single channel, and data for an
// unknown name is dropped without an error.
TEST_F(AcquisitionChannelsTest, ResultChannelsAreCreatedOnceAndFilled) {
  SendData("IMEP_1", 3.5F);  // link off: nothing
  AddChannel("IMEP_1");
  Link();
  AddChannel("IMEP_1");
  AddChannel("IMEP_1");
  ASSERT_EQ(standIn().mathChannels.size(), 1U);
  EXPECT_EQ(standIn().mathChannels[0].name, "IMEP_1");
  EXPECT_TRUE(standIn().mathChannels[0].used);
  SendData("IMEP_1", 3.5F);
  SendData("NoSuchResult", 1.0F);
  // One sample only, so the value sent before the link was on has not been kept for later.
  EXPECT_EQ(standIn().mathChannels[0].samples, (std::vector<float>{3.5F}));

  App().runState = 2;  // measuring: the channels are changed in set-up mode
  standIn().ClearCalls();
  DelAllChannels();
  EXPECT_EQ(standIn().CallNames(), (std::vector<std::string>{"StopMeasurement", "Stop", "MathChannels.RemoveAll"}));
  EXPECT_TRUE(standIn().mathChannels.empty());
  standIn().ClearCalls();
  // With no channels left the software is not even stopped.
  DelAllChannels();  // nothing to remove
  EXPECT_TRUE(standIn().calls.empty());
}

// The list is emptied first even when the link is off, so old entries cannot remain. Each item
// carries the channel name in both of its fields.
TEST_F(AcquisitionChannelsTest, TheAvailableChannelListIsEmptiedAndFilled) {
  std::vector<GridValueItem> items = {{"old", "old"}};
  AQGetAvailChannelList(items);
  EXPECT_TRUE(items.empty());
  Link();
  AQGetAvailChannelList(items);
  ASSERT_EQ(items.size(), standIn().channels.size());
  EXPECT_EQ(items[0], (GridValueItem{"AI1", "AI1"}));
  EXPECT_EQ(items.back(), (GridValueItem{"SLM4", "SLM4"}));
}

// The old list is replaced, not extended: three entries become the two used slow channels, and
// their types become 0 for the actual value.
TEST_F(AcquisitionChannelsTest, ConfigurationModeKeepsOnlyUsedSlowChannelsAsActual) {
  Link();
  SetChannelList({"old1", "old2", "old3"}, {2, 3, 4});
  EXPECT_TRUE(AQCheckSLMChannelsActive());
  AddSLMChannelsInConfigMode();
  EXPECT_EQ(MotorGeometry().AQChannelCount, Variant(int16_t{2}));
  const AcquisitionChannelsRecord& ac = AcquisitionChannels();
  EXPECT_EQ(ac.ChannelName.values(), (std::vector<std::string>{"", "SLM1", "SLM2"}));
  EXPECT_EQ(ac.ChannelType.values(), (std::vector<int16_t>{0, 0, 0}));
  EXPECT_EQ(ac.ChannelInfo[2], "slow input 2");
  for (const acquilon::StandInChannel& c : standIn().channels) {
    // The software's own marks change too. Channels other than these two, the fast inputs among
    // them, are no longer used.
    EXPECT_EQ(c.used, c.name == "SLM1" || c.name == "SLM2") << c.name;
  }
  // With no channel marked as used, the check finds no active slow channel.
  for (auto& c : standIn().channels) c.used = false;
  EXPECT_FALSE(AQCheckSLMChannelsActive());
}

// Two cylinders and one additional channel make three rows, 0 to 2. InputChannel says which input
// each row reads: row 0 reads input 1, row 1 input 0 and row 2 input 3.
TEST_F(AcquisitionChannelsTest, ChannelScalingComesFromTheSoftwareOrTheRack) {
  MotorDataRecord& md = MotorData();
  md.CylinderCount = 2;
  md.AdditionalChannels = 1;
  md.InputChannel = BoundedArray<Variant>::FromValues({Variant(int16_t{1}), Variant(int16_t{0}), Variant(int16_t{3}),
                                                        Variant("DummyTime")});
  // The 9 marks a value that has not been written, which is how row 3 shows below that it was
  // passed over.
  md.ScaleFactor = BoundedArray<float>(0, 3, 9.0F);
  md.ScaleOffset = BoundedArray<float>(0, 3, 9.0F);
  md.ModuleGain = BoundedArray<float>(0, 3, 9.0F);
  md.CardOffset = BoundedArray<float>(0, 3, 9.0F);
  md.ModuleType = BoundedArray<int16_t>(0, 3, int16_t{9});

  // Link off: the rack's channels after a scan (gain 10 on the first module, 5 on the second).
  Rack().SetPortSettings("COM1:9600,8,0,1");
  // The rack has to be scanned before its channels can give a scaling.
  Rack().FillRack();
  ReadChannelScaling();
  EXPECT_FLOAT_EQ(md.ScaleFactor[0], 2.0F);
  EXPECT_FLOAT_EQ(md.ModuleGain[0], 10.0F);
  EXPECT_FLOAT_EQ(md.CardOffset[0], 0.002F);
  EXPECT_EQ(md.ModuleType[0], 1);
  EXPECT_FLOAT_EQ(md.ScaleFactor[1], 2.0F);
  EXPECT_FLOAT_EQ(md.ModuleGain[2], 10.0F);
  EXPECT_FLOAT_EQ(md.ScaleFactor[3], 9.0F);  // the time slot is no channel row
  EXPECT_EQ(RackLog().CountCalls(37), 3);

  // Link on: the software's channel set-ups.
  Link();
  standIn().setups[3] = {"x", "bar", 0, 2, 1, 10, 0.5, 4, 3, 7};
  ReadChannelScaling();
  // Row 2 reads input 3 and so takes its values from setups[3], not from setups[2]. Row 0 reads
  // input 1, whose set-up has a factor of 1.
  EXPECT_FLOAT_EQ(md.ScaleFactor[2], 0.8F);
  EXPECT_FLOAT_EQ(md.ScaleOffset[2], -18.0F);
  EXPECT_EQ(md.ModuleType[2], 7);
  EXPECT_FLOAT_EQ(md.ScaleFactor[0], 1.0F);
  // The count is still three, as many as there are channel rows, so with the link on the rack was
  // not asked again.
  EXPECT_EQ(RackLog().CountCalls(37), 3);
}

// An 8-cylinder engine with 4 additional channels on hardware with 16 fast inputs, the link on: the
// software offers a set-up for each of the inputs, also after loading a set-up saved by an installation
// that knew only 8, so the set loads, and its scaling and its "Setup n" screens reach every channel.
TEST_F(AcquisitionChannelsTest, AnEightPlusFourSetLoadsWithTheLinkOn) {
  // Has to be set before Link(), which passes the number on to the software's settings as
  // NoAD_MaxChannels.
  Hardware().HardwareChannels = 16;
  MotorDataRecord& md = MotorData();
  md.CylinderCount = 8;
  md.AdditionalChannels = 4;
  // Rows 0 to 11, eight cylinders and four additional channels, each reading the input of its own
  // number.
  md.InputChannel = BoundedArray<Variant>(0, 11);
  for (int16_t r = 0; r < 12; ++r) md.InputChannel[r] = Variant(r);
  md.ScaleFactor = BoundedArray<float>(0, 11, 9.0F);
  md.ScaleOffset = BoundedArray<float>(0, 11, 9.0F);
  md.ModuleGain = BoundedArray<float>(0, 11, 9.0F);
  md.CardOffset = BoundedArray<float>(0, 11, 9.0F);
  md.ModuleType = BoundedArray<int16_t>(0, 11, int16_t{9});

  Link();
  EXPECT_EQ(Setup6("Hardware", "NoAD_MaxChannels"), "16");
  ASSERT_EQ(standIn().setups.size(), 16U);
  std::vector<std::string> names;
  for (const acquilon::StandInChannel& c : standIn().channels) names.push_back(c.name);
  EXPECT_EQ(names[15], "AI16");
  EXPECT_EQ(names[16], "SLM1") << "the slow inputs follow the fast ones";

  // The set's stored set-up comes from an installation with 8 inputs.
  standIn().setups.resize(8);
  // Taken while only 8 set-ups exist, so the stored set-up is shorter than the hardware.
  ReadAcquisitionSetup();
  // Changes the live types to 100 to 107 after the read. If storing did not bring back the saved
  // set-up, these numbers would turn up in ModuleType.
  for (size_t i = 0; i < 8; ++i) standIn().setups[i].moduleType = static_cast<int32_t>(100 + i);
  bool useSoftware = true;
  ASSERT_NO_THROW(StoreAcquisitionSetup(false, useSoftware));
  EXPECT_TRUE(useSoftware);
  // Loading the shorter set-up must not leave 8 entries, because rows 8 to 11 would then have no
  // set-up to read.
  ASSERT_EQ(standIn().setups.size(), 16U);
  for (int32_t r = 0; r < 12; ++r) EXPECT_EQ(md.ModuleType[r], 1) << "row " << r << " read from its set-up";

  // A type found only in the twelfth set-up shows that the last row reads its own entry.
  standIn().setups[11].moduleType = 11;
  ASSERT_NO_THROW(ReadChannelScaling());
  EXPECT_EQ(md.ModuleType[11], 11);
  ChannelSetupValues shown;
  ASSERT_NO_THROW(AQSetChannelSetupScreen(11, "Inj 4", "V", 0, shown));
  EXPECT_EQ(standIn().setups[11].name, "Inj 4");
  EXPECT_EQ(standIn().CountCalls("OpenChannelSetup"), 1);
}

}  // namespace
}  // namespace ignova::test
