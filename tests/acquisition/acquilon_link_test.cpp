#include "acquisition/acquilon_link.h"

#include "acquisition/acquisition_entries.h"
#include "acquisition_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace ignova::test {
namespace {

// Link tests share this state: the hooks read debug and write the other fields at the moment the
// link calls them, so a test may change debug after start-up and the next event sees the new
// value.
class AcquilonLinkTest : public AcquisitionTest {
 protected:
  // The base set-up runs first, so the hooks assigned here are the ones in force when the test
  // body begins.
  void SetUp() override {
    AcquisitionTest::SetUp();
    AcqHooks().AQEnabled = [] { return true; };
    AcqHooks().DebugMode = [this] { return debug; };
    AcqHooks().ShowMenuEntry = [this](const std::string& name, bool visible) { menus[name] = visible; };
    AcqHooks().EnableMainToolbar = [this](bool on) { toolbarEnabled = on; };
    AcqHooks().EnableMainMenus = [this](bool on) { menusEnabled = on; };
    AcqHooks().HideAllLayouts = [this] { ++hidden; };
    AcqHooks().ShowAllLayouts = [this] { ++shown; };
    AcqHooks().AddSLMChannelsInConfigMode = [this] { ++slowChannelsAdded; };
    // Twips, not pixels: 30000 / 15 is a width of 2000 pixels, and the 600 of the toolbar is 40
    // pixels. The centring check in the configuration test repeats these three numbers, so they
    // must change together.
    AcqHooks().MainInnerWidthTwips = [] { return 30000; };
    AcqHooks().MainInnerHeightTwips = [] { return 20000; };
    AcqHooks().MainToolbarHeightTwips = [] { return 600; };
  }

  // Usable only between a successful start and the release, because Live() is null after a failed
  // start and after Unload.
  acquilon::StandInApplication& App() {
    auto* app = standIn().Live();
    EXPECT_NE(app, nullptr);
    return *app;
  }

  // The names of the calls from index from onwards, oldest first. Take from out of calls.size()
  // just before the step under test, and do not clear the call list in between.
  std::vector<std::string> CallsSince(size_t from) const {
    std::vector<std::string> names;
    const auto& calls = acquilon::AcquilonStandIn().calls;
    for (size_t i = from; i < calls.size(); ++i) names.push_back(calls[i].name);
    return names;
  }

