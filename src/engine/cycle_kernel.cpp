/*
 * Fills one cycle record from a block of samples, with two ways through the channels.
 * Phasenversatz runs the synchronisation check, fetches the position plan and tries to compute the
 * channels side by side; if that gives no result, it goes through them one by one. Steps that may
 * fail run inside RunStep, which turns an exception into an outcome and sets the call's one failed
 * flag, and that flag decides whether the cycle is good. The workspace carries the plans, the
 * buffers and the offered curves from call to call, while the run state makes sure that the zero
 * point message comes once.
 */
#include "engine/cycle_kernel.h"

#include "engine/engine_hooks.h"
#include "engine/kernel_channels.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/utilities.h"

#include <optional>
#include <utility>

namespace ignova {
namespace {

constexpr char kSource[] = "ModCommon Phasenversatz";
// The analysis array's own "index out of range" failure: it ends the call like error 9.
constexpr int32_t kAnalysisArrayRangeError = 20018;

// Skipped means the step failed and the user chose Ignore. The channel steps go on after it, but
// the plan step accepts Done only.
enum class StepOutcome { Done, Skipped, EndCall };

// The sink starts empty, and TellUser then falls back to the message window.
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

// Runs a step until it completes or an answer ends it. Retry starts the step again from its
// beginning, so a step must bear being repeated after a partial run. The failed flag is never
// cleared here: a step that fails once and succeeds on Retry returns Done, yet the cycle is still
// not good.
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
      // Tested before HandleError is called, so these two errors end the call without a question.
      if (number == err::kSubscriptOutOfRange || number == kAnalysisArrayRangeError) return StepOutcome::EndCall;
      const int16_t answer = HandleError(kSource, e);
      if (answer == MsgRetry) continue;
      if (answer == MsgIgnore) return StepOutcome::Skipped;
      return StepOutcome::EndCall;
    }
  }
}

// The channel is counted from 0 and the text from 1, so channel 0 is reported as cylinder 1. Any
// status other than EqualVolumes gets the second text.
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

// Without a new offset the record's ZeroOffset is left as it is, and the user is told at most once
// per run.
void ApplyZeroOffset(const ZeroOffsetOutcome& zero, const MessParameterRecord& mp, CycleRecord& record, int32_t ch,
                     KernelRunState& run) {
  if (zero.offset) {
    record.ZeroOffset(ch) = *zero.offset;
  } else if (zero.NeedsTelling() && !run.zeroPointReported) {
    // Set before the message goes out: if TellUser throws and the answer is Retry, the repeated
    // step finds the flag set, does nothing and completes.
    run.zeroPointReported = true;
    TellUser(ZeroPointText(zero.status, ch, mp));
  }
}

void DetermineZeroOffset(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                         const KernelPlan& plan, int32_t ch, KernelRunState& run) {
  ApplyZeroOffset(ChannelZeroOffset(cycle, records, settings, plan, ch), records.messParameter, cycle.record, ch, run);
}

void FullCycleStage(const KernelCycle& cycle, KernelRecords& records, const KernelPlan& plan, int32_t ch,
                    KernelWorkspace& ws) {
  StoreFullCycle(cycle, ch, ChannelFullCycle(cycle, records, plan, ch, std::nullopt, ws.stretch));
}

void StoreWindow(const KernelCycle& cycle, KernelRecords& records, const KernelPlan& plan, int32_t ch,
                 KernelWorkspace& ws) {
  // The stretch buffer is shared by all channels, so the curve must be copied into Curves before
  // the next stage uses the buffer again.
  ChannelWindow(cycle, records, plan, ch, std::nullopt, ws.stretch);
  StoreCurve(cycle.record.Curves, ch, ws.stretch);
}

// Every channel one after the other: the way that keeps every failure's question in its place.
KernelResult ChannelsOneByOne(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                              const KernelPlan& plan, bool& failed, KernelRunState& run, KernelWorkspace& workspace) {
  // The early returns below leave good at false but keep the count of curves already stored.
  KernelResult result;
  const bool trap = settings.errorTrapping;
  const int32_t cylinders = records.motorData.CylinderCount;
  const int32_t channels = cylinders + records.motorData.AdditionalChannels;
  for (int32_t ch = 0; ch < channels; ++ch) {
    // The result is dropped; the call is there so that trouble with the channel's row comes up as
    // a step of its own, before anything is written for this channel.
    if (RunStep(trap, failed, [&] { BlockRow(cycle.block, ch); }) == StepOutcome::EndCall) return result;
    // Cylinder channels come first: with 4 cylinders and 2 additional channels, 0 to 3 go through
    // these stages and 4 and 5 get only their window curve.
    if (ch < cylinders) {
      if (RunStep(trap, failed, [&] { DetermineZeroOffset(cycle, records, settings, plan, ch, run); }) ==
          StepOutcome::EndCall) {
        return result;
      }
      if (RunStep(trap, failed, [&] { FullCycleStage(cycle, records, plan, ch, workspace); }) ==
          StepOutcome::EndCall) {
        return result;
      }
    }
    const StepOutcome stored = RunStep(trap, failed, [&] { StoreWindow(cycle, records, plan, ch, workspace); });
    if (stored == StepOutcome::EndCall) return result;
    // A skipped curve is not counted: with one of 6 ignored the loop still finishes, and the count
    // is 5.
    if (stored == StepOutcome::Done) ++result.channelsStored;
  }
  // The flag also covers the synchronisation check, so a failure ignored there spoils the cycle
  // even when every channel succeeds.
  result.good = !failed;
  return result;
}

