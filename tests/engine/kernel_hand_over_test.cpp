// The kernel offers its window curves to its cycle's calculation only after a cycle whose channels it
// did side by side and completely; calculated from the offer or from the table, every record and
// result is the same, on any number of calculation threads.
#include "engine/cycle_kernel.h"

#include "calc/berechnungen.h"
#include "calc/curve_rows.h"
#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "calc/worker_pool.h"
#include "engine/engine_test_setup.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "platform/norn/demo_engine_model.h"
#include "shell/texts.h"
#include "support/calculation_threads_kept.h"

#include <gtest/gtest.h>

#include <vector>

namespace ignova {
namespace {

using test::EngineSetup;

// Everything the kernel and the calculations write.
struct Calculated {
  std::vector<CycleRecord> cycles;
  std::vector<CycleSummary> summaries;
  BoundedArray<ResultSlot> slots;
  bool operator==(const Calculated&) const = default;
};

struct HandOverCase {
  const char* name;
  int16_t cylinders;
  int16_t additional;
  int16_t samplesPerCycle;  // 3600: 0.2°, 7200: 0.1°
};

// The whole cycle of `c`, each cylinder firing on its own angle, the zero point corrected and every
// calculation on.
void Configure(const HandOverCase& c) {
  InitDefaultTexts();
  EngineSetup setup;
  setup.cylinders = c.cylinders;
  setup.additional = c.additional;
  setup.cdmPerCycle = c.samplesPerCycle;
  setup.windowStart = -360;
  setup.windowEnd = 360;
  setup.ignitionOffsets.clear();
  for (int k = 0; k < c.cylinders; ++k) setup.ignitionOffsets.push_back(static_cast<int16_t>(k * 720 / c.cylinders));
  test::ApplySetup(setup);
  MessParameterRecord& mp = MessParameter();
  mp.ZeroPointCorrection = Variant::Bool(true);
  mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = mp.XmepOn = true;
  mp.DerivativeOn = Variant(int16_t{1});
  mp.MaxPressureRiseOn = Variant(int16_t{1});
  InitStructures(false);  // the stages' tables, now that they are on
  InitResultKindTable(0);
  for (int32_t n = 0; n < c.additional; ++n) {
    BerechnungsParameter().SoiUse[n] = 1.0F;
    BerechnungsParameter().SoiLimit[n] = 1.0F;
  }
  ResetResultStatistics();
}

std::vector<Array2D> DemoBlocks(const HandOverCase& c, size_t count) {
  DemoConfiguration config;
  config.cycleDegrees = 720;
  config.samplesPerCycle = c.samplesPerCycle;
  config.cylinders = c.cylinders;
  config.channels = static_cast<int16_t>(c.cylinders + c.additional);
  DemoEngineModel model(DemoSourceSettings{}, config);
  std::vector<Array2D> blocks;
  for (size_t k = 0; k < count; ++k) blocks.push_back(model.Block(static_cast<int64_t>(k), 2000.0));
  return blocks;
}

// The first `rows` channels of `block`.
Array2D FirstRows(const Array2D& block, size_t rows) {
  Array2D first(rows, block.Columns());
  for (size_t ch = 0; ch < rows; ++ch) {
    for (size_t s = 0; s < block.Columns(); ++s) first(ch, s) = block(ch, s);
  }
  return first;
}

// The kernel and the calculations fed cycle after cycle, as a run feeds them.
class KernelFeed {
 public:
  KernelFeed() : settings_(test::TestKernelSettings()), records_(KernelRecords::ProgramWide()) {}

  // `block` (after `previous`) into ring record `index`, counted as the run counts it.
  KernelResult Next(const Array2D& block, const Array2D& previous, int32_t index) {
    CycleRecord& record = Cycles()[static_cast<size_t>(index)];
    const KernelCycle cycle{block, previous, MessParameter().ResolutionIndex, 2000.0F, record,
                            CycleSummaries()[static_cast<size_t>(index)]};
    const KernelResult result = Phasenversatz(cycle, records_, settings_, measureDataOK_, run_, workspace_);
    record.SampleStep = 1;
    record.Speed = Variant(2000.0F);
    return result;
  }

  KernelSettings& settings() { return settings_; }
  KernelWorkspace& workspace() { return workspace_; }

