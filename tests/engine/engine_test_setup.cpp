/*
 * Puts the program-wide parameter records into a known state, makes raw pressure blocks that fit
 * it, and stands in for the user who answers error prompts. ApplySetup has to run first:
 * SetupResolution, ChannelOffsets and MakeBlock read the cycle buffer, motor data or engine cycle
 * as they stand at the time of the call. A typical test applies a setup, passes ChannelOffsets to
 * MakeBlock and feeds the block to the kernel with TestKernelSettings. The records and the
 * installed user interface are shared by the whole program, so each setup overwrites the one
 * before.
 */
#include "engine/engine_test_setup.h"

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "shell/errors.h"

#include <cmath>

namespace ignova::test {

void ApplySetup(const EngineSetup& setup) {
  // Fresh records first, so that nothing a previous test switched on carries over into this setup.
  MotorData() = MotorDataRecord{};
  MotorGeometry() = MotorGeometryRecord{};
  MessParameter() = MessParameterRecord{};
  BerechnungsParameter() = BerechnungsParameterRecord{};

  MotorDataRecord& md = MotorData();
  md.CylinderCount = setup.cylinders;
  md.AdditionalChannels = setup.additional;
  md.ReferenceCylinder = Variant(int16_t{1});
  md.EngineType = Variant(setup.engineType);

  MessParameterRecord& mp = MessParameter();
  mp.CdmPerCycle = setup.cdmPerCycle;
  mp.ResolutionIndex = setup.cdmDivisor;
  mp.ScopeBuffer = 3;
  mp.WindowStart = setup.windowStart;
  mp.WindowEnd = setup.windowEnd;
  mp.RefPoint1 = setup.refPoint1;
  mp.RefPoint2 = setup.refPoint2;
  mp.PhaseShift = Variant(int16_t{0});
  mp.SampleDelayAngle = Variant(0.0);
  mp.TriggerOffset = Variant(0.0F);
  mp.ZeroPointCorrection = Variant::Bool(false);
  mp.XmepOn = setup.xmepOn;
  mp.MisfireThreshold = Variant(setup.misfireThreshold);

  ReDimStructures(false);
  const int32_t channels = setup.cylinders + setup.additional;
  // The loop runs one index past the last channel, so with 4 + 1 channels the entries 0 to 5 are
  // filled.
  for (int32_t ch = 0; ch <= channels; ++ch) {
    md.ScaleFactor[ch] = 1.0F;
    md.ScaleOffset[ch] = 0.0F;
    md.IgnitionOffset[ch] =
        ch < static_cast<int32_t>(setup.ignitionOffsets.size()) ? setup.ignitionOffsets[static_cast<size_t>(ch)] : 0;
    MotorGeometryRecord& g = MotorGeometry();
    g.Bore[ch] = 81.0F;
    g.Stroke[ch] = 86.0F;
    g.ConRodLength[ch] = 143.0F;
    g.CompressionRatio[ch] = 10.0F;
    g.PolytropicExponent[ch] = 1.32F;
  }
  // Comes last, after the geometry and offsets of all channels are in place.
  InitStructures(false);
}

float SetupResolution() { return Cycles().at(0).Resolution; }

std::vector<double> ChannelOffsets() {
  const MotorDataRecord& md = MotorData();
  std::vector<double> offsets;
  for (int32_t ch = 0; ch < md.CylinderCount + md.AdditionalChannels; ++ch) offsets.push_back(md.IgnitionOffset[ch]);
  return offsets;
}

Array2D MakeBlock(const std::vector<double>& offsets, const std::function<double(int, double)>& law) {
  const double degrees = EngineCycle().DegreesPerCycle;
  const double res = SetupResolution();
  // Rounded, not truncated: the resolution is a float, and 720 / 0.2F falls just short of 3600,
  // which would lose a sample.
  const auto samples = static_cast<size_t>(std::lround(degrees / res));
  Array2D block(offsets.size(), samples);
  for (size_t ch = 0; ch < offsets.size(); ++ch) {
    for (size_t k = 0; k < samples; ++k) {
      // At 0.5° per sample and an offset of 540, sample 0 lies at 0.5 - 540 = -539.5, which folds
      // to 180.5.
      double theta = static_cast<double>(k + 1) * res - offsets[ch];
      while (theta > degrees / 2) theta -= degrees;
      while (theta <= -degrees / 2) theta += degrees;
      block(ch, k) = law(static_cast<int>(ch), theta);
    }
  }
  return block;
}

KernelSettings TestKernelSettings() {
  KernelSettings s;
  s.syncCheck = SyncCheckSettings{false, true, false};
  s.zeroCorrectionAvePoints = 1;
  s.windowEndInclusive = 1;
  s.errorTrapping = true;
  return s;
}

ScriptedPrompts::ScriptedPrompts(std::vector<MsgAnswer> answers) {
  auto ui = std::make_unique<ThreadNotingUser>();
  ui->answers = std::move(answers);
  // The pointer is taken before ownership moves to the installed interface, so it is good only
  // while that interface stays installed.
  ui_ = ui.get();
  InstallUserInterface(std::move(ui));
  ResetRepeatGuard();
}

ScriptedPrompts::~ScriptedPrompts() {
  // Runs before the members are destroyed, so the temporary folder still exists while the
  // interface is replaced.
  InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  ResetRepeatGuard();
}

}  // namespace ignova::test
