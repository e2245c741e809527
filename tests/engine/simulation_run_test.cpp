// Recording simulation data from the demo source, and runs that replay it in place of the hardware.
#include "engine/simulation_recorder.h"

#include "engine/run_test_support.h"
#include "engine/messen.h"
#include "engine/speed_curve.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "params/structures.h"
#include "shell/file_io.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/texts.h"
#include "shell/timer_host.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace ignova::test {
namespace {

// Adds a recording step in front of the run. The usual order is Recorded, which also configures
// the engine, then UseRecording, then StartRun.
class SimulationRun : public RunFixture {
 protected:
  // The argument becomes the scope buffer, and the recording gets as many cycles: 6 in, 6 in the
  // file.
  std::filesystem::path Recorded(int16_t cycles) {
    Configure(cycles);
    // SaveBinData runs to its end without the test ticking, so the clock has to move by itself.
    // Three readings make one cycle.
    clock().SetAdvancePerReading(CycleMs() / 3);
    const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "run.cas";
    ui().fileAnswers = {path};
    SaveBinData();
    // Stops the automatic advance, so that afterwards time moves only when the test moves it.
    clock().SetAdvancePerReading(0);
    return path;
  }
  void UseRecording(const std::filesystem::path& path) {
    MessParameter().SimulationOn = Variant(int16_t{1});
    MessParameter().SimulationFile = Variant(path.string());
  }
  // Compares whole entries, so the arguments in parentheses have to be given too.
  bool Logged(const std::string& call) const {
    const auto& log = demo_->CallLog();
    return std::find(log.begin(), log.end(), call) != log.end();
  }
};

TEST_F(SimulationRun, ARecordingOfTheDemoSourceHoldsItsConsecutiveCycles) {
  const std::filesystem::path path = Recorded(6);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_EQ(ui().fileRequests.size(), 1U);
  EXPECT_EQ(ui().fileRequests[0].filter, "Ignova simulation file|*.cas");
  EXPECT_TRUE(ui().messages.empty());

  const std::optional<std::string> bytes = ReadWholeFile(path);
  ASSERT_TRUE(bytes.has_value());
  const SimulationRecording r = DecodeSimulationFile(*bytes, path.string());
  EXPECT_EQ(r.motorData, MotorData());
  ASSERT_EQ(r.cycles.size(), 6U);
  for (size_t i = 0; i < r.cycles.size(); ++i) {
    EXPECT_EQ(r.cycles[i].cycleStatus, 1);
    EXPECT_EQ(r.cycles[i].engineSpeed, 2000.0F);
    EXPECT_EQ(r.cycles[i].rawData.Count(0), 5);
    EXPECT_EQ(r.cycles[i].rawData.Count(1), 1440);
    // rawInfo is the block that came before the cycle. If it equals the previous cycle's rawData,
    // no cycle was skipped between the two. The first cycle has no stored predecessor to compare
    // with.
    if (i > 0) {
      EXPECT_EQ(r.cycles[i].rawInfo, r.cycles[i - 1].rawData) << "one cycle after the other";
    }
  }
  // Configure has emptied the list, so the first text is the recording's own.
  EXPECT_EQ(progress_->texts.front(), "Recording data");
  EXPECT_FALSE(progress_->visible);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(Messen().Run().RunState, run_state::kOther);
  EXPECT_TRUE(Logged("Close()")) << "the run ends with StopScope 3";
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  3"));
}

// The recording start leaves the driver's acquisition mode as the last run set it; after a stream run
// or a TDC detection the recording must still hold ordinary fired cycles.
TEST_F(SimulationRun, ARecordingAfterAStreamRunOrATdcDetectionHoldsFiredCycles) {
  // Mode 2 goes through a real stream run. For mode 1 only the source's acquisition mode is set,
  // without a run.
  for (const int16_t mode : {int16_t{2}, int16_t{1}}) {
    SCOPED_TRACE(mode);
    Configure(6);
    if (mode == 2) {
      ASSERT_TRUE(StartRun(Variant(mode)));
      // Ten cycles pass before a single tick, more than the buffer of six; the run has ended after
      // the next tick.
      TickAfterCycles(10.0);
      Tick();
      ASSERT_FALSE(Messen().ScopeOn());
      // The stream's cycles are not stored: the recording, which empties the buffer, asks first.
      ui().answers = {MsgNo};
    } else {
      demo().SetAcquisitionMode(norn_mode::kTdc);
    }
    clock().SetAdvancePerReading(CycleMs() / 3);
    const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "after.cas";
    ui().fileAnswers = {path};
    SaveBinData();
    clock().SetAdvancePerReading(0);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Only the stream round leaves unsaved cycles behind, so only that round is asked a question.
    ASSERT_EQ(ui().messages.size(), mode == 2 ? 1U : 0U);
    if (mode == 2) EXPECT_EQ(ui().messages[0].text, GetText(7006));
    ui().messages.clear();
    const std::optional<std::string> bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes.has_value());
    const SimulationRecording r = DecodeSimulationFile(*bytes, path.string());
    ASSERT_EQ(r.cycles.size(), 6U);
    // The model is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_NE(demo().Model(), nullptr);
    EXPECT_FALSE(demo().Model()->Configuration().allMotored);
    // Otherwise the second round's existence check could be met by the first round's file.
    std::filesystem::remove(path);
  }
}

