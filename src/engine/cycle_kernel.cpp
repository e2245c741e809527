#include "engine/cycle_kernel.h"

#include "calc/block_stretch.h"
#include "calc/full_cycle_pressures.h"
#include "calc/result_sentinel.h"
#include "calc/zero_point.h"
#include "engine/engine_hooks.h"
#include "params/engine_cycle.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/utilities.h"

#include <span>

namespace ignova {
namespace {

constexpr char kSource[] = "ModCommon Phasenversatz";
// The analysis array's own "index out of range" failure: it ends the call like error 9.
constexpr int32_t kAnalysisArrayRangeError = 20018;

enum class StepOutcome { Done, Skipped, EndCall };

KernelMessageSink& MessageSink() {
  static KernelMessageSink sink;
  return sink;
}

void TellUser(const std::string& text) {
  if (MessageSink()) {
    MessageSink()(text);
  } else {
    AddMessage(text, true);
  }
}

template <typename Step>
StepOutcome RunStep(bool trap, bool& failed, Step&& step) {
  for (;;) {
    try {
      step();
      return StepOutcome::Done;
    } catch (const std::exception& e) {
      if (!trap) throw;
      failed = true;
      const int32_t number = ErrorNumber(e);
      if (number == err::kSubscriptOutOfRange || number == kAnalysisArrayRangeError) return StepOutcome::EndCall;
      const int16_t answer = HandleError(kSource, e);
      if (answer == MsgRetry) continue;
      if (answer == MsgIgnore) return StepOutcome::Skipped;
      return StepOutcome::EndCall;
    }
  }
}

std::span<const double> BlockRow(const Array2D& block, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= block.Rows()) ThrowSubscriptOutOfRange();
  return block.Row(static_cast<size_t>(row));
}

// The row the head of a stretch past the block's end comes from: the block before, or the same block.
std::span<const double> HeadSource(const KernelCycle& cycle, int32_t channel) {
  return cycle.previous.Empty() ? BlockRow(cycle.block, channel) : BlockRow(cycle.previous, channel);
}

double SamplesPerBlock(const MessParameterRecord& mp, int16_t sampleStep) {
  if (sampleStep == 0) throw Error(err::kDivisionByZero, "Division by zero");
  return static_cast<double>(mp.CdmPerCycle) / sampleStep;
}

const ChannelPositions& PositionsOf(const KernelPlan& plan, int32_t channel) {
  if (channel < 0 || static_cast<size_t>(channel) >= plan.channels.size()) ThrowSubscriptOutOfRange();
  return plan.channels[static_cast<size_t>(channel)];
}

ScaledRow ScaledChannel(const KernelCycle& cycle, const MotorDataRecord& md, int32_t channel) {
  return ScaledRow{BlockRow(cycle.block, channel), md.ScaleFactor(channel), md.ScaleOffset(channel)};
}

std::string ZeroPointText(ThermodynamicZeroStatus status, int32_t channel, const MessParameterRecord& mp) {
  const std::string cylinder = std::to_string(channel + 1);
  constexpr std::string_view kAngle = "0.0";
  const std::string points =
      FormatWithPoint(mp.RefPoint1, kAngle) + "° and " + FormatWithPoint(mp.RefPoint2, kAngle) + "°";
  if (status == ThermodynamicZeroStatus::EqualVolumes) {
    return "Zero point correction: the cylinder volumes at the reference points " + points +
           " are equal (cylinder " + cylinder +
           "), so the thermodynamic zero point cannot be determined. The previous zero offsets are kept "
           "for this run; choose reference points of different volume.";
  }
  return "Zero point correction: the cylinder volume at the reference points " + points +
         " is zero or invalid (cylinder " + cylinder +
         "), so the thermodynamic zero point cannot be determined. The previous zero offsets are kept for "
         "this run; check the engine geometry.";
}

void DetermineZeroOffset(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                         const KernelPlan& plan, int32_t ch, KernelRunState& run) {
  const MessParameterRecord& mp = records.messParameter;
  const MotorDataRecord& md = records.motorData;
  const BerechnungsParameterRecord& bp = records.berechnungsParameter;
  CycleRecord& record = cycle.record;
  if (!mp.ZeroPointCorrection.ToBool()) {
    record.ZeroOffset(ch) = 0.0F;
    return;
  }
  const ScaledRow row = ScaledChannel(cycle, md, ch);
  const ChannelPositions& pos = PositionsOf(plan, ch);
  const int32_t halfWidth = settings.zeroCorrectionAvePoints;
  const auto correctionPosition = [&plan, &pos, &bp] {
    if (!plan.driftValid) bp.ManualDriftPos.ToDouble();  // raises the type mismatch of a text
    return pos.correction;
  };

  if (bp.ZeroCorrType == 0) {
    const ThermodynamicZeroResult r =
        ThermodynamicZeroOffset(row, pos.refPoint1, pos.refPoint2, halfWidth, record.RefVolume1(ch),
                                record.RefVolume2(ch), records.motorGeometry.PolytropicExponent(ch));
    if (r.status == ThermodynamicZeroStatus::Computed) {
      record.ZeroOffset(ch) = r.offset;
    } else if (r.status != ThermodynamicZeroStatus::NoSamples && !run.zeroPointReported) {
      run.zeroPointReported = true;
      TellUser(ZeroPointText(r.status, ch, mp));
    }
    return;
  }
  if (bp.ZeroCorrType == 1) {
    if (const auto offset = KnownZeroOffset(row, correctionPosition(), halfWidth, bp.ZeroCorrValue[0])) {
      record.ZeroOffset(ch) = *offset;
    }
    return;
  }
  const int32_t ref = md.CylinderCount + bp.ZeroCorrChannel;
  const ScaledRow reference = ScaledChannel(cycle, md, ref);
  record.ZeroOffset(ch) = MeasuredZeroOffset(row, correctionPosition(), halfWidth, reference,
                                             PositionsOf(plan, ref).reference, bp.ZeroCorrFilter);
}

// Fills `out` with n samples of channel ch from position s, scaled: raw × factor + offset.
void TakeScaled(const KernelCycle& cycle, int32_t ch, int32_t s, int32_t n, double samplesPerBlock, float factor,
                float offset, std::vector<double>& out) {
  TakeBlockStretch(BlockRow(cycle.block, ch), HeadSource(cycle, ch), s, n, samplesPerBlock, out);
  const double f = factor;
  const double o = offset;
  for (double& v : out) v = v * f + o;
}

float CorrectedOffset(const MotorDataRecord& md, const CycleRecord& record, int32_t ch) {
  return md.ScaleOffset(ch) - record.ZeroOffset(ch);
}

void FullCycleStage(const KernelCycle& cycle, KernelRecords& records, const KernelPlan& plan, int32_t ch,
                    KernelWorkspace& ws) {
  const VolumeTablesRecord& tables = records.volumeTables;
  if (!tables.FullCycleMode) return;
  const MessParameterRecord& mp = records.messParameter;
  CycleRecord& record = cycle.record;
  if (!mp.XmepOn) {
    record.NMEP(ch) = kInvalidResult;
    record.IMEP(ch) = kInvalidResult;
    record.PMEP(ch) = kInvalidResult;
    return;
  }
  const MotorDataRecord& md = records.motorData;
  TakeScaled(cycle, ch, PositionsOf(plan, ch).cycleStart, plan.fullCycleCount, SamplesPerBlock(mp, cycle.sampleStep),
             md.ScaleFactor(ch), CorrectedOffset(md, record, ch), ws.stretch);
  const bool fourStroke = FourStrokeMeanPressures(md.EngineType);
  const IndicatedResults r =
      FullCycleResults(ws.stretch, ch, tables, fourStroke, mp.MisfireThreshold.ToDouble(), cycle.speed);
  record.NMEP(ch) = r.nmep;
  record.IMEP(ch) = r.imep;
  record.PMEP(ch) = r.pmep;
  BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) ThrowSubscriptOutOfRange();
  (*misfire)(ch) = Variant(r.misfire);
  cycle.summary.IndicatedWork(ch) = r.work;
  cycle.summary.IndicatedPower(ch) = r.power;
  cycle.summary.IndicatedTorque(ch) = r.torque;
}

