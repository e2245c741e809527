// Saving measured data after a run through the global header, on the program as main() wires it:
// automatic names without any window, the editor from the toolbar and the menus.
#include "integration/program_fixture.h"

#include "params/cycle_records.h"
#include "params/data_file_format.h"
#include "params/global_header.h"
#include "params/ui/header_editor_window.h"
#include "shell/close_app.h"
#include "shell/file_io.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace ignova::test {
namespace {

// Each test begins after a completed start-up with automatic scope saving on and "bed 4" as the
// first header entry. StopRun in MeasureSomeCycles triggers the save, so files and windows can be
// checked as soon as that helper returns.
class HeaderSave : public ProgramFixture {
 protected:
  // The ini entry is written before StartProgram so that start-up reads it. The header is filled
  // afterwards, since BasePath is taken from the DataPath that start-up has set.
  void SetUp() override {
    ProgramFixture::SetUp();
    SetProgramIni("Settings", "AutoSaveScope", "1");
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    GlobalHeader().MultiFile = true;
    GlobalHeader().BasePath = Variant(Settings().DataPath.string());
    HeaderEntries()[0].Entry = "bed 4";
  }

  // A failed ASSERT here leaves only this helper, not the calling test. The final count check
  // keeps a run without cycles from passing as a measurement.
  void MeasureSomeCycles() {
    ASSERT_TRUE(StartRun());
    for (int i = 0; i < 6; ++i) TickOneCycle();
    StopRun();
    ASSERT_GT(CyclesRecorded(), 0);
  }
};

TEST_F(HeaderSave, ScopeRunsWithAutomaticNamesAreSavedWithoutAnyWindow) {
  // Both rounds share one program session, so the second run must advance the name from 0001 to
  // 0002.
  for (const char* name : {"Data_0001.cad", "Data_0002.cad"}) {
    MeasureSomeCycles();
    const std::filesystem::path file = Settings().DataPath / name;
    ASSERT_TRUE(std::filesystem::exists(file)) << name;
    EXPECT_FALSE(Program().DataUnsaved) << name;
    EXPECT_EQ(OpenHeaderEditor(), nullptr) << name;
    EXPECT_TRUE(Controls().ToolbarEnabled()) << name;
    const DecodedSetFile stored = DecodeSetFile(*ReadWholeFile(file), StoredFileKind::Data);
    ASSERT_EQ(stored.Records.HeaderEntries.size(), 1U);
    EXPECT_EQ(stored.Records.HeaderEntries[0].Entry, "bed 4");
    EXPECT_EQ(stored.Records.GlobalHeader.RecordTime.Code(), vt::kDate);
  }
  // Covers both runs, and has to stand before the toolbar save, which raises the number of file
  // requests from 0 to 1.
  EXPECT_TRUE(user().fileRequests.empty());
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;

  // The toolbar's save of data that have a file now asks for the name.
  ASSERT_TRUE(RunToolbarCommand("SaveData"));
  EXPECT_EQ(user().fileRequests.size(), 1U);
}

TEST_F(HeaderSave, ShowHeaderAtSaveThenCancelLeavesTheDataUnsaved) {
  // Set before measuring, because the save already happens inside StopRun.
  GlobalHeader().ShowOnSave = true;
  MeasureSomeCycles();
  frmEditGlobalHeader* editor = OpenHeaderEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(Controls().ToolbarEnabled());
  editor->findChild<QPushButton*>("cmdCancel")->click();
  EXPECT_TRUE(Controls().ToolbarEnabled());
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_FALSE(std::filesystem::exists(Settings().DataPath / "Data_0001.cad"));

  // Closing asks to store the data.
  user().answers.push_back(MsgCancel);
  // The queued Cancel answers the question asked during this call, and closeApp then returns
  // false.
  EXPECT_FALSE(MainCommands().closeApp());
  ASSERT_FALSE(user().messages.empty());
  EXPECT_EQ(user().messages.back().text, "Data in cylce buffer are not yet stored. Want to store Data now ?");
}

TEST_F(HeaderSave, TheMenusAndTheToolbarOpenTheEditorInTheirModes) {
  struct Route {
    std::function<bool()> run;
    HeaderEditorMode mode;
  };
  const Route routes[] = {
      {[] { return RunMenuCommand("m_GlobalHeader"); }, HeaderEditorMode::Entry},
      {[] { return RunMenuCommand("m_EditGlobalHeader"); }, HeaderEditorMode::Definition},
      {[] { return RunToolbarCommand("GlobalHeader"); }, HeaderEditorMode::Entry},
  };
  for (const Route& route : routes) {
    // Stays empty if no editor comes up, so the comparison below fails.
    std::optional<HeaderEditorMode> seen;
    // Queued before the route runs: the callback has to fire in the event loop that runs inside
    // route.run(), as seen is compared right after it.
    QTimer::singleShot(0, [&] {
      if (frmEditGlobalHeader* w = OpenHeaderEditor()) {
        seen = w->Mode();
        w->findChild<QPushButton*>("cmdCancel")->click();
      }
    });
    ASSERT_TRUE(route.run());
    EXPECT_EQ(seen, route.mode);
    EXPECT_TRUE(Controls().ToolbarEnabled());
    // Carries out pending deleteLater calls, so no closed editor lingers into the next route.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ignova::test