 private:
  KernelSettings settings_;
  KernelRecords records_;
  KernelWorkspace workspace_;
  KernelRunState run_;
  bool measureDataOK_ = true;
};

class KernelHandOver : public ::testing::Test {
 protected:
  // Every block through the kernel and the calculations on `threads` threads; `handOver`: each cycle
  // calculated from what the kernel offers (which must be something), else from the table.
  static Calculated Run(int threads, const HandOverCase& c, const std::vector<Array2D>& blocks, bool handOver) {
    SetCalculationThreads(threads);
    Configure(c);
    test::ScriptedPrompts prompts;
    KernelFeed feed;
    const auto ring = static_cast<int32_t>(Cycles().size()) - 1;
    for (size_t k = 0; k < blocks.size(); ++k) {
      const auto index = static_cast<int32_t>(k) % ring;
      EXPECT_TRUE(feed.Next(blocks[k], blocks[k == 0 ? 0 : k - 1], index).good);
      const FreshCurves fresh = TakeFreshCurves(feed.workspace());
      if (handOver) {
        EXPECT_NE(fresh.table, nullptr) << "cycle " << k;
        Berechnungen(index, fresh);
      } else {
        Berechnungen(index);
      }
    }
    EXPECT_TRUE(prompts.ui().messages.empty());
    return Calculated{Cycles(), CycleSummaries(), ResultSlots()};
  }

  test::CalculationThreadsKept threads_;
};

const HandOverCase kCases[] = {
    {"4+1 at 0.2°", 4, 1, 3600},
    {"8+4 at 0.1°", 8, 4, 7200},
};

TEST_F(KernelHandOver, CyclesCalculatedFromTheOfferGiveTheSameRecordsAndResults) {
  for (const HandOverCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Array2D> blocks = DemoBlocks(c, 5);
    const Calculated fromTable = Run(1, c, blocks, false);
    EXPECT_TRUE(Cycles()[0].PressureMax[0].IsNumeric()) << "the cycles were calculated";
    for (const int threads : {1, 8}) {
      SCOPED_TRACE(testing::Message() << threads << " calculation threads");
      EXPECT_TRUE(Run(threads, c, blocks, true) == fromTable);
    }
  }
}

// The offer names the record's Curves and holds exactly its channels' rows; it is used up by taking it,
// and a call that does not complete its cycle side by side withdraws the one before and offers nothing.
TEST_F(KernelHandOver, OnlyACycleDoneCompletelySideBySideOffersItsCurves) {
  const HandOverCase c = kCases[0];
  const int32_t channels = c.cylinders + c.additional;
  const std::vector<Array2D> blocks = DemoBlocks(c, 3);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " calculation threads");
    SetCalculationThreads(threads);
    Configure(c);
    test::ScriptedPrompts prompts(std::vector<MsgAnswer>(3, MsgIgnore));
    KernelFeed feed;
    ASSERT_TRUE(feed.Next(blocks[1], blocks[0], 0).good);
    const FreshCurves fresh = TakeFreshCurves(feed.workspace());
    ASSERT_EQ(fresh.table, &Cycles()[0].Curves);
    ASSERT_EQ(fresh.rows.size(), static_cast<size_t>(channels));
    std::vector<double> row;
    for (int32_t ch = 0; ch < channels; ++ch) {
      ReadTableRow(Cycles()[0].Curves, ch, row);
      EXPECT_TRUE(*fresh.rows[static_cast<size_t>(ch)] == row) << "channel " << ch;
    }
    EXPECT_EQ(TakeFreshCurves(feed.workspace()).table, nullptr) << "taken once";

    // The last channel missing: the cycle is done one channel after the other and is not good.
    ASSERT_TRUE(feed.Next(blocks[2], blocks[1], 1).good);
    EXPECT_FALSE(feed.Next(FirstRows(blocks[2], blocks[2].Rows() - 1), blocks[1], 1).good);
    EXPECT_EQ(TakeFreshCurves(feed.workspace()).table, nullptr) << "after the one-by-one cycle";

    // A failed synchronisation check answered with Ignore: every channel is stored side by side, but
    // the cycle is not good.
    ASSERT_TRUE(feed.Next(blocks[2], blocks[1], 1).good);
    feed.settings().syncCheck = SyncCheckSettings{true, false, false};
    MotorData().ReferenceCylinder = Variant("first");
    const KernelResult ignored = feed.Next(blocks[2], blocks[1], 1);
    EXPECT_FALSE(ignored.good);
    EXPECT_EQ(ignored.channelsStored, channels);
    EXPECT_EQ(TakeFreshCurves(feed.workspace()).table, nullptr) << "after the cycle that is not good";
    EXPECT_EQ(prompts.ui().messages.size(), 1U);
  }
}

}  // namespace
}  // namespace ignova
