// What the engine benchmarks share: raw blocks from the demo source's engine model, the kernel
// settings of a run (sync check off, the zero point averaged over 4 samples) and the kernel fed with both.
#pragma once

#include "calc/array2d.h"
#include "engine/cycle_kernel.h"
#include "platform/norn/demo_engine_model.h"

#include <cstdint>
#include <vector>

namespace ignova {

// Eight consecutive blocks of a four-stroke engine at 2000 rpm.
inline std::vector<Array2D> DemoBlocks(int16_t cylinders, int16_t channels, int16_t samplesPerCycle) {
  DemoConfiguration config;
  config.cycleDegrees = 720;
  config.samplesPerCycle = samplesPerCycle;
  config.cylinders = cylinders;
  config.channels = channels;
  DemoEngineModel model(DemoSourceSettings{}, config);
  std::vector<Array2D> blocks;
  for (int64_t c = 0; c < 8; ++c) blocks.push_back(model.Block(c, 2000.0));
  return blocks;
}

inline KernelSettings BenchKernelSettings() {
  KernelSettings settings;
  settings.syncCheck = SyncCheckSettings{false, true, false};
  settings.zeroCorrectionAvePoints = 4;
  return settings;
}

// The kernel fed with the demo blocks one after the other, as a run feeds it: each cycle takes the next
// block and the one before it.
class DemoKernelRun {
 public:
  DemoKernelRun(int16_t cylinders, int16_t additional, int16_t samplesPerCycle)
      : blocks_(DemoBlocks(cylinders, static_cast<int16_t>(cylinders + additional), samplesPerCycle)),
        settings_(BenchKernelSettings()),
        records_(KernelRecords::ProgramWide()) {}

  // One cycle into `record` and `summary`.
  KernelResult Next(CycleRecord& record, CycleSummary& summary) {
    const KernelCycle cycle{blocks_[k_], blocks_[k_ - 1], 1, 2000.0F, record, summary};
    const KernelResult r = Phasenversatz(cycle, records_, settings_, measureDataOK_, run_, workspace_);
    k_ = k_ + 1 < blocks_.size() ? k_ + 1 : 1;
    return r;
  }

  // What the last cycle offers its calculation, as the run pipeline takes it.
  FreshCurves TakeFreshCurves() { return ignova::TakeFreshCurves(workspace_); }

 private:
  std::vector<Array2D> blocks_;
  KernelSettings settings_;
  KernelWorkspace workspace_;
  KernelRunState run_;
  bool measureDataOK_ = true;
  KernelRecords records_;
  size_t k_ = 1;
};

}  // namespace ignova