TEST_F(SimulationRun, AScopeRunReplaysTheRecordingInALoop) {
  const std::filesystem::path path = Recorded(4);
  UseRecording(path);
  // Entries made while recording would otherwise count in the check for InitHardware(0).
  demo().ClearCallLog();
  ASSERT_TRUE(StartRun());
  EXPECT_FALSE(Logged("InitHardware(0)")) << "no hardware in simulation";
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kReplay);
  ASSERT_EQ(CycleInfo().size(), 4U);
  // Three ticks give three cycles in records 0 to 2. Unlike a live run, no first cycle is lost.
  // Record 3 is still free and serves below as scratch space.
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(CyclesRecorded(), 3) << "every replay tick takes a cycle";
  EXPECT_EQ(CurrentCycle(), 3);

  // The stored cycle is what the kernel makes of the recorded blocks, with the recorded speed as its
  // speed curve.
  const SimulationCycle& row = CycleInfo()[1];
  // Record 3 has not been filled by the run, so it takes over the resolution before the kernel is
  // called on it.
  Cycles()[3].Resolution = Cycles()[1].Resolution;
  ASSERT_TRUE(Messen()
                  .Phasenversatz(BlockOfRawTable(row.rawData), BlockOfRawTable(row.rawInfo), row.cycleStatus,
                                 row.engineSpeed, 3)
                  .good);
  // The comparison covers the whole table, so the speed row behind the channel rows has to be
  // filled as well.
  StoreSpeedCurve(Cycles()[3], MotorData().CylinderCount + MotorData().AdditionalChannels, row.engineSpeed);
  EXPECT_EQ(Cycles()[1].Curves, Cycles()[3].Curves);

  // 3 + 6 = 9 cycles from a recording of 4, so playback has started over twice.
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_EQ(CyclesRecorded(), 9) << "the four recorded cycles play again and again";
  Messen().StopScope(0);
  EXPECT_FALSE(Messen().ScopeOn());
}

TEST_F(SimulationRun, AReplayedStreamKeepsItsCycles) {
  const std::filesystem::path path = Recorded(6);
  UseRecording(path);
  ASSERT_TRUE(StartRun(Variant(int16_t{2})));
  // Six ticks over six recorded cycles leave five stored, in records 0 to 4 and numbered alike.
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(CurrentCycle(), 4);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Cycles()[static_cast<size_t>(i)].SampleStep, 1);
    EXPECT_EQ(Cycles()[static_cast<size_t>(i)].CycleNumber, i);
  }
  // Has compares the complete line, so this text must match the engine's wording to the character,
  // double space included, for the check to mean anything.
  EXPECT_FALSE(messages_.Has(
      "Stream Mode canceled since none of the recorded cycles match the Sensor-Settings -->(CDM/Cycle  1440) ?"));
  EXPECT_EQ(neighbours_.Count("enableMain"), 1);
}

