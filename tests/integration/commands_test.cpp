// The main window's buttons and menu entries as a user at the test bed presses them, on the program as
// main() wires it: every command reaches the operation behind it.
#include "integration/program_fixture.h"

#include "display/display_window.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquilon_window.h"
#include "display/graph_model.h"
#include "shell/ui/install_main_window.h"

#include <QMdiArea>

#include <algorithm>
#include <filesystem>

namespace ignova::test {
namespace {

// Runs toolbar and menu commands by name on a started program and checks the state they leave in
// the cycles, layouts, windows and controls. Answers to file dialogs and message boxes are queued
// in user() before the command that asks for them. Tests that need data first call
// MeasureSomeCycles, which leaves the run stopped with its cycles stored. AddDiagram gives a
// layout index, which also serves to look up the window or the plotted curve.
class ProgramCommands : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  }

  // Counts the layout records that have a window, not the records themselves, because Window gives
  // null for a record without one.
  static int32_t OpenWindowCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Layouts().size()); ++i) n += Window(i) != nullptr ? 1 : 0;
    return n;
  }

  // Promises only that at least one cycle is stored, although it ticks six times; a test that
  // needs more has to assert it, as the stepping test does.
  void MeasureSomeCycles() {
    ASSERT_TRUE(StartRun());
    for (int i = 0; i < 6; ++i) TickOneCycle();
    StopRun();
    ASSERT_GT(CyclesRecorded(), 0);
  }
};

TEST_F(ProgramCommands, SaveDataStoresTheMeasuredCycles) {
  MeasureSomeCycles();
  // The flag has to be set before the save, or the check that saving cleared it would prove
  // nothing.
  ASSERT_TRUE(Program().DataUnsaved);
  ASSERT_TRUE(Controls().ButtonEnabled("SaveData"));
  const std::filesystem::path file = Settings().DataPath / "run7.cad";
  user().fileAnswers.push_back(file);
  ASSERT_TRUE(RunToolbarCommand("SaveData"));
  ASSERT_EQ(user().fileRequests.size(), 1U) << "the save dialog";
  EXPECT_TRUE(user().fileRequests[0].save);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(Program().DataUnsaved);
}

TEST_F(ProgramCommands, ReturnLeavesAViewedDataFileForTheMeasurementSetUp) {
  MeasureSomeCycles();
  const std::filesystem::path file = Settings().DataPath / "viewed.cad";
  user().fileAnswers.push_back(file);
  ASSERT_TRUE(RunToolbarCommand("SaveData"));
  // Noted before the file is loaded, so the check after Return compares with the measurement
  // set-up.
  const int16_t bufferBefore = MessParameter().ScopeBuffer;

  // The path is passed in directly, so no file answer is queued for this load.
  MainCommands().loadData(false, file);
  ASSERT_TRUE(Controls().ButtonEnabled("Return")) << "a loaded data file is analysed";
  ASSERT_FALSE(Controls().ButtonEnabled("Start"));

  ASSERT_TRUE(RunToolbarCommand("Return"));
  EXPECT_FALSE(Controls().ButtonEnabled("Return"));
  EXPECT_TRUE(Controls().ButtonEnabled("Start")) << "measure mode again";
  // The viewed file held measured cycles, so a count of 0 shows that Return dropped them.
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(MessParameter().ScopeBuffer, bufferBefore);
  EXPECT_FALSE(Program().SuppressLayoutScaling);
}

