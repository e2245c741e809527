// The kernel gives the same cycle records, results, messages and questions on any number of calculation
// threads, and a cycle it does one channel after the other (after a failure) gives the same values as one
// whose channels it computes side by side.
#include "engine/cycle_kernel.h"

#include "support/calculation_threads_kept.h"
#include "calc/worker_pool.h"
#include "engine/engine_test_setup.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "platform/norn/demo_engine_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ignova {
namespace {

using test::EngineSetup;

// What one kernel call leaves behind, bit for bit, and what it said in which order.
struct KernelOutput {
  std::vector<uint64_t> curves;
  std::vector<uint32_t> perCylinder;  // zero offset, mean pressures, misfire, indicated work/power/torque
  std::vector<int32_t> results;       // good, syncChecked, channelsStored per call
  std::vector<std::string> said;      // messages and questions as they came
  bool operator==(const KernelOutput&) const = default;
};

void Note(KernelOutput& out, const CycleRecord& record, const CycleSummary& summary, const KernelResult& r) {
  for (const double v : record.Curves.values()) out.curves.push_back(std::bit_cast<uint64_t>(v));
  const BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  for (int32_t c = 0; c < MotorData().CylinderCount; ++c) {
    for (const float v : {record.ZeroOffset(c), record.NMEP(c), record.IMEP(c), record.PMEP(c),
                          static_cast<float>(misfire->operator()(c).NumberOr(-1.0)), summary.IndicatedWork(c),
                          summary.IndicatedPower(c), summary.IndicatedTorque(c)}) {
      out.perCylinder.push_back(std::bit_cast<uint32_t>(v));
    }
  }
  out.results.insert(out.results.end(), {r.good ? 1 : 0, r.syncChecked ? 1 : 0, r.channelsStored});
}

// The demo source's engine with `setup`'s channels and resolution, each cylinder on its own firing angle.
struct DemoRun {
  EngineSetup setup;
  std::vector<int> misfiring;
};

std::vector<Array2D> DemoBlocks(const DemoRun& run, int16_t samplesPerCycle) {
  DemoSourceSettings demo;
  demo.misfireCylinders = run.misfiring;
  DemoConfiguration config;
  config.cycleDegrees = 720;
  config.samplesPerCycle = samplesPerCycle;
  config.cylinders = run.setup.cylinders;
  config.channels = static_cast<int16_t>(run.setup.cylinders + run.setup.additional);
  DemoEngineModel model(demo, config);
  std::vector<Array2D> blocks;
  for (int64_t c = 0; c < 5; ++c) blocks.push_back(model.Block(c, 2000.0));
  return blocks;
}

EngineSetup FiringInOrder(EngineSetup setup) {
  setup.ignitionOffsets.clear();
  for (int c = 0; c < setup.cylinders; ++c) {
    setup.ignitionOffsets.push_back(static_cast<int16_t>(c * 720 / setup.cylinders));
  }
  return setup;
}

class KernelThreads : public ::testing::Test {
 protected:
  void TearDown() override { SetKernelMessageSink({}); }

  // Runs the kernel over `blocks` (each with the one before it) on `threads` threads, after `configure`
  // has set the records up; `answers` answer the error handler's questions.
  static KernelOutput RunOn(int threads, const EngineSetup& setup, const std::function<void()>& configure,
                            const std::vector<Array2D>& blocks, const std::vector<MsgAnswer>& answers = {},
                            bool syncCheck = false) {
    KernelSettings settings = test::TestKernelSettings();
    if (syncCheck) settings.syncCheck = SyncCheckSettings{true, false, false};
    SetCalculationThreads(threads);
    test::ApplySetup(setup);
    configure();
    KernelOutput out;
    test::ScriptedPrompts prompts(answers);
    size_t asked = 0;
    const auto noteQuestions = [&] {
      for (; asked < prompts.ui().messages.size(); ++asked) out.said.push_back("? " + prompts.ui().messages[asked].text);
    };
    SetKernelMessageSink([&](const std::string& text) {
      noteQuestions();
      out.said.push_back("! " + text);
    });
    KernelWorkspace workspace;
    KernelRunState run;
    bool measureDataOK = true;
    KernelRecords records = KernelRecords::ProgramWide();
    for (size_t k = 0; k < blocks.size(); ++k) {
      const size_t index = k % Cycles().size();
      const Array2D& previous = k == 0 ? blocks[0] : blocks[k - 1];
      const KernelCycle cycle{blocks[k], previous, MessParameter().ResolutionIndex, 2000.0F, Cycles()[index],
                              CycleSummaries()[index]};
      const KernelResult r = Phasenversatz(cycle, records, settings, measureDataOK, run, workspace);
      noteQuestions();
      Note(out, Cycles()[index], CycleSummaries()[index], r);
    }
    for (const std::thread::id asker : prompts.ui().askedOn) EXPECT_EQ(asker, std::this_thread::get_id());
    return out;
  }