void StoreWindow(const KernelCycle& cycle, KernelRecords& records, const KernelPlan& plan, int32_t ch,
                 KernelWorkspace& ws) {
  const MessParameterRecord& mp = records.messParameter;
  const MotorDataRecord& md = records.motorData;
  CycleRecord& record = cycle.record;
  const bool cylinder = ch < md.CylinderCount;
  const float offset = cylinder ? CorrectedOffset(md, record, ch) : md.ScaleOffset(ch);
  TakeScaled(cycle, ch, PositionsOf(plan, ch).windowStart, records.volumeTables.WindowPoints,
             SamplesPerBlock(mp, cycle.sampleStep), md.ScaleFactor(ch), offset, ws.stretch);

  BoundedArray<double>& curves = record.Curves;
  if (curves.Rank() != 2 || ch < curves.Lower(0) || ch > curves.Upper(0)) ThrowSubscriptOutOfRange();
  // Curves is stored with the channel index running fastest: sample i of the channel lies `rows`
  // elements after sample i - 1.
  const size_t rows = static_cast<size_t>(curves.Count(0));
  const size_t columns = static_cast<size_t>(curves.Count(1));
  double* out = curves.data() + (ch - curves.Lower(0));
  const size_t n = ws.stretch.size();
  const size_t stored = n < columns ? n : columns;
  for (size_t i = 0; i < stored; ++i) out[i * rows] = ws.stretch[i];
  if (stored < n) ThrowSubscriptOutOfRange();
}

}  // namespace

