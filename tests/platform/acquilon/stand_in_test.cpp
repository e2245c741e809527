#include "platform/acquilon/acquilon_stand_in.h"

#include "shell/errors.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace ignova::acquilon {
namespace {

// Keeps the event texts in order of arrival, so a test can compare the whole sequence, including
// events that should not have come.
class RecordingSink : public TolvEvents {
 public:
  void OnException(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AcquilonStandIn().Reset();
    SetApplicationFactory({});
  }
  AcquilonStandInControl& control = AcquilonStandIn();
};

TEST_F(StandInTest, CreationCanBeMadeToFailOnce) {
  // The failure applies to one call only, so the second creation succeeds. The failed call is
  // still counted, which makes two.
  control.FailNext("Create", 1, "server not registered");
  try {
    CreateApplication();
    FAIL() << "the creation should have failed";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "server not registered");
  }
  auto app = CreateApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(control.CountCalls("Create"), 2);
  // The control only observes the living application; the caller owns it, and the pointer becomes
  // null when the object is destroyed.
  EXPECT_EQ(control.Live(), app.get());
  app.reset();
  EXPECT_EQ(control.Live(), nullptr);
}

TEST_F(StandInTest, LogsEveryCallWithItsArguments) {
  auto app = CreateApplication();
  app->SetProgramPath("/opt/ignova/");
  app->Start();
  app->SetParentWindow(42);
  app->Setup();
  const auto& calls = control.calls;
  ASSERT_EQ(calls.size(), 5U);
  // Property setters are logged with "put " before the name, methods under their plain name. The
  // argument is kept in text or number according to its type.
  EXPECT_EQ(control.CallNames(), (std::vector<std::string>{"Create", "put ProgramPath", "Start", "put ParentWindow", "Setup"}));
  EXPECT_EQ(calls[1].text, "/opt/ignova/");
  EXPECT_EQ(calls[3].number, 42);
}

TEST_F(StandInTest, RunStateFollowsMeasureAndStop) {
  auto app = CreateApplication();
  app->Start();
  app->Setup();
  // A run state of 1 means set up but not measuring, and values above 1 mean measuring.
  EXPECT_EQ(app->RunState(), 1);
  EXPECT_LE(app->SetupFlag(), -1);
  app->Measure(0);
  EXPECT_GT(app->RunState(), 1);
  app->StopMeasurement();
  EXPECT_EQ(app->RunState(), 1);
  app->StartStoring("");
  EXPECT_FALSE(app->StoreFileName().empty());
  app->Stop();
  EXPECT_EQ(app->RunState(), 1);
}

TEST_F(StandInTest, RaisesHardwareChangesThroughItsEvents) {
  auto app = CreateApplication();
  RecordingSink sink;
  app->Advise(&sink);
  app->SetDaqType(3);
  app->SetDaqType(3);  // unchanged: no event
  app->SetModuleComPort(2);
  EXPECT_TRUE(control.RaiseException("Access violation in module x"));
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"CHANGEDAQ 3", "CHANGECOMPORT 2", "Access violation in module x"}));
  // With no sink attached, raising an event reports false instead of failing.
  app->Advise(nullptr);
  EXPECT_FALSE(control.RaiseException("nobody listens"));
}

TEST_F(StandInTest, PassesModuleCommandsToTheClockModule) {
  auto app = CreateApplication();
  control.module.words = {1, 2, 3, 4};
  EXPECT_EQ(app->ModuleCommand("??SMSETB\r", 100), "!SM0001000200030004\r");
  EXPECT_EQ(control.calls.back().number, 100);
  // The log drops the carriage return, although the module needs it to answer. The number logged
  // with the call is the second argument.
  EXPECT_EQ(control.ModuleCommands(), std::vector<std::string>{"??SMSETB"});
  control.FailNext("ModuleCommand");
  EXPECT_THROW(app->ModuleCommand("??SMSTA\r", 100), Error);
}

TEST_F(StandInTest, SetupFileRoundTripsTheChannelSetUp) {
  test::TempProgramFolder folder;
  auto app = CreateApplication();
  auto& setup = app->Channels().SetupGroup().Item(2);
  setup.SetProperty("Name", std::string("Cylinder 3"));
  setup.SetProperty("Scale", 2.5);
  app->Channels().AllChannels().Item(9).SetUsed(false);
  const std::string file = (folder / "$IGNCurrent.AQs").string();
  app->SaveSetup(file);

  // The reset discards the channel set-up held in the control, so the values found afterwards must
  // come from the file.
  control.Reset();
  auto again = CreateApplication();
  again->LoadSetup(file);
  auto& loaded = again->Channels().SetupGroup().Item(2);
  // std::get throws if the stored type differs, so this also checks that a text comes back as a
  // text and a number as a double.
  EXPECT_EQ(std::get<std::string>(loaded.Property("Name")), "Cylinder 3");
  EXPECT_DOUBLE_EQ(std::get<double>(loaded.Property("Scale")), 2.5);
  EXPECT_FALSE(again->Channels().AllChannels().Item(9).Used());
  EXPECT_EQ(again->Channels().AllChannels().Item(9).ModuleTypeName(), "SLM");
}

TEST_F(StandInTest, DamagedSetupFileLeavesTheInstallationAsItWas) {
  test::TempProgramFolder folder;
  // The channel count is no number, so loading must raise before it changes the installed
  // channels.
  folder.WriteFile("bad.AQs", "[Acquilon Setup]\r\nChannels=many\r\n");
  auto app = CreateApplication();
  const size_t before = control.channels.size();
  EXPECT_THROW(app->LoadSetup((folder / "bad.AQs").string()), Error);
  EXPECT_THROW(app->LoadSetup((folder / "missing.AQs").string()), Error);
  EXPECT_EQ(control.channels.size(), before);
}

TEST_F(StandInTest, ChannelsByNameAndMathGroup) {
  auto app = CreateApplication();
  ChannelList& list = app->Channels();
  // An unknown name gives null, whereas a number outside the list raises an Error, as the last
  // check shows.
  EXPECT_EQ(list.Item("no such channel"), nullptr);
  ASSERT_NE(list.Item("SLM1"), nullptr);
  EXPECT_EQ(list.Item("SLM1")->ModuleTypeName(), "SLM");

  Channel& math = list.MathChannels().Add(5, true, 10000);
  math.SetName("Pmi_1");
  EXPECT_EQ(list.MathChannels().Count(), 1);
  // A math channel is found in the common list by the name it was given, and RemoveAll takes it
  // out of that search again.
  ASSERT_NE(list.Item("Pmi_1"), nullptr);
  list.Item("Pmi_1")->AddValue(12.5F, 0);
  EXPECT_EQ(list.Item("Pmi_1")->SampleCount(), 1);
  EXPECT_FLOAT_EQ(list.Item("Pmi_1")->Sample(0), 12.5F);
  list.MathChannels().RemoveAll();
  EXPECT_EQ(list.Item("Pmi_1"), nullptr);
  EXPECT_THROW(list.AllChannels().Item(99), Error);
}

}  // namespace
}  // namespace ignova::acquilon