// A recording whose cycles do not fit the set's clock would replay as cycles the kernel cannot take:
// the run is refused with one message naming the file, for a clock of the set that is finer or coarser
// than the recording's, and for blocks damaged in size.
TEST_F(SimulationRun, ARecordingThatDoesNotFitTheSetIsRefused) {
  const std::filesystem::path path = Recorded(4);
  struct Case {
    const char* name;
    // Applied after UseRecording and before InitStructures, so that the structures are built with
    // the changed clock.
    std::function<void()> misfit;
  };
  const Case cases[] = {
      {"finer clock", [] { MessParameter().CdmPerCycle = 2880; }},
      {"coarser clock", [] { MessParameter().CdmPerCycle = 720; }},
      {"block before of another size",
       [&] {
         std::string bytes = ReadWholeFile(path).value_or("");
         SimulationRecording recording = DecodeSimulationFile(bytes, path.string());
         // Only the preceding block of the second cycle changes; its own data and the other cycles
         // stay as recorded.
         recording.cycles[1].rawInfo.ReDim2(0, 0);
         // The file is put together again in its own order: the head first, then one block per
         // cycle.
         std::string encoded = EncodeSimulationHead(recording.motorData, recording.messParameter);
         for (const SimulationCycle& c : recording.cycles) {
           SimulationBlock block;
           block.rawData = RawTableValue(c.rawData);
           block.rawInfo = RawTableValue(c.rawInfo);
           block.engineSpeed = c.engineSpeed;
           block.cycleStatus = c.cycleStatus;
           encoded += EncodeSimulationBlock(block);
         }
         // This overwrites the recording that all cases share, so the case has to stay last.
         WriteFileAtomically(path, encoded);
       }},
  };
  const int16_t cdm = MessParameter().CdmPerCycle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the clock of the case before. The last case therefore runs with the recording's own
    // clock, and only the changed block can cause its refusal.
    MessParameter().CdmPerCycle = cdm;
    UseRecording(path);
    c.misfit();
    InitStructures(false);
    ui().messages.clear();
    EXPECT_FALSE(StartRun());
    EXPECT_FALSE(Messen().ScopeOn());
    EXPECT_EQ(CyclesRecorded(), 0);
    ASSERT_EQ(ui().messages.size(), 1U);
    EXPECT_NE(ui().messages[0].text.find(path.string()), std::string::npos) << ui().messages[0].text;
    // A refused start must leave the user able to start again.
    EXPECT_TRUE(StartEnabled());
  }
}

TEST_F(SimulationRun, NoCycleWithinTheWaitLeavesNoFileAndTheEarlierOneAsItWas) {
  Configure(6, 0.0);  // the engine stands still
  const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "run.cas";
  WriteFileAtomically(path, "earlier recording");
  ui().fileAnswers = {path};
  // A short wait, because no cycle can complete at speed 0 and the call has to run into its
  // timeout.
  SaveBinData(150);
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].text, "Timeout to read one cycle on recording simulation data. Engine stopped ?");
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "earlier recording");
  EXPECT_FALSE(progress_->visible);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_TRUE(Logged("Close()"));
}

// A disk that fills during the recording (a file-size limit in a child process): the recording ends
// with a message naming the reason, the earlier file keeps its bytes and the run is stopped.
TEST_F(SimulationRun, AFullDiskEndsTheRecordingAndKeepsTheEarlierFile) {
  const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "run.cas";
  // Written by the parent process, before the limit applies.
  WriteFileAtomically(path, "earlier recording");
  // The body runs in a child process, so the size limit does not touch the tests that follow. The
  // child's messages and engine state do not come back to the parent, so they are checked inside,
  // while the file on disk is checked afterwards outside.
  EXPECT_TRUE(PassesInChildProcess(
      [&] {
        Configure(6);
        clock().SetAdvancePerReading(CycleMs() / 3);
        ui().fileAnswers = {path};
        SaveBinData();
        ASSERT_EQ(ui().messages.size(), 1U);
        // Searching backwards from position 0 makes this a starts-with test; the system's reason
        // follows the colon.
        EXPECT_EQ(ui().messages[0].text.rfind("Can't create file " + path.string() + ": ", 0), 0U);
        EXPECT_NE(ui().messages[0].text.find("File too large"), std::string::npos);
        EXPECT_FALSE(progress_->visible);
        EXPECT_FALSE(Messen().ScopeOn());
      },
      UnderFileSizeLimit(4096)));
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "earlier recording");
  // The earlier file must survive and no half-written one may remain beside it.
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    EXPECT_NE(e.path().extension(), ".tmp") << "a temporary file was left: " << e.path();
  }
}

TEST_F(SimulationRun, NoRecordingInSimulationModeOrWhenTheStartIsRefused) {
  Configure(6);
  MessParameter().SimulationOn = Variant(int16_t{1});
  SaveBinData();
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].text, "Cant't record data in simulation mode.");
  // The refusal comes before the file dialog, so no file was asked for.
  EXPECT_TRUE(ui().fileRequests.empty());

  MessParameter().SimulationOn = Variant(int16_t{0});
  ui().messages.clear();
  // The text given here comes back in parentheses in the start's message below.
  demo().SetInitFault("no clock signal");
  const std::filesystem::path path = std::filesystem::path(Program().ProgramFolder) / "refused.cas";
  ui().fileAnswers = {path};
  SaveBinData(150);
  // A second message, such as the cycle timeout, would mean that the recording went on after the
  // failed start.
  ASSERT_EQ(ui().messages.size(), 1U) << "only the start's own message";
  EXPECT_EQ(ui().messages[0].text, "Can't initialize hardware ( no clock signal)");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(StartEnabled());

  ui().messages.clear();
  // The call before used up the only scripted file answer, so the dialog has none left.
  SaveBinData();  // the dialog cancelled: nothing happens
  EXPECT_TRUE(ui().messages.empty());
}

}  // namespace
}  // namespace ignova::test