  bool debug = false;
  std::map<std::string, bool> menus;
  bool toolbarEnabled = true;
  bool menusEnabled = true;
  int hidden = 0;
  int shown = 0;
  int slowChannelsAdded = 0;
  // Declared last, so it is destroyed first, while the fields that the hooks write to still exist.
  FrmAcquilon link;
};

// The order is part of the contract: the version is read and events are connected before Start,
// and the parent window is set only once the software runs. It becomes visible last, after Setup.
TEST_F(AcquilonLinkTest, StartUpEmbedsTheSoftwareInOrder) {
  EXPECT_EQ(link.frmAcquilon_Init(), LinkStartOutcome::Active);
  EXPECT_TRUE(link.AQLinkActive());
  EXPECT_EQ(standIn().CallNames(),
            (std::vector<std::string>{"Create", "get Version", "Advise", "put ProgramPath", "Start", "put ParentWindow",
                                      "put FullScreen", "put EmbeddedFlagA", "put EmbeddedFlagB", "put DisplayMode",
                                      "Setup", "put WindowVisible"}));
  // The indexes follow the list above: 3 is "put ProgramPath", which ends in a slash, and 5 is
  // "put ParentWindow", which carries the window handle.
  const auto& calls = standIn().calls;
  EXPECT_EQ(calls[3].text, folder.path().string() + "/");
  EXPECT_EQ(calls[5].number, static_cast<int64_t>(link.Window().Handle()));
  EXPECT_TRUE(App().fullScreen && App().embeddedFlagA && App().embeddedFlagB && App().windowVisible);
  EXPECT_EQ(menus["TolvConfig"], true);
  EXPECT_EQ(menus["ComPort"], true);
  EXPECT_EQ(menus["Acquilon"], false);
  EXPECT_FALSE(link.Window().Visible());
  EXPECT_EQ(link.AQGetVersionString(), "6.5.2");
  // The placement in force after start-up. Its state 1 differs from the 0 of a normal window, and
  // the resize tests below depend on that difference.
  const AQWindowPlacement p = LoadWindowPlacement();
  EXPECT_EQ(p.AQWindowTop, 3000);
  EXPECT_EQ(p.AQWindowWidth, 8000);
  EXPECT_EQ(p.AQWindowState, 1);
  EXPECT_TRUE(messages.empty());
}

// The entry is decided during frmAcquilon_Init, so debug has to be set before that call.
TEST_F(AcquilonLinkTest, DebugModeShowsTheHardwareScreenEntry) {
  debug = true;
  link.frmAcquilon_Init();
  EXPECT_EQ(menus["Acquilon"], true);
}

// A disabled link is told apart from a failed one by its outcome. Later requests such as the
// hardware screen are ignored without reaching the software.
TEST_F(AcquilonLinkTest, DisabledLinkHidesItsMenuEntryAndCreatesNothing) {
  AcqHooks().AQEnabled = [] { return false; };
  EXPECT_EQ(link.frmAcquilon_Init(), LinkStartOutcome::Disabled);
  EXPECT_FALSE(link.AQLinkActive());
  EXPECT_EQ(menus["Acquilon"], false);
  EXPECT_TRUE(standIn().calls.empty());
  EXPECT_EQ(link.AQGetVersionString(), "Acquilon not found");
  link.AQSETHardwareScreen();
  EXPECT_TRUE(standIn().calls.empty());
}

// A failed start must leave nothing behind, or the second try could not create the software
// afresh.
TEST_F(AcquilonLinkTest, FirstStartUpTryFailsTheSecondSucceeds) {
  standIn().FailNext("Start", 1, "Acquilon: the server did not start in time");
  int betweenTries = 0;
  EXPECT_EQ(link.frmAcquilon_Init(), LinkStartOutcome::Failed);
  EXPECT_FALSE(link.AQLinkActive());
  EXPECT_EQ(standIn().Live(), nullptr);  // released
  // The failure path detaches the software and disconnects its events.
  const auto names = standIn().CallNames();
  // Only the last three calls matter here: the software leaves the parent window before its events
  // are disconnected, and it is released after both.
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"put ParentWindow", "Unadvise", "Release"}));
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Acquilon could not be started: Acquilon: the server did not start in time");
  EXPECT_TRUE(messages[0].show);
  EXPECT_NE(Log().find("the server did not start in time"), std::string::npos);
  ++betweenTries;

  EXPECT_EQ(link.frmAcquilon_Init(), LinkStartOutcome::Active);
  EXPECT_TRUE(link.AQLinkActive());
  // One creation for each try, since the first object was released.
  EXPECT_EQ(standIn().CountCalls("Create"), 2);
  EXPECT_EQ(betweenTries, 1);
}

// StartAcquisitionLink makes a second try only after the outcome Failed, and runs the callback
// between the two tries. An empty callback is accepted.
TEST_F(AcquilonLinkTest, StartAcquisitionLinkTriesTwiceOnlyAfterAFailure) {
  standIn().FailNext("Create");
  int between = 0;
  EXPECT_EQ(StartAcquisitionLink([&] { ++between; }, link), LinkStartOutcome::Active);
  EXPECT_EQ(between, 1);
  EXPECT_TRUE(link.AQLinkActive());
  link.Unload();
  EXPECT_FALSE(link.AQLinkActive());

  standIn().FailNext("Create", 2);
  EXPECT_EQ(StartAcquisitionLink({}, link), LinkStartOutcome::Failed);
  // One report from the single failure above plus two from this pair.
  EXPECT_EQ(messages.size(), 3U);  // each failed try is reported

  standIn().version = "6.3";
  between = 0;
  // A version that is too old would be no different on a second try, so the callback does not run
  // and the user is told once.
  EXPECT_EQ(StartAcquisitionLink([&] { ++between; }, link), LinkStartOutcome::VersionTooOld);
  EXPECT_EQ(between, 0);
  EXPECT_EQ(user->messages.size(), 1U);
}

