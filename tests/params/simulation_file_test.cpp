// Simulation recordings: the stored form, damaged files, and loading a recording for a run.
#include "params/simulation_file.h"

#include "params/new_parameter_set.h"
#include "params/record_reader.h"
#include "params/structures.h"
#include "params_test_support.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// A table (channel, sample) whose element (c, k) is base + 100 c + k.
BoundedArray<double> Table(int32_t channels, int32_t samples, double base) {
  BoundedArray<double> t;
  // ReDim2 takes upper bounds, not counts: 3 channels of 8 samples become indices 0..2 by 0..7.
  t.ReDim2(channels - 1, samples - 1);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t k = 0; k < samples; ++k) t(c, k) = base + 100.0 * c + k;
  }
  return t;
}

// A recording of `cycles` blocks of `channels` × 8 samples under the current records (its ScopeBuffer
// set to `cycles`).
std::string Recording(int16_t cycles, int32_t channels, int16_t status = 1) {
  // Works on a copy, so building a recording leaves the live parameters as they are.
  MessParameterRecord mp = MessParameter();
  mp.ScopeBuffer = cycles;
  // A marker value: the tests look for 17 in the live WindowStart to tell whether the recorded
  // parameters were taken over.
  mp.WindowStart = 17;
  std::string bytes = EncodeSimulationHead(MotorData(), mp);
  for (int16_t i = 0; i < cycles; ++i) {
    SimulationBlock b;
    b.cycleCounter = 100 + i;
    b.rawData = RawTableValue(Table(channels, 8, i));
    // Block i carries the rawData of block i - 1 as its rawInfo. The first block has no
    // predecessor and stores an empty Variant, which must come back as an empty table.
    b.rawInfo = i == 0 ? Variant() : RawTableValue(Table(channels, 8, i - 1));
    b.engineSpeed = 1500.0F + i;
    b.cycleStatus = status;
    bytes += EncodeSimulationBlock(b);
  }
  return bytes;
}

// Fixture with 2 cylinders and 1 additional channel, so a recording of 3 channels fits the live
// parameter set unless a test changes the counts.
class SimulationFile : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    NewParameterSet(true);
    MotorData().CylinderCount = 2;
    MotorData().AdditionalChannels = 1;
    MessParameter().CdmPerCycle = 8;  // one clock pulse per sample: the 8 samples of the recordings below
    MessParameter().ResolutionIndex = 1;
    // Must follow the assignments above, because the buffers are sized from these counts and the
    // clock.
    InitStructures(false);
    // The list and the messages start empty, so the tests can count exactly what a single
    // LoadBinData call adds.
    CycleInfo().clear();
    user->messages.clear();
  }
  // Stores the bytes in the test folder and enters the path in the live parameters, which is where
  // LoadBinData finds it, as it takes no path itself. Records that are to be compared as a whole
  // must be copied after this call.
  void UseFile(const std::string& name, const std::string& bytes) {
    folder.WriteFile(name, bytes);
    MessParameter().SimulationFile = Variant((folder / name).string());
  }
};

// A recording whose cycles hold another number of clock pulses than the set's cycle is refused with
// one message that names the file.
TEST_F(SimulationFile, CyclesOfAnotherClockAreRefused) {
  // The status 2 is read as clock pulses per sample: 8 samples of 2 pulses make 16, while the
  // set's cycle has 8.
  UseFile("coarse.cas", Recording(2, 3, 2));
  EXPECT_FALSE(LoadBinData(false));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find((folder / "coarse.cas").string()), std::string::npos) << user->messages[0].text;
  EXPECT_NE(user->messages[0].text.find("8 samples of 2 clock pulses"), std::string::npos) << user->messages[0].text;
}

TEST_F(SimulationFile, WrittenAndReadBack) {
  const std::string bytes = Recording(3, 3);
  const SimulationRecording r = DecodeSimulationFile(bytes, "run.cas");
  EXPECT_EQ(r.motorData, MotorData());
  EXPECT_EQ(r.messParameter.ScopeBuffer, 3);
  EXPECT_EQ(r.messParameter.WindowStart, 17);
  ASSERT_EQ(r.cycles.size(), 3U);
  EXPECT_EQ(r.cycles[2].rawData, Table(3, 8, 2));
  EXPECT_EQ(r.cycles[2].rawInfo, Table(3, 8, 1));
  EXPECT_TRUE(r.cycles[0].rawInfo.empty());
  EXPECT_EQ(r.cycles[1].engineSpeed, 1501.0F);
  EXPECT_EQ(r.cycles[1].cycleStatus, 1);
  // Block 1 was built with base 1, so channel 2, sample 7 holds 1 + 200 + 7 = 208.
  EXPECT_EQ(r.cycles[1].rawData(2, 7), 1.0 + 200 + 7);
}