KernelSettings KernelSettings::FromProgram() {
  KernelSettings s;
  const ProgramSettings& ps = Settings();
  s.syncCheck = SyncCheckSettings{ps.SynCheckAlways, ps.SynCheckNever, ps.PhaseShiftHalfCycle};
  s.zeroCorrectionAvePoints = ps.ZeroCorrectionAvePoints;
  s.windowEndInclusive = Program().WindowEndInclusive;
  s.errorTrapping = MessenHooks().errorTrapping();
  return s;
}

KernelRecords KernelRecords::ProgramWide() {
  return KernelRecords{MessParameter(), MotorData(), MotorGeometry(), BerechnungsParameter(), VolumeTables()};
}

void SetKernelMessageSink(KernelMessageSink sink) { MessageSink() = std::move(sink); }

KernelResult Phasenversatz(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                           bool& measureDataOK, KernelRunState& run, KernelWorkspace& workspace) {
  KernelResult result;
  bool failed = false;
  const bool trap = settings.errorTrapping;

  if (SyncCheckDue(settings.syncCheck, measureDataOK)) {
    const StepOutcome o = RunStep(trap, failed, [&] {
      CheckCycleSync(cycle.block, records.motorData, records.messParameter, cycle.record.Resolution,
                     settings.syncCheck, measureDataOK);
    });
    if (o == StepOutcome::EndCall) return result;
    result.syncChecked = o == StepOutcome::Done;
  }

  const int32_t cylinders = records.motorData.CylinderCount;
  const int32_t channels = cylinders + records.motorData.AdditionalChannels;
  const KernelPlan* plan = nullptr;
  if (RunStep(trap, failed, [&] {
        plan = &workspace.plans.PlanFor(records.messParameter, records.motorData, records.berechnungsParameter,
                                        cycle.record.Resolution, settings.windowEndInclusive, channels);
      }) != StepOutcome::Done) {
    return result;
  }

  for (int32_t ch = 0; ch < channels; ++ch) {
    if (RunStep(trap, failed, [&] { BlockRow(cycle.block, ch); }) == StepOutcome::EndCall) return result;
    if (ch < cylinders) {
      if (RunStep(trap, failed, [&] { DetermineZeroOffset(cycle, records, settings, *plan, ch, run); }) ==
          StepOutcome::EndCall) {
        return result;
      }
      if (RunStep(trap, failed, [&] { FullCycleStage(cycle, records, *plan, ch, workspace); }) ==
          StepOutcome::EndCall) {
        return result;
      }
    }
    const StepOutcome stored = RunStep(trap, failed, [&] { StoreWindow(cycle, records, *plan, ch, workspace); });
    if (stored == StepOutcome::EndCall) return result;
    if (stored == StepOutcome::Done) ++result.channelsStored;
  }
  result.good = !failed;
  return result;
}

}  // namespace ignova