// The parts of the version compare as numbers: 6.10.2 passes because 10 is more than 4, although
// "1" sorts before "4" as text. A missing minor number, a leading letter or an empty text is
// refused, while text after the numbers does no harm.
TEST_F(AcquilonLinkTest, VersionGate) {
  struct Case {
    const char* version;
    bool accepted;
  } cases[] = {{"6.3.9", false}, {"6.4", true}, {"7.0", true}, {"6.10.2", true}, {"10.1", true},
               {"5.9", false},   {"", false},   {"V6.4", false}, {"6", false},     {"6.4.0 beta", true}};
  for (const Case& c : cases) {
    standIn().Reset();
    user->messages.clear();
    standIn().version = c.version;
    // A new object for each case, because a refusal is remembered in the object and would carry
    // over to the next version.
    FrmAcquilon l;
    const LinkStartOutcome outcome = l.frmAcquilon_Init();
    EXPECT_EQ(outcome == LinkStartOutcome::Active, c.accepted) << c.version;
    if (!c.accepted) {
      ASSERT_EQ(user->messages.size(), 1U) << c.version;
      EXPECT_EQ(user->messages[0].text, "To run Acquilon inside Ignova, it needs V6.4 or higher.");
      EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
      // The refused software is still started and stopped before its release, but its events are
      // never connected.
      EXPECT_EQ(standIn().CallNames(), (std::vector<std::string>{"Create", "get Version", "Start", "Stop", "Release"}));
      EXPECT_EQ(l.AQGetVersionString(), "Acquilon not found");
      EXPECT_EQ(l.frmAcquilon_Init(), LinkStartOutcome::VersionTooOld);  // a second try tells nobody again
      EXPECT_EQ(user->messages.size(), 1U);
      EXPECT_EQ(standIn().CountCalls("Create"), 1);
    }
    l.Unload();
  }
}

// Two independent decisions are made on the text. Access violations are reported only in debug
// mode, and a text that names a hardware change sets the flag even when it is not reported, as the
// fourth row shows. Upper and lower case do not matter.
TEST_F(AcquilonLinkTest, ExceptionsAreLoggedAndHardwareChangesMarked) {
  link.frmAcquilon_Init();
  struct Case {
    const char* text;
    bool debugMode;
    bool logged;
    bool marksChange;
  } cases[] = {
      {"Access violation in module", false, false, false},
      {"Access violation in module", true, true, false},
      {"changedaq done", false, true, true},
      {"ACCESS VIOLATION, ChangeComPort", false, false, true},
      {"Buffer overrun on channel 3", false, true, false},
  };
  for (const Case& c : cases) {
    messages.clear();
    // The flag stays set once raised, so it is cleared before each case.
    link.SetHardwareChanged(false);
    debug = c.debugMode;
    // True means that a connected listener took the event. After Unload the same call gives false.
    ASSERT_TRUE(standIn().RaiseException(c.text));
    EXPECT_EQ(messages.size(), c.logged ? 1U : 0U) << c.text;
    if (c.logged) {
      EXPECT_EQ(messages[0].text, std::string("Acquilon ERROR: ") + c.text);
      EXPECT_TRUE(messages[0].show);
    }
    EXPECT_EQ(link.HardwareChanged(), c.marksChange) << c.text;
  }
}

// Follows one round trip: entering hides five screens, the layouts and the main controls, and the
// close box has to undo each of these.
TEST_F(AcquilonLinkTest, ConfigurationModeAndBack) {
  link.frmAcquilon_Init();
  // A running measurement makes the entry begin with StopMeasurement.
  App().Measure(0);
  const size_t mark = standIn().calls.size();
  link.AQRunAsConfig();
  EXPECT_TRUE(link.ConfigMode());
  const auto entered = CallsSince(mark);
  const std::vector<std::string> expectedStart = {"StopMeasurement", "put EmbeddedFlagA", "put EmbeddedFlagB", "Stop",
                                                  "SetScreenVisible", "SetScreenVisible", "SetScreenVisible",
                                                  "SetScreenVisible", "SetScreenVisible", "Setup", "put WindowVisible"};
  // Only the first eleven calls are compared, so calls that come after the window is shown do not
  // matter here.
  ASSERT_GE(entered.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(entered.begin(), entered.begin() + expectedStart.size()), expectedStart);
  for (int screen : {2, 3, 4, 6, 7}) EXPECT_FALSE(App().screensVisible.at(screen)) << screen;
  EXPECT_FALSE(toolbarEnabled);
  EXPECT_FALSE(menusEnabled);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(link.Window().Visible());
  EXPECT_EQ(link.Window().Caption(), "Please use [X] to close TolvConfig --->");
  EXPECT_EQ(link.Window().State(), kWindowNormal);
  // The software is moved up by 60 and made 60 taller. Its top strip lies outside the window while
  // its lower edge still meets the bottom.
  EXPECT_EQ(App().top, -60);
  EXPECT_EQ(App().height, link.Window().InnerHeight() + 60);
  // Centred below the main toolbar: (20000 - 600 - inner) / 2 and (30000 - inner) / 2, in twips.
  const PixelRect r = link.Window().Geometry();
  // With an inner height of 400 pixels, for example, this is (20000 - 600 - 6000) / 2 = 6700
  // twips, or 447 pixels after rounding.
  EXPECT_EQ(r.top, static_cast<int>(std::lround((20000 - 600 - link.Window().InnerHeight() * 15) / 2.0 / 15)));
  EXPECT_EQ(r.left, static_cast<int>(std::lround((30000 - link.Window().InnerWidth() * 15) / 2.0 / 15)));

  link.AQRunAsConfig();  // already on: nothing
  EXPECT_EQ(hidden, 1);

  // The close box ends configuration mode instead of ending the link, so App() stays usable below.
  EXPECT_TRUE(link.OnCloseBox());
  EXPECT_FALSE(link.ConfigMode());
  EXPECT_EQ(slowChannelsAdded, 1);
  EXPECT_FALSE(App().windowVisible);
  EXPECT_FALSE(link.Window().Visible());
  EXPECT_TRUE(App().embeddedFlagA && App().embeddedFlagB);
  for (int screen : {2, 3, 4, 6, 7}) EXPECT_TRUE(App().screensVisible.at(screen)) << screen;
  EXPECT_TRUE(toolbarEnabled);
  EXPECT_TRUE(menusEnabled);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(link.Window().Caption(), "Acquilon");
  // Back in normal mode the software starts below the link window's own toolbar, no longer above
  // the upper edge.
  EXPECT_EQ(App().top, link.Window().ToolbarHeight());
  EXPECT_FALSE(user->busy_);
}

