// What the engine benchmarks share: raw blocks from the demo source's engine model, and the kernel
// settings of a run (sync check off, the zero point averaged over 4 samples).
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

}  // namespace ignova