// The window curves of every channel, just written into `table`, for the cycle's calculation.
void OfferCurves(const BoundedArray<double>& table, int32_t channels, KernelWorkspace& workspace) {
  workspace.freshRows.clear();
  for (int32_t ch = 0; ch < channels; ++ch) {
    // These point into workspace.channels, so the offer holds only as long as that vector and its
    // windows are left alone.
    workspace.freshRows.push_back(&workspace.channels[static_cast<size_t>(ch)].window);
  }
  workspace.freshTable = &table;
}

// The channels computed side by side, then written in channel order; the curves last, side by side by
// sample ranges. Empty when a channel failed: nothing is written then, and the cycle goes one by one.
std::optional<KernelResult> ChannelsSideBySide(const KernelCycle& cycle, KernelRecords& records,
                                               const KernelSettings& settings, const KernelPlan& plan, bool& failed,
                                               KernelRunState& run, KernelWorkspace& workspace) {
  const int32_t cylinders = records.motorData.CylinderCount;
  const int32_t channels = cylinders + records.motorData.AdditionalChannels;
  std::vector<KernelChannelWork>& work = workspace.channels;
  // The failed flag is not handed over, so a failure in here leaves it unset and the pass channel
  // by channel decides whether the cycle is good.
  if (!ComputeChannelsSideBySide(cycle, records, settings, plan, channels, work)) return std::nullopt;
  KernelResult result;
  result.channelsStored = channels;
  for (int32_t ch = 0; ch < cylinders && ch < channels; ++ch) {
    const KernelChannelWork& w = work[static_cast<size_t>(ch)];
    // Telling the user is the one thing here that can fail; it happens only where the offset stays as
    // it was, which is the offset the channel's curves were computed with.
    if (RunStep(settings.errorTrapping, failed,
                [&] { ApplyZeroOffset(w.zero, records.messParameter, cycle.record, ch, run); }) ==
        StepOutcome::EndCall) {
      // Channels before this one keep their curves: ending at channel 2 stores channels 0 and 1,
      // just as the pass channel by channel would.
      result.channelsStored = ch;
      break;
    }
    StoreFullCycle(cycle, ch, w.fullCycle);
  }
  StoreCurvesSideBySide(cycle.record.Curves, work, result.channelsStored, workspace.curveSources);
  // An ignored message failure leaves the count complete but the flag set, so the curves are
  // written and yet not offered.
  result.good = !failed && result.channelsStored == channels;
  if (result.good) OfferCurves(cycle.record.Curves, channels, workspace);
  return result;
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

// The members are references bound in the order they are declared, so the phase shift found by the
// check lands in the program's own record.
KernelRecords KernelRecords::ProgramWide() {
  return KernelRecords{MessParameter(), MotorData(), MotorGeometry(), BerechnungsParameter(), VolumeTables()};
}

FreshCurves TakeFreshCurves(KernelWorkspace& workspace) {
  // Only freshTable tells whether an offer stands; the rows stay behind, and a second call returns
  // an empty FreshCurves.
  const BoundedArray<double>* table = std::exchange(workspace.freshTable, nullptr);
  if (table == nullptr) return FreshCurves{};
  return FreshCurves{table, workspace.freshRows};
}

// An empty sink brings back the message window.
void SetKernelMessageSink(KernelMessageSink sink) { MessageSink() = std::move(sink); }

KernelResult Phasenversatz(const KernelCycle& cycle, KernelRecords& records, const KernelSettings& settings,
                           bool& measureDataOK, KernelRunState& run, KernelWorkspace& workspace) {
  KernelResult result;
  bool failed = false;
  const bool trap = settings.errorTrapping;
  workspace.freshTable = nullptr;  // an offer is for the cycle of the call that made it only

  // Comes before the plan because the check may change PhaseShift in messParameter, which the plan
  // is made from.
  if (SyncCheckDue(settings.syncCheck, measureDataOK)) {
    const StepOutcome o = RunStep(trap, failed, [&] {
      CheckCycleSync(cycle.block, records.motorData, records.messParameter, cycle.record.Resolution,
                     settings.syncCheck, measureDataOK);
    });
    if (o == StepOutcome::EndCall) return result;
    // After Ignore this stays false and the cycle goes on with the phase shift as it stands.
    result.syncChecked = o == StepOutcome::Done;
  }

  const int32_t channels = records.motorData.CylinderCount + records.motorData.AdditionalChannels;
  const KernelPlan* plan = nullptr;
  // Without a plan there is nothing to go on with, so Ignore ends the call here too. The pointer
  // refers to the workspace's plan cache, which must not be changed before the channels are done.
  if (RunStep(trap, failed, [&] {
        plan = &workspace.plans.PlanFor(records.messParameter, records.motorData, records.berechnungsParameter,
                                        cycle.record.Resolution, settings.windowEndInclusive, channels);
      }) != StepOutcome::Done) {
    return result;
  }
  // Side by side also pays on one thread: Curves is written once, in its own order, instead of once
  // per channel across the whole table.
  std::optional<KernelResult> stored = ChannelsSideBySide(cycle, records, settings, *plan, failed, run, workspace);
  if (!stored) stored = ChannelsOneByOne(cycle, records, settings, *plan, failed, run, workspace);
  // Both ways build a result of their own, so the outcome of the check has to be carried over.
  stored->syncChecked = result.syncChecked;
  return *stored;
}

}  // namespace ignova