TEST_F(ProgramCommands, GraphSettingsAreSavedAndLoadedBack) {
  AddDiagram(1, {{1, 0}});
  // The first number of a pair is the channel, the second the result kind: {1, 0} is plotted as
  // P_Cyl_1, while this pair shows the maximum of channel 1.
  AddDiagram(5, {{1, ResultCode("Max_")}});
  ASSERT_EQ(OpenWindowCount(), 2);
  // A copy, because clearing and loading change Layouts() itself.
  const std::vector<DisplayLayout> saved = Layouts();

  const std::filesystem::path file = Settings().SetupPath / "bed4.cag";
  user().fileAnswers.push_back(file);
  ASSERT_TRUE(RunToolbarCommand("SaveGraphs"));
  ASSERT_TRUE(std::filesystem::exists(file));

  // Clearing asks for confirmation. It must bring the window count to 0 first, so that the two
  // windows counted after loading can only come from the file.
  user().answers.push_back(MsgYes);
  ASSERT_TRUE(RunToolbarCommand("DisplayClearAll"));
  EXPECT_EQ(OpenWindowCount(), 0);

  user().fileAnswers.push_back(file);
  ASSERT_TRUE(RunToolbarCommand("LoadGraphs"));
  EXPECT_EQ(OpenWindowCount(), 2);
  ASSERT_EQ(Layouts().size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(Layouts()[i].Name, saved[i].Name);
    EXPECT_EQ(Layouts()[i].WindowType, saved[i].WindowType);
  }
}

TEST_F(ProgramCommands, PhaseShiftStepsThroughTheCycle) {
  // The expected shift of 360 below rests on this cycle end angle. The command toggles between two
  // values: the first press goes from 0 to 360, the second back to 0.
  ASSERT_EQ(EngineCycle().CycleEndAngle, 360);
  EXPECT_EQ(MessParameter().PhaseShift.NumberOr(0), 0);
  ASSERT_TRUE(RunToolbarCommand("Phasenverschiebung"));
  EXPECT_EQ(MessParameter().PhaseShift.NumberOr(0), 360);
  ASSERT_TRUE(RunToolbarCommand("Phasenverschiebung"));
  EXPECT_EQ(MessParameter().PhaseShift.NumberOr(0), 0);
}

TEST_F(ProgramCommands, ANewParameterSetClearsTheWindowsAndTheSettings) {
  AddDiagram(1, {{1, 0}});
  // Buffer 25 and 4 cylinders differ from the 60 and 1 expected afterwards, so the checks pass
  // only if the command really resets both.
  MessParameter().ScopeBuffer = 25;
  MotorData().CylinderCount = 4;
  user().answers.push_back(MsgYes);
  ASSERT_TRUE(RunToolbarCommand("ParameterNeu"));
  EXPECT_EQ(MotorData().CylinderCount, 1);
  EXPECT_EQ(MessParameter().ScopeBuffer, 60);
  EXPECT_EQ(OpenWindowCount(), 0);
}