// In debug mode the window stays open after configuration, and Stop followed by Setup puts the
// software back into set-up.
TEST_F(AcquilonLinkTest, DebugModeKeepsTheWindowAndRestartsSetUp) {
  debug = true;
  link.frmAcquilon_Init();
  link.AQRunAsConfig();
  const size_t mark = standIn().calls.size();
  link.OnCloseBox();
  EXPECT_TRUE(link.Window().Visible());
  EXPECT_TRUE(App().windowVisible);
  const auto after = CallsSince(mark);
  EXPECT_EQ(std::vector<std::string>(after.end() - 2, after.end()), (std::vector<std::string>{"Stop", "Setup"}));
}

// The state is corrected inside SetState itself, so the very next read already gives normal.
TEST_F(AcquilonLinkTest, MinimisingInConfigurationModeRestoresAtOnce) {
  link.frmAcquilon_Init();
  link.AQRunAsConfig();
  link.Window().SetState(kWindowMinimized);
  EXPECT_EQ(link.Window().State(), kWindowNormal);
}

TEST_F(AcquilonLinkTest, ConfigurationModeThatCannotStartGivesTheMainWindowBack) {
  link.frmAcquilon_Init();
  // Set after start-up, which also calls Setup, so that the failure hits the entry into
  // configuration mode.
  standIn().FailNext("Setup");
  // Answers the error message that the failure raises. By then the main controls are already
  // disabled, so the error path has to enable them again.
  user->answers = {MsgAbort};
  link.AQRunAsConfig();
  EXPECT_FALSE(link.ConfigMode());
  EXPECT_TRUE(toolbarEnabled);
  EXPECT_TRUE(menusEnabled);
  EXPECT_FALSE(link.Window().Visible());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("frmAcquilon AQRunAsConfig"), std::string::npos);
}

TEST_F(AcquilonLinkTest, ResizeRecordsThePlacementUnlessItIsPending) {
  link.frmAcquilon_Init();
  AQWindowPlacement loaded = LoadWindowPlacement();  // as a parameter file leaves it
  // Matches the normal window. With another value the second resize would count as a change of
  // state and reapply the stored placement instead of recording the new one.
  loaded.AQWindowState = 0;
  StoreWindowPlacement(loaded);
  // Start-up leaves the placement pending: the first resize does not record it.
  link.Window().SetGeometry({10, 20, 400, 300});
  EXPECT_EQ(LoadWindowPlacement().AQWindowWidth, 8000);
  link.Window().SetGeometry({10, 20, 500, 320});
  const AQWindowPlacement p = LoadWindowPlacement();
  // Pixels times 15: 10 gives 150, 20 gives 300, 500 gives 7500 and 320 gives 4800.
  EXPECT_EQ(p.AQWindowLeft, 150);
  EXPECT_EQ(p.AQWindowTop, 300);
  EXPECT_EQ(p.AQWindowWidth, 7500);
  EXPECT_EQ(p.AQWindowHeight, 4800);
  EXPECT_EQ(p.AQFullScreen, -1);
  EXPECT_EQ(App().width, 500);
  // The software gets the height that the toolbar leaves.
  EXPECT_EQ(App().height, 320 - link.Window().ToolbarHeight());
}