TEST_F(SimulationFile, EveryShortenedFileIsRefusedAsDamaged) {
  const std::string bytes = Recording(2, 3);
  // Tries the lengths 0, 7, 14 and so on. The empty input is included, and the bound keeps the
  // intact recording out.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    EXPECT_THROW(DecodeSimulationFile(std::string_view(bytes).substr(0, cut), "run.cas"), FileFormatError) << cut;
  }
}

TEST_F(SimulationFile, ABlockCountBeyondTheFileIsRefusedBeforeAnythingIsRead) {
  std::string bytes = Recording(1, 3);
  MessParameterRecord mp = MessParameter();
  mp.ScopeBuffer = 32000;
  // Joins a head that announces 32000 blocks to the single block of the first recording. The cut
  // works because both heads have the same encoded length: they differ only in the values of
  // ScopeBuffer and WindowStart.
  bytes = EncodeSimulationHead(MotorData(), mp) + bytes.substr(EncodeSimulationHead(MotorData(), mp).size());
  try {
    DecodeSimulationFile(bytes, "run.cas");
    FAIL();
  } catch (const FileFormatError& e) {
    // Shortened files raise the same exception type, so only the text shows that the block count
    // was the reason.
    EXPECT_NE(std::string(e.what()).find("cycle blocks"), std::string::npos) << e.what();
  }
}

TEST_F(SimulationFile, RawDataThatAreNoTableAreRefused) {
  MessParameterRecord mp = MessParameter();
  mp.ScopeBuffer = 1;
  SimulationBlock b;
  b.rawData = Variant(std::string("not a table"));
  b.cycleStatus = 1;
  EXPECT_THROW(DecodeSimulationFile(EncodeSimulationHead(MotorData(), mp) + EncodeSimulationBlock(b), "x"),
               FileFormatError);
  // An array of numbers is not enough: this one has a single dimension, 0..5, and so no channel
  // and sample axes.
  b.rawData = Variant::Array(BoundedArray<double>(0, 5));
  EXPECT_THROW(DecodeSimulationFile(EncodeSimulationHead(MotorData(), mp) + EncodeSimulationBlock(b), "x"),
               FileFormatError);
  // A table of 32-bit numbers is taken as it is.
  BoundedArray<float> floats;
  // Three channels of 4 samples. Decoding accepts them although the set's cycle has 8 clock
  // pulses; that comparison is made when LoadBinData loads a file. 2.5 is exact in 32 bits, so the
  // test can compare for equality.
  floats.ReDim2(2, 3, 2.5F);
  b.rawData = Variant::Array(floats);
  const SimulationRecording r = DecodeSimulationFile(EncodeSimulationHead(MotorData(), mp) + EncodeSimulationBlock(b), "x");
  EXPECT_EQ(r.cycles[0].rawData(2, 3), 2.5);
}

TEST_F(SimulationFile, LoadedWithoutTakingTheRecordsOver) {
  const MessParameterRecord before = MessParameter();
  UseFile("run.cas", Recording(4, 3));
  EXPECT_TRUE(LoadBinData(false));
  EXPECT_TRUE(user->messages.empty());
  ASSERT_EQ(CycleInfo().size(), 4U);
  EXPECT_EQ(PlaybackCycleCount(), 4);
  EXPECT_EQ(CycleInfo()[3].rawData, Table(3, 8, 3));
  EXPECT_EQ(MessParameter().WindowStart, before.WindowStart);
}

TEST_F(SimulationFile, TakenOverKeepsTheSimulationSettings) {
  bool rebuilt = false;
  // The hook refers to a local variable, so it must not be called once this test has returned.
  ParamHooks().initLayouts = [&rebuilt](bool, bool, bool) { rebuilt = true; };
  // Encoded before the simulation settings below are made. The recorded parameters therefore lack
  // them, and a plain copy over the live record would lose the file path and both switches.
  const std::string bytes = Recording(4, 3);
  UseFile("run.cas", bytes);
  MessParameter().SimulationOn = Variant(int16_t{1});
  MessParameter().OverwriteMessParameter = Variant(int16_t{1});
  const Variant file = MessParameter().SimulationFile;
  EXPECT_TRUE(LoadBinData(false));
  EXPECT_EQ(MessParameter().WindowStart, 17);
  EXPECT_EQ(MessParameter().ScopeBuffer, 4);
  // Four ring records and the average make 5.
  EXPECT_EQ(Cycles().size(), 5U) << "the buffer is rebuilt for the recording's parameters";
  EXPECT_EQ(MessParameter().SimulationOn.ToDouble(), 1.0);
  EXPECT_EQ(MessParameter().SimulationFile, file);
  EXPECT_EQ(MessParameter().OverwriteMessParameter.ToDouble(), 1.0);
  EXPECT_TRUE(rebuilt);

  // The second load differs only in its argument, so the flag shows the effect of that argument
  // alone.
  rebuilt = false;
  EXPECT_TRUE(LoadBinData(true));
  EXPECT_FALSE(rebuilt) << "a TDC start keeps the display windows";
}