// After a run the user steps through the stored cycles and switches to the block average: the diagram
// over crank angle shows the chosen record, the status bar names it.
TEST_F(ProgramCommands, SteppingAndTheAverageShowTheChosenRecord) {
  const int32_t angle = AddDiagram(1, {{1, 0}});
  MeasureSomeCycles();
  const int32_t recorded = CyclesRecorded();
  // Stepping needs record 1 besides record 0, and an average over a single cycle would make the
  // range check below trivial.
  ASSERT_GE(recorded, 3);

  ASSERT_TRUE(RunToolbarCommand("Erster"));
  EXPECT_EQ(CurrentCycle(), 0);
  EXPECT_EQ(Plot(angle, "P_Cyl_1").y, CurveRow(0, 0));
  ASSERT_TRUE(RunToolbarCommand("Vor"));
  EXPECT_EQ(CurrentCycle(), 1);
  EXPECT_EQ(Plot(angle, "P_Cyl_1").y, CurveRow(1, 0));
  // Plot gives the curve held for the diagram, DrawnValues what was drawn from it; both have to
  // follow the step.
  EXPECT_EQ(DrawnValues(angle, "P_Cyl_1", false), CurveRow(1, 0));
  EXPECT_NE(Controls().PanelText(2).find("CycleNr"), std::string::npos) << Controls().PanelText(2);

  // The Average button changes its own value before its command runs.
  Controls().SetButtonPressed("Average", true);
  ASSERT_TRUE(RunToolbarCommand("Average"));
  // The average is kept one place behind the cycles: they use records 0 to ScopeBuffer - 1, so
  // with a buffer of 60 it is record 60.
  const int32_t average = MessParameter().ScopeBuffer;
  const std::vector<double> mean = CurveRow(average, 0);
  EXPECT_EQ(Plot(angle, "P_Cyl_1").y, mean);
  EXPECT_EQ(Controls().PanelText(2), "Cycles average");
  // The block average lies between the lowest and the highest stored cycle at every sample.
  for (size_t j = 0; j < mean.size(); j += 37) {
    // Both limits start far outside the data, so the first cycle counted replaces them. If no
    // cycle counted, low would stay at 1e300 and the check would fail instead of passing
    // unnoticed.
    double low = 1e300, high = -1e300;
    for (int32_t i = 0; i < MessParameter().ScopeBuffer; ++i) {
      // A record without a sample step is left out, so that a place holding no cycle cannot widen
      // the range.
      if (Cycles()[static_cast<size_t>(i)].SampleStep < 1) continue;
      low = std::min(low, CurveRow(i, 0)[j]);
      high = std::max(high, CurveRow(i, 0)[j]);
    }
    // The margin of 1e-9 absorbs rounding: the mean of nearly equal values may land a last digit
    // outside their range.
    EXPECT_GE(mean[j], low - 1e-9) << j;
    EXPECT_LE(mean[j], high + 1e-9) << j;
  }
  // The button's state is set first here too, since the same command switches the average on and
  // off. The diagram then returns to the current cycle.
  Controls().SetButtonPressed("Average", false);
  ASSERT_TRUE(RunToolbarCommand("Average"));
  EXPECT_EQ(Plot(angle, "P_Cyl_1").y, CurveRow(CurrentCycle(), 0));
}

// The acquisition software's configuration screen (Programs menu): the display windows make way for it,
// it is centred in the main window, and its close box gives the windows back.
TEST_F(ProgramCommands, TheAcquisitionConfigurationScreenTakesTheMainWindowsPlace) {
  ASSERT_TRUE(frmAcquilon().AQLinkActive()) << "the link to the acquisition software runs";
  AddDiagram(1, {{1, 0}});
  AddDiagram(5, {{1, ResultCode("Max_")}});
  QWidget* area = MainMdiArea();
  ASSERT_NE(area, nullptr);

  ASSERT_TRUE(RunMenuCommand("TolvConfig"));
  ASSERT_TRUE(frmAcquilon().ConfigMode());
  // The windows are hidden, not closed: Window(0) and Window(1) still exist and are the ones shown
  // again after the close box.
  EXPECT_FALSE(Window(0)->Visible());
  EXPECT_FALSE(Window(1)->Visible());
  EXPECT_FALSE(Controls().ToolbarEnabled());
  auto* screen = dynamic_cast<QWidget*>(&frmAcquilon().Window());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isVisible());
  const PixelRect placed = frmAcquilon().Window().Geometry();
  // The tolerance of 1 covers an odd remainder: an area 1001 wide and a screen 600 wide leave 401,
  // and a left edge of 200 or 201 passes.
  EXPECT_NEAR(placed.left, (area->width() - placed.width) / 2, 1) << "centred across the main window";
  EXPECT_NEAR(placed.top, (area->height() - placed.height) / 2, 1) << "centred down the main window";

  EXPECT_TRUE(frmAcquilon().OnCloseBox());
  EXPECT_FALSE(frmAcquilon().ConfigMode());
  EXPECT_TRUE(Window(0)->Visible());
  EXPECT_TRUE(Window(1)->Visible());
  EXPECT_TRUE(Controls().ToolbarEnabled());
}

}  // namespace
}  // namespace ignova::test