TEST_F(AcquilonLinkTest, StoredStateZeroIsOnlyUpdatedByGetDisplay) {
  link.frmAcquilon_Init();
  AQWindowPlacement p = LoadWindowPlacement();
  // Zero keeps the change to maximised from reapplying the stored placement. The next test shows
  // the other case, where the stored state is 1.
  p.AQWindowState = 0;
  StoreWindowPlacement(p);
  link.Window().SetGeometry({0, 0, 300, 200});  // consumes the pending placement
  link.Window().SetState(kWindowMaximized);
  // No re-placement happened: the state came from AQGetDisplay, the geometry stays as recorded.
  EXPECT_EQ(LoadWindowPlacement().AQWindowState, 2);
  EXPECT_EQ(link.Window().State(), kWindowMaximized);
}

// The second resize finds a normal window where state 1 is stored. It stores 0 and applies the
// stored placement, so the size 500 by 320 is dropped: 3000 / 15 gives the top 200, and 8000 / 15
// gives the width 533.
TEST_F(AcquilonLinkTest, AChangedStateIsStoredAndThePlacementReapplied) {
  link.frmAcquilon_Init();  // stored state: minimised
  link.Window().SetGeometry({10, 20, 400, 300});  // consumes the pending placement
  link.Window().SetGeometry({10, 20, 500, 320});
  EXPECT_EQ(LoadWindowPlacement().AQWindowState, 0);
  const PixelRect r = link.Window().Geometry();
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.width, 533);
  EXPECT_EQ(LoadWindowPlacement().AQWindowWidth, 8000);
}

TEST_F(AcquilonLinkTest, SetDisplayAppliesTheStoredPlacement) {
  link.frmAcquilon_Init();
  // Left, top, width and height come first, in twips; divided by 15 they give 100, 200, 400 and
  // 300 pixels.
  StoreWindowPlacement({1500, 3000, 6000, 4500, 0, 0, 1});
  link.AQSetDisplay();
  const PixelRect r = link.Window().Geometry();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.width, 400);
  EXPECT_EQ(r.height, 300);
  EXPECT_EQ(LoadWindowPlacement().AQWindowLeft, 1500);  // applying does not record
}

// Buttons are chosen by name, and "aq_stop" shows that case is ignored. AQ_MODE goes on from mode
// 2 to mode 0, and AQ_FULLSCREEN turns off what start-up turned on.
TEST_F(AcquilonLinkTest, ToolbarButtons) {
  link.frmAcquilon_Init();
  link.OnToolbarButton("AQ_MODE");
  link.OnToolbarButton("AQ_MODE");
  EXPECT_EQ(App().displayMode, 2);
  link.OnToolbarButton("AQ_MODE");
  EXPECT_EQ(App().displayMode, 0);
  link.OnToolbarButton("AQ_FULLSCREEN");
  EXPECT_FALSE(App().fullScreen);
  link.OnToolbarButton("AQ_Measure");
  EXPECT_EQ(standIn().calls.back().name, "Measure");
  link.OnToolbarButton("AQ_START");
  // Starting a recording puts the name of its file in the window's caption.
  EXPECT_EQ(link.Window().Caption(), App().storeFileName);
  EXPECT_FALSE(App().storeFileName.empty());
  const size_t mark = standIn().calls.size();
  link.OnToolbarButton("AQ_SAVESETUP");
  // This button makes no call to the software.
  EXPECT_EQ(standIn().calls.size(), mark);
  link.OnToolbarButton("aq_stop");
  EXPECT_EQ(standIn().calls.back().name, "Stop");
}

// The hardware screen opens only after the measurement and the software have been stopped, in that
// order.
TEST_F(AcquilonLinkTest, HardwareScreenStopsAMeasurementFirst) {
  link.frmAcquilon_Init();
  App().Measure(0);
  const size_t mark = standIn().calls.size();
  link.AQSETHardwareScreen();
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"StopMeasurement", "Stop", "put HardwareMode", "ShowHardwareSetup"}));
}

TEST_F(AcquilonLinkTest, UnloadReleasesTheSoftware) {
  link.frmAcquilon_Init();
  const size_t mark = standIn().calls.size();
  standIn().FailNext("Stop");  // a failing step of the close does not stop the rest
  link.Unload();
  // The first of the two Stop calls is the one that fails; the window is still detached and the
  // events are still disconnected before the release.
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"put WindowVisible", "Stop", "Stop", "put ParentWindow",
                                                        "Unadvise", "Release"}));
  EXPECT_FALSE(link.AQLinkActive());
  EXPECT_EQ(standIn().Live(), nullptr);
  EXPECT_FALSE(standIn().RaiseException("late event"));
}

}  // namespace
}  // namespace ignova::test