  static void ExpectSameOnOneAndEightThreads(const EngineSetup& setup, const std::function<void()>& configure,
                                             const std::vector<Array2D>& blocks,
                                             const std::vector<MsgAnswer>& answers = {}, bool syncCheck = false) {
    const KernelOutput one = RunOn(1, setup, configure, blocks, answers, syncCheck);
    const KernelOutput eight = RunOn(8, setup, configure, blocks, answers, syncCheck);
    EXPECT_EQ(one.results, eight.results);
    EXPECT_EQ(one.said, eight.said);
    EXPECT_TRUE(one.perCylinder == eight.perCylinder);
    EXPECT_TRUE(one.curves == eight.curves);
  }

  test::CalculationThreadsKept threads_;
};

struct DemoCase {
  const char* name;
  int16_t cylinders;
  int16_t additional;
  int16_t samplesPerCycle;  // 3600: 0.2°, 7200: 0.1°
  int16_t windowStart;
  int16_t windowEnd;
  int16_t zeroCorrType;     // 0 thermodynamic, 1 known pressure, 2 measured on the first additional channel
};

EngineSetup SetupFor(const DemoCase& c) {
  EngineSetup setup;
  setup.cylinders = c.cylinders;
  setup.additional = c.additional;
  setup.cdmPerCycle = c.samplesPerCycle;
  setup.windowStart = c.windowStart;
  setup.windowEnd = c.windowEnd;
  return FiringInOrder(setup);
}

// The first `rows` channels of `block`.
Array2D FirstRows(const Array2D& block, size_t rows) {
  Array2D first(rows, block.Columns());
  for (size_t ch = 0; ch < rows; ++ch) {
    for (size_t s = 0; s < block.Columns(); ++s) first(ch, s) = block(ch, s);
  }
  return first;
}

TEST_F(KernelThreads, DemoCyclesGiveTheSameRecordsOnAnyNumberOfThreads) {
  const DemoCase cases[] = {
      {"4+1 at 0.2°, short window, thermodynamic zero", 4, 1, 3600, -30, 90, 0},
      {"4+1 at 0.2°, whole cycle, known zero", 4, 1, 3600, -360, 360, 1},
      {"8+4 at 0.1°, whole cycle, thermodynamic zero", 8, 4, 7200, -360, 360, 0},
      {"8+4 at 0.1°, short window, measured zero", 8, 4, 7200, -30, 90, 2},
  };
  for (const DemoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EngineSetup setup = SetupFor(c);
    const std::vector<Array2D> blocks = DemoBlocks(DemoRun{setup, {1}}, c.samplesPerCycle);
    const auto configure = [&c] {
      MessParameter().ZeroPointCorrection = Variant::Bool(true);
      BerechnungsParameterRecord& bp = BerechnungsParameter();
      bp.ZeroCorrType = c.zeroCorrType;
      bp.ManualDriftPos = Variant(-100.0);
      bp.ZeroCorrValue[0] = 1.013F;
      bp.ZeroCorrChannel = 0;
      MotorData().ScaleFactor[c.cylinders] = 2.0F;  // an additional channel with its own scale
      MotorData().ScaleOffset[c.cylinders] = 0.5F;
    };
    const KernelOutput one = RunOn(1, setup, configure, blocks);
    for (size_t k = 0; k < blocks.size(); ++k) EXPECT_EQ(one.results[3 * k], 1) << "cycle " << k << " good";
    ExpectSameOnOneAndEightThreads(setup, configure, blocks);
  }
}

// A cycle whose last channel is missing from the block ends there quietly and is done one channel after
// the other; every channel before it gets the values the complete cycle gives it.
TEST_F(KernelThreads, ACycleDoneOneChannelAfterTheOtherGivesTheSameValues) {
  const DemoCase cases[] = {
      {"4+1 at 0.2°, short window", 4, 1, 3600, -30, 90, 0},
      {"8+4 at 0.1°, whole cycle", 8, 4, 7200, -360, 360, 0},
  };
  for (const DemoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EngineSetup setup = SetupFor(c);
    const std::vector<Array2D> complete = DemoBlocks(DemoRun{setup, {1}}, c.samplesPerCycle);
    std::vector<Array2D> lastMissing;
    for (const Array2D& block : complete) lastMissing.push_back(FirstRows(block, block.Rows() - 1));
    const auto zeroPoint = [] { MessParameter().ZeroPointCorrection = Variant::Bool(true); };
    for (const int threads : {1, 8}) {
      const KernelOutput whole = RunOn(threads, setup, zeroPoint, complete);
      const KernelOutput ended = RunOn(threads, setup, zeroPoint, lastMissing);
      const auto channels = static_cast<size_t>(c.cylinders + c.additional);
      const size_t rows = channels + 1;  // Curves has one row more than there are channels
      ASSERT_EQ(whole.curves.size(), ended.curves.size());
      for (size_t k = 0; k < complete.size(); ++k) {
        EXPECT_EQ(whole.results[3 * k + 2], static_cast<int32_t>(channels));
        EXPECT_EQ(ended.results[3 * k], 0) << "not good";
        EXPECT_EQ(ended.results[3 * k + 2], static_cast<int32_t>(channels - 1));
      }
      EXPECT_TRUE(whole.perCylinder == ended.perCylinder);
      size_t differing = 0;
      for (size_t i = 0; i < whole.curves.size(); ++i) {
        if (i % rows < channels - 1 && whole.curves[i] != ended.curves[i]) ++differing;
      }
      EXPECT_EQ(differing, 0U) << threads << " threads";
    }
  }
}

// Failures keep their questions, their place among the messages and their early end; a message that
// comes without any failure comes in its place too.
struct FailureCase {
  const char* name;
  std::function<void()> configure;
  std::vector<MsgAnswer> answers;
  size_t cycles;          // the error handler ends the program after the same failure four times over
  size_t rows;            // rows of the block handed over (fewer than the channels: a quiet end)
  size_t said;            // messages and questions expected in all
  float refPoint2 = -40;  // 60: the same volume as at the first reference point, -60°
  bool syncCheck = false;  // every cycle
  bool good = false;      // every cycle
};

TEST_F(KernelThreads, FailuresAndMessagesComeInTheSameOrderOnAnyNumberOfThreads) {
  const auto thermodynamicZero = [] { MessParameter().ZeroPointCorrection = Variant::Bool(true); };
  const auto textEngineType = [] { MotorData().EngineType = Variant("two-stroke"); };
  const FailureCase cases[] = {
      {"the equal volumes said once, no failure", thermodynamicZero, {}, 3, 5, 1, 60, false, true},
      {"a failed sync check, Ignore: the channels go on, the cycle is not good",
       [] { MotorData().ReferenceCylinder = Variant("first"); }, std::vector<MsgAnswer>(3, MsgIgnore), 3, 5, 3, -40,
       true},
      {"every cylinder's full cycle fails, Ignore", textEngineType, std::vector<MsgAnswer>(4, MsgIgnore), 1, 5, 4},
      {"the full cycle fails, Abort ends each call", textEngineType, std::vector<MsgAnswer>(3, MsgAbort), 3, 5, 3},
      {"message, then the question of the same cylinder",
       [&] { thermodynamicZero(); textEngineType(); }, std::vector<MsgAnswer>(3, MsgAbort), 3, 5, 4, 60},
      {"a known zero without a position", [&] {
         thermodynamicZero();
         BerechnungsParameter().ZeroCorrType = 1;
         BerechnungsParameter().ManualDriftPos = Variant("none");
       }, std::vector<MsgAnswer>(4, MsgIgnore), 1, 5, 4},
      {"a cylinder without displacement: its mean pressures are asked, Ignore",
       [] { VolumeTables().DisplacementVolume[2] = 0.0F; }, std::vector<MsgAnswer>(4, MsgIgnore), 1, 5, 2, -40, false,
       true},
      {"a block with too few rows ends quietly", [] {}, {}, 3, 3, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSetup setup = FiringInOrder(EngineSetup{});
    setup.refPoint1 = -60.0F;
    setup.refPoint2 = c.refPoint2;
    test::ApplySetup(setup);
    const std::vector<Array2D> demo = DemoBlocks(DemoRun{setup, {}}, setup.cdmPerCycle);
    std::vector<Array2D> blocks;
    for (size_t k = 0; k < c.cycles; ++k) blocks.push_back(FirstRows(demo[k], c.rows));
    const KernelOutput one = RunOn(1, setup, c.configure, blocks, c.answers, c.syncCheck);
    EXPECT_EQ(one.said.size(), c.said);
    EXPECT_EQ(one.results[0], c.good ? 1 : 0);
    ExpectSameOnOneAndEightThreads(setup, c.configure, blocks, c.answers, c.syncCheck);
  }
}

// The mean pressures have an error handler of their own, which asks: with the channels on the workers
// every question still comes from the calling thread (RunOn checks that), whichever thread took the
// failing cylinder's task, so the run is repeated.
TEST_F(KernelThreads, MeanPressureQuestionsComeFromTheCallingThread) {
  EngineSetup setup = FiringInOrder(EngineSetup{});
  test::ApplySetup(setup);
  const std::vector<Array2D> demo = DemoBlocks(DemoRun{setup, {}}, setup.cdmPerCycle);
  const std::vector<Array2D> blocks(demo.begin(), demo.begin() + 2);
  const auto noDisplacement = [] { VolumeTables().DisplacementVolume[2] = 0.0F; };
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Two questions per cycle (net and high-pressure mean pressure): four in a row, one fewer than
    // would make the error handler end the program.
    const KernelOutput eight = RunOn(8, setup, noDisplacement, blocks, std::vector<MsgAnswer>(4, MsgIgnore));
    EXPECT_EQ(eight.said.size(), 4U);
  }
}

}  // namespace
}  // namespace ignova
