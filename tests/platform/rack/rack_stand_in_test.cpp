/*
 * Drives the simulated rack through its control screen and checks scans, channel settings, the
 * setup file, progress, the call log and injected failures. The fixture's tests work on the one
 * rack that RackStandIn() returns, so it is reset before and after each of them. The usual path is
 * to name a port, fill the rack, and then read, write, save or load its channels. The last test
 * needs no rack: it sends modules and channels through the setup text and back.
 */
#include "platform/rack/rack_stand_in.h"

#include "shell/errors.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ignova::rack {
namespace {

class RackStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RackStandIn().Reset();
    // Called while FillRack is still working, so it samples the progress from inside the scan. It
    // captures the fixture and must not be called once that is gone.
    RackStandIn().scanStep = [this] { progressDuringScan.push_back(control.Progress()); };
  }
  void TearDown() override { RackStandIn().Reset(); }

  std::string File() const { return (folder / "$IGNCurrent.TCs").string(); }

  test::TempProgramFolder folder;
  StandInSetupScreen control{RackStandIn()};
  std::vector<float> progressDuringScan;
};

TEST_F(RackStandInTest, AScanFindsThePortsModulesWithBelievableScaling) {
  control.SetPortSettings("COM1:9600,8,0,1");
  control.FillRack();
  // Five samples in steps of a fifth, from 0/5 to 4/5: the hook does not see 1.0 during the scan.
  EXPECT_EQ(progressDuringScan, (std::vector<float>{0.0F, 0.2F, 0.4F, 0.6F, 0.8F}));
  EXPECT_FALSE(RackStandIn().scanning);
  ASSERT_EQ(control.channels.size(), 8U);
  EXPECT_EQ(control.channels[0].slot, 1);
  EXPECT_EQ(control.channels[7].slot, 2);
  const ChannelSettings first = control.ReadChannel(0);
  EXPECT_DOUBLE_EQ(first.moduleGain, 10);
  EXPECT_DOUBLE_EQ(first.scaleFactor, 2);  // 20 bar/V at the card over the gain
  EXPECT_DOUBLE_EQ(control.ReadChannel(4).scaleFactor, 4);
  EXPECT_EQ(control.ReadChannel(99), ChannelSettings{});  // no module there: unscaled
  EXPECT_EQ(control.Description(), "Tolv rack 2 modules, 8 channels, port COM1");

  // A second scan replaces the result of the first, so the eight channels must be gone and not
  // merely left without a port.
  control.SetPortSettings("NONE:9600,8,0,1");
  control.FillRack();
  EXPECT_TRUE(control.channels.empty());
  EXPECT_EQ(control.Description(), "Tolv rack 0 modules, 0 channels, port NONE");
}

TEST_F(RackStandInTest, TheRackLivesInItsSetUpFileWhichIsNeverEmpty) {
  // Naming a file that does not exist yet is enough to create it with content; SaveSetup has not
  // been called at this point.
  control.SetSetupFile(File());
  ASSERT_TRUE(std::filesystem::exists(File()));
  EXPECT_NE(std::filesystem::file_size(File()), 0U);

  control.SetPortSettings("COM2:9600,8,0,1");
  control.FillRack();
  control.WriteChannel(3, {"Inlet", "mbar", 7, 1.5, -2, 5, 3, 0.25});
  control.SaveSetup();
  // Clearing empties the rack in memory only, so the eight channels found after LoadSetup must
  // come from the file.
  control.ClearRack();
  EXPECT_TRUE(control.channels.empty());
  control.LoadSetup();
  ASSERT_EQ(control.channels.size(), 8U);
  EXPECT_EQ(control.ReadChannel(3), (ChannelSettings{"Inlet", "mbar", 7, 1.5, -2, 5, 3, 0.25}));

  // An empty rack still writes its header; a damaged file leaves the rack as it was.
  control.ClearRack();
  control.SaveSetup();
  EXPECT_NE(std::filesystem::file_size(File()), 0U);
  test::TempProgramFolder other;
  other.WriteFile("bad.TCs", "[Nothing]\r\n");
  // Filled again first, because a failed load that wiped the rack would go unnoticed on an empty
  // one.
  control.FillRack();
  control.SetSetupFile((other / "bad.TCs").string());
  EXPECT_THROW(control.LoadSetup(), Error);
  EXPECT_EQ(control.channels.size(), 8U);
  // The folder "gone" does not exist, so both reading and writing have to fail.
  control.SetSetupFile((other / "gone" / "x.TCs").string());
  EXPECT_THROW(control.LoadSetup(), Error);
  EXPECT_THROW(control.SaveSetup(), Error);
}

