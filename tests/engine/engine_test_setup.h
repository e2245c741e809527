// A small engine configuration for the engine tests: the program-wide records set up as a parameter set
// would leave them, the cycle buffer and volume tables built, and raw blocks made from a pressure law
// over each cylinder's own crank angle.
#pragma once

#include "calc/array2d.h"
#include "engine/cycle_kernel.h"
#include "shell/prompt.h"
#include "support/temp_program_folder.h"
#include "support/thread_noting_user.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ignova::test {

struct EngineSetup {
  int16_t cylinders = 4;
  int16_t additional = 1;
  int16_t engineType = 0;             // 0 four-stroke, 1 two-stroke
  int16_t cdmPerCycle = 1440;         // 0.5° per clock pulse on a four-stroke cycle
  int16_t cdmDivisor = 1;             // clock pulses per sample
  int16_t windowStart = -30;
  int16_t windowEnd = 90;
  std::vector<int16_t> ignitionOffsets = {0, 540, 180, 360};  // per channel; missing ones are 0
  float refPoint1 = -100.0F;
  float refPoint2 = -40.0F;
  bool xmepOn = true;
  double misfireThreshold = 0.5;
};

// Resets the parameter records and builds the buffer (ScopeBuffer 3) for `setup`: scale factor 1 and
// offset 0 everywhere, an 81 × 86 mm cylinder with a 143 mm rod and compression ratio 10, n = 1.32.
void ApplySetup(const EngineSetup& setup);

// Degrees per sample of the current configuration.
float SetupResolution();

// A raw block: sample k of channel ch holds law(ch, θ) where θ is the crank angle of the channel's
// cylinder at that sample, folded into (-half cycle, half cycle]: sample k lies (k + 1) samples after
// the trigger, the cylinder's firing TDC `offsets[ch]` degrees after the trigger.
Array2D MakeBlock(const std::vector<double>& offsets, const std::function<double(int, double)>& law);

// The offsets of the current MotorData (IgnitionOffset per channel).
std::vector<double> ChannelOffsets();

// Kernel settings for tests: no sync check unless asked, error trapping on, averages ±1 sample.
KernelSettings TestKernelSettings();

// Installs a scripted user interface that answers from `answers` and records the questions, in a
// temporary program folder (the error handler logs there), noting the thread of each question; restores a fresh interface (and the repeat
// guard of the error handler) when it goes.
class ScriptedPrompts {
 public:
  explicit ScriptedPrompts(std::vector<MsgAnswer> answers = {});
  ~ScriptedPrompts();
  ThreadNotingUser& ui() { return *ui_; }

 private:
  TempProgramFolder folder_;
  ThreadNotingUser* ui_ = nullptr;
};

}  // namespace ignova::test