TEST_F(SimulationFile, AMovedRecordingIsFoundInTheProgramFolder) {
  folder.WriteFile("DemoRun.cas", Recording(2, 3));
  // Only the file name can match here: the old folder does not exist, and the file lies in the
  // test folder. The setting is then rewritten to the path where the file was found.
  MessParameter().SimulationFile = Variant(std::string("D:\\Old\\Data\\DemoRun.cas"));
  EXPECT_TRUE(LoadBinData(false));
  EXPECT_EQ(MessParameter().SimulationFile.ToText(), (folder / "DemoRun.cas").string());
}

TEST_F(SimulationFile, RefusedRecordings) {
  MessParameter().SimulationFile = Variant(std::string("C:\\nowhere\\gone.cas"));
  EXPECT_FALSE(LoadBinData(false));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Simulation file C:\\nowhere\\gone.cas not found.");

  user->messages.clear();
  // A head with ScopeBuffer 0 and no blocks is well formed, so it is refused for its content and
  // not as damaged.
  UseFile("empty.cas", Recording(0, 3));
  EXPECT_FALSE(LoadBinData(false));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("holds no completed cycle"), std::string::npos);

  user->messages.clear();
  // The three blocks are complete, but their negative status keeps them from counting as completed
  // cycles, so the message is the same as for a recording without blocks.
  UseFile("faults.cas", Recording(3, 3, -12));
  EXPECT_FALSE(LoadBinData(false));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("holds no completed cycle"), std::string::npos);
}

TEST_F(SimulationFile, TooFewChannelsForTheParameterSet) {
  // 4 + 2 = 6 channels are needed. The recording with 4 is refused below, and the one with exactly
  // 6 is accepted.
  MotorData().CylinderCount = 4;
  MotorData().AdditionalChannels = 2;
  UseFile("four.cas", Recording(2, 4));
  EXPECT_FALSE(LoadBinData(false));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text,
            "The channel count ( cylinder + additional ) doesn't match recorded (3) number of channels.\r\n"
            "Select overwrite engine parameters to eliminate the fault.");
  EXPECT_EQ(CycleInfo().size(), 2U) << "the playback buffer holds the cycles nevertheless";

  user->messages.clear();
  UseFile("six.cas", Recording(2, 6));
  EXPECT_TRUE(LoadBinData(false));
}

TEST_F(SimulationFile, ADamagedRecordingChangesNothing) {
  MessParameter().OverwriteMessParameter = Variant(int16_t{1});
  MessParameter().OverwriteMotorData = Variant(int16_t{1});
  const MotorDataRecord motorBefore = MotorData();
  const MessParameterRecord messBefore = MessParameter();
  const std::string bytes = Recording(3, 3);
  // Cutting 5 bytes leaves the head and the first two blocks intact. The damage shows only in the
  // last block, and nothing read before it may have reached the live records by then.
  UseFile("cut.cas", bytes.substr(0, bytes.size() - 5));
  // Taken after UseFile, which itself changes SimulationFile; an earlier copy would differ for
  // that reason alone.
  const MessParameterRecord named = MessParameter();
  user->answers = {MsgAbort};
  EXPECT_FALSE(LoadBinData(false));
  EXPECT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(MotorData(), motorBefore);
  EXPECT_EQ(MessParameter(), named);
  // Not even the two intact cycles are kept.
  EXPECT_TRUE(CycleInfo().empty());
}

TEST_F(SimulationFile, EmptyTriggerOffsetAndReferenceCylinderGetTheirDefaults) {
  MessParameter().TriggerOffset = Variant();
  MotorData().ReferenceCylinder = Variant();
  // Encoded while both fields are empty, so taking the records over brings the empty values back
  // and the load has to fill them in.
  const std::string bytes = Recording(2, 3);
  UseFile("run.cas", bytes);
  MessParameter().OverwriteMessParameter = Variant(int16_t{1});
  MessParameter().OverwriteMotorData = Variant(int16_t{1});
  EXPECT_TRUE(LoadBinData(false));
  // Tests the stored type, not the value: the field must no longer be empty but hold a 16-bit
  // integer.
  EXPECT_EQ(MessParameter().TriggerOffset.Code(), vt::kInt16);
  EXPECT_EQ(MotorData().ReferenceCylinder.ToDouble(), 1.0);
}

}  // namespace
}  // namespace ignova::test