TEST_F(RackStandInTest, ApplyReportsItsProgressUpToOne) {
  control.ApplySetup();
  std::vector<float> read;
  // Progress moves on by a quarter with each read, not with time, and the sixth read shows that it
  // stays at 1.
  for (int i = 0; i < 6; ++i) read.push_back(control.Progress());
  EXPECT_EQ(read, (std::vector<float>{0.0F, 0.25F, 0.5F, 0.75F, 1.0F, 1.0F}));
}

TEST_F(RackStandInTest, EveryIdentifierIsLoggedAndCanBeMadeToFail) {
  control.SetSwitch(16, true);
  control.SetSamplingParameter(5120);
  control.SetCardCode(6);
  control.SetChannelCount(16);
  control.StopActivity();
  control.SetBusy(true);
  // Identifiers are listed in call order, so entry 1 is the sampling parameter with identifier 20
  // and its number 5120.
  EXPECT_EQ(RackStandIn().Ids(), (std::vector<int32_t>{16, 20, 22, 26, 24, 40}));
  EXPECT_EQ(RackStandIn().calls[1].number, 5120);
  // Two failures are ordered for identifier 23, which ApplySetup uses: the first two calls throw
  // and the third goes through.
  RackStandIn().FailNext(23, 2);
  EXPECT_THROW(control.ApplySetup(), Error);
  EXPECT_THROW(control.ApplySetup(), Error);
  EXPECT_NO_THROW(control.ApplySetup());

  std::vector<int32_t> shown;
  // The hook refers to a local of this test, so nothing may call it after the body ends.
  RackStandIn().showChannelWindow = [&shown](int32_t channel, const ChannelSettings&) { shown.push_back(channel); };
  control.WriteChannel(2, {});
  EXPECT_EQ(shown, (std::vector<int32_t>{2}));
}

TEST(RackSetupText, ReadsBackWhatItWrites) {
  const std::vector<RackModule> modules = {{"AMP4", 4, 10, 1}, {"SLM8", 8, 1, 3}};
  const std::vector<RackChannel> channels = {{1, {"a", "bar", 1, 2, 3, 4, 5, 6}}, {2, {"b", "°C", 0, 1, 0, 1, 3, 0}}};
  std::vector<RackModule> m;
  std::vector<RackChannel> c;
  ASSERT_TRUE(ParseRackSetup(RackSetupText(modules, channels), m, c));
  ASSERT_EQ(m.size(), 2U);
  EXPECT_EQ(m[1].type, "SLM8");
  EXPECT_EQ(m[1].channels, 8);
  ASSERT_EQ(c.size(), 2U);
  EXPECT_EQ(c[0].settings, channels[0].settings);
  EXPECT_EQ(c[1].slot, 2);
  // Refused are a text without the header, a negative module count, and a header that announces
  // entries which do not follow.
  EXPECT_FALSE(ParseRackSetup("", m, c));
  EXPECT_FALSE(ParseRackSetup("[TolvRack]\r\nModules=-1\r\nChannels=0\r\n", m, c));
  EXPECT_FALSE(ParseRackSetup("[TolvRack]\r\nModules=1\r\nChannels=99999\r\n", m, c));
}

}  // namespace
}  // namespace ignova::rack
