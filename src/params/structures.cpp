/*
 * Brings the shared parameter and measurement records to sizes that fit one another.
 * InitStructures drives the work as a fixed list of steps: implausible parameters are replaced
 * first, then the cycle buffer is reallocated, trace colours and per-channel arrays are adjusted,
 * the cycle records are sized and finally the volume tables. Later steps read what earlier ones
 * left in the global records, such as the window length and the resolution of record 0, so their
 * order cannot be changed freely. ReDimStructures can also be called by itself and therefore
 * checks the counts it uses again.
 */
#include "params/structures.h"

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/hooks.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <limits>
#include <string>

namespace ignova {

namespace {

// Resizes a per-channel array to 0..upper; with `preserve` every element whose index exists before and
// after keeps its value.
template <typename T>
void ResizeChannels(BoundedArray<T>& a, int32_t upper, bool preserve) {
  BoundedArray<T> out(0, upper);
  if (preserve && a.Rank() == 1) {
    // Going from 0..5 to upper bound 3 keeps elements 0 to 3 and drops 4 and 5; going to 7 leaves
    // 6 and 7 as the new array created them. Elements are moved, which is harmless because the old
    // array is replaced right after the loop.
    for (int32_t i = 0; i <= upper; ++i) {
      if (a.Has(i)) out[i] = std::move(a[i]);
    }
  }
  a = std::move(out);
}

int16_t ClampToInt16(double v) {
  // Written as a negated comparison so that NaN also gives 0. Fractions are cut off and large
  // values stop at the limit: 2.7 becomes 2, 40000 becomes 32767.
  if (!(v > 0)) return 0;
  return static_cast<int16_t>(std::min<double>(v, std::numeric_limits<int16_t>::max()));
}

bool VariantFlag(const Variant& v) { return v.NumberOr(0) != 0; }

// Has to run before the buffer is allocated and the resolution is formed: ScopeBuffer is converted
// to an unsigned size there, where a negative value would turn into a huge one, and CdmPerCycle is
// a divisor.
void ForceParameterDefaults() {
  MessParameterRecord& mp = MessParameter();
  if (mp.ScopeBuffer < 1) mp.ScopeBuffer = 1;
  if (mp.CdmPerCycle < 1) mp.CdmPerCycle = 720;
  // Both ends are replaced together, so a window from 90 to 90, or one whose end lies before its
  // start, becomes -30 to 90.
  if (mp.WindowEnd - mp.WindowStart < 1) {
    mp.WindowStart = -30;
    mp.WindowEnd = 90;
  }
  // With equal points the two reference volumes of a cylinder would be taken at the same angle.
  if (mp.RefPoint1 == mp.RefPoint2) {
    mp.RefPoint1 = -150;
    mp.RefPoint2 = 60;
  }
  if (MotorData().CylinderCount < 1) MotorData().CylinderCount = 1;
}

// The default trace colours: kept when their upper bound is C+A+1 or the list size n, else rebuilt from
// the default colour table (entries 0..n-1, entry n empty; user colours are lost).
int32_t ColorListSize(const MotorDataRecord& md) {
  // 6 cylinders and 4 additional channels give 16, 12 and 8 give 20.
  const int32_t channels = md.CylinderCount + md.AdditionalChannels;
  return channels > 16 ? channels : 16;
}

bool ChannelColorsKept(const MotorDataRecord& md, const MessParameterRecord& mp) {
  const int32_t channels = md.CylinderCount + md.AdditionalChannels;
  const BoundedArray<Variant>& colors = mp.ChannelColor;
  // With 10 channels a list with upper bound 11 or 16 is kept; an upper bound of 12 leads to a
  // rebuild.
  return !colors.empty() && colors.Rank() == 1 &&
         (colors.Upper() == channels + 1 || colors.Upper() == ColorListSize(md));
}

void CheckChannelColors() {
  if (ChannelColorsKept(MotorData(), MessParameter())) return;
  const int32_t n = ColorListSize(MotorData());
  const std::vector<int32_t> table = ParamHooks().defaultColors();
  BoundedArray<Variant> fresh(0, n);
  for (int32_t i = 0; i < n; ++i) {
    // The list is built in a local array and moved into the parameter set at the end, so a default
    // table that is too short raises the error while the old colours are still in place.
    if (i >= static_cast<int32_t>(table.size())) ThrowSubscriptOutOfRange();
    fresh[i] = Variant(table[i]);
  }
  MessParameter().ChannelColor = std::move(fresh);
}

}  // namespace

// Decides with the same two helpers as CheckChannelColors but on records passed in, so a set-up
// can be tested before it becomes the live one. With 20 channels, no fitting colours and a default
// table of 16 entries it throws; a fitting list passes however short the table is.
void CheckChannelColorsFit(const MotorDataRecord& motorData, const MessParameterRecord& messParameter) {
  if (ChannelColorsKept(motorData, messParameter)) return;
  const int32_t needed = ColorListSize(motorData);
  const auto available = static_cast<int32_t>(ParamHooks().defaultColors().size());
  if (needed <= available) return;
  throw Error(err::kSubscriptOutOfRange,
              "The set-up has " + std::to_string(motorData.CylinderCount + motorData.AdditionalChannels) +
                  " channels without trace colours; default colours exist for at most " +
                  std::to_string(available) + ".");
}

namespace {

float RecordResolution() {
  // Formed in 32-bit arithmetic: the 16-bit product of the system overflowed for coarse resolutions.
  const int32_t pulses = static_cast<int32_t>(EngineCycle().DegreesPerCycle) * MessParameter().ResolutionIndex;
  // The angle step between two samples: 720 degrees, index 1 and 1440 pulses give 0.5. The divisor
  // is at least 1 once ForceParameterDefaults has run.
  return static_cast<float>(static_cast<double>(pulses) / MessParameter().CdmPerCycle);
}

// One empty record with every array at the size of the current configuration.
void SizeCycleRecord(CycleRecord& rec, CycleSummary& summary, int32_t windowPoints, bool allCurves) {
  const MessParameterRecord& mp = MessParameter();
  const int32_t cyl = MotorData().CylinderCount;
  const int32_t add = MotorData().AdditionalChannels;
  const int32_t lastSample = windowPoints - 1;
  // A curve type that is switched off keeps the single sample 0 per cylinder, so its array still
  // exists with a valid first element; switched on, it spans the window. The derivative and
  // heat-release bounds below follow the same scheme.
  const int32_t knockLast = (mp.KnockOn || allCurves) ? lastSample : 0;
  const int32_t derivativeLast =
      (allCurves || VariantFlag(mp.DerivativeOn) || VariantFlag(mp.MaxPressureRiseOn)) ? lastSample : 0;
  const int32_t heatLast = (mp.HeatReleaseOn || allCurves) ? lastSample : 0;

  // The upper bound is the channel count itself: 4 cylinders and 2 additional channels give rows 0
  // to 6. The per-cylinder arrays below end at cyl - 1, here 3.
  rec.Curves.ReDim2(cyl + add, lastSample);
  rec.ZeroOffset.ReDim(0, cyl - 1);
  rec.LowPassCurves.ReDim2(cyl - 1, knockLast);
  rec.HighPassCurves.ReDim2(cyl - 1, knockLast);
  for (BoundedArray<Variant>* a : {&rec.LowPassMax, &rec.LowPassMin, &rec.LowPassMaxIndex, &rec.LowPassMinIndex,
                                   &rec.PressureMax, &rec.PressureMin, &rec.PressureMaxAngle, &rec.PressureMinIndex,
                                   &rec.PressureRiseMax, &rec.PressureRiseMaxAngle}) {
    a->ReDim(0, cyl - 1);
  }
  for (BoundedArray<float>* a : {&rec.E10, &rec.E50, &rec.E90, &rec.KnockFactor, &rec.KnockEvent,
                                 &rec.KnockRefAngle, &rec.IMEP, &rec.PMEP, &rec.NMEP, &rec.RefVolume1,
                                 &rec.RefVolume2}) {
    a->ReDim(0, cyl - 1);
  }
  BoundedArray<double> heat;
  heat.ReDim2(cyl - 1, heatLast);
  // QHCurves has to be filled first, because the next line moves the array away.
  rec.QHCurves = Variant::Array(heat);
  rec.IHCurves = Variant::Array(std::move(heat));
  rec.DerivativeCurves.ReDim2(cyl - 1, derivativeLast);
  rec.AQChannelValues = Variant::Array(BoundedArray<float>(0, 24));
  rec.Misfire = Variant::Array(BoundedArray<Variant>(0, cyl - 1));
  rec.E05 = Variant::Array(BoundedArray<Variant>(0, cyl - 1));
  rec.BurnPointUser = Variant::Array(BoundedArray<Variant>(0, cyl - 1));
  rec.InjectionStart = Variant::Array(BoundedArray<Variant>(0, add));
  rec.InjectionEnd = Variant::Array(BoundedArray<Variant>(0, add));

  for (BoundedArray<float>* a : {&summary.IndicatedWork, &summary.IndicatedPower, &summary.IndicatedTorque,
                                 &summary.CombustionStart, &summary.CombustionEnd, &summary.CombustionDuration}) {
    a->ReDim(0, cyl - 1);
  }
}

void BuildCycleRecords(bool allCurves) {
  const int32_t n = MessParameter().ScopeBuffer;
  // The upper end is included: a ScopeBuffer of 200 means records 0 to 200, which is why
  // InitStructures allocates one more than the parameter says.
  for (int32_t i = 0; i <= n; ++i) {
    // With 200 cycles, record 50 reports 100 / 200 * 50 = 25 percent.
    ShowStatus("", n > 0 ? static_cast<double>(RoundHalfEven(100.0 / n * i)) : 100.0);
    CycleRecord& rec = Cycles().at(i);
    rec.Resolution = RecordResolution();
    // Needs the resolution set just above and has to precede the sizing call, which takes the
    // window length from here. The parameters do not change in the loop, so the value left for
    // SizeVolumeTables holds for the whole buffer.
    VolumeTables().WindowPoints = static_cast<int16_t>(
        AngleToIndex(static_cast<float>(MessParameter().WindowEnd - MessParameter().WindowStart), rec.Resolution) +
        Program().WindowEndInclusive);
    SizeCycleRecord(rec, CycleSummaries().at(i), VolumeTables().WindowPoints, allCurves);
    // Comes after the sizing, which creates these arrays with one element per cylinder; additional
    // channels have no reference volume.
    for (int k = 0; k < MotorData().CylinderCount; ++k) {
      rec.RefVolume1[k] = Volumen(MessParameter().RefPoint1, k);
      rec.RefVolume2[k] = Volumen(MessParameter().RefPoint2, k);
    }
  }
}

// Runs after BuildCycleRecords, from which it takes WindowPoints and the resolution of record 0.
void SizeVolumeTables() {
  VolumeTablesRecord& t = VolumeTables();
  const MessParameterRecord& mp = MessParameter();
  const EngineCycleValues& ec = EngineCycle();
  const int32_t cyl = MotorData().CylinderCount;
  t.VolumeTable.ReDim2(cyl, t.WindowPoints - 1);
  t.AngleAxis.ReDim(0, t.WindowPoints - 1);
  // True when the window is shorter than the engine cycle: -30 to 90 covers 120 degrees, less than
  // a cycle of 720. The half-step table then spans the entire cycle, otherwise the window.
  t.FullCycleMode = (mp.WindowEnd - mp.WindowStart) < (ec.CycleEndAngle - ec.CycleStartAngle);
  int32_t halfStepLast = t.WindowPoints;
  if (t.FullCycleMode) {
    halfStepLast = AngleToIndex(static_cast<float>(ec.CycleEndAngle - ec.CycleStartAngle), Cycles().at(0).Resolution) +
                   Program().WindowEndInclusive;
  }
  t.VolumeHalfStep.ReDim2(cyl, halfStepLast);
}

}  // namespace

// The counts are corrected in the first step because the sizes in the steps after it are computed
// from them. The arrays sized by n run from 0 to the channel count inclusive, so 4 cylinders and 2
// additional channels give 0 to 6.
void ReDimStructures(bool preserve) {
  MotorDataRecord& md = MotorData();
  MotorGeometryRecord& geo = MotorGeometry();
  RunGuardedSteps("ClsMessen ReDimStructures", {
      [&] {
        if (md.CylinderCount < 1) md.CylinderCount = 1;
        if (md.AdditionalChannels < 0) md.AdditionalChannels = 0;
        if (geo.AQChannelCount.NumberOr(0) < 0) geo.AQChannelCount = Variant(int16_t{0});
      },
      [&] { SetEngineCycleConstants(md.EngineType); },
      [&] {
        const int32_t n = md.CylinderCount + md.AdditionalChannels;
        ResizeChannels(md.IgnitionOffset, n, preserve);
        ResizeChannels(md.ScaleFactor, n, preserve);
        ResizeChannels(md.ScaleOffset, n, preserve);
        ResizeChannels(md.Unit, n, preserve);
        ResizeChannels(md.PistonOffset, n, preserve);
        ResizeChannels(md.InputChannel, n, preserve);
        ResizeChannels(md.ChannelName, n, preserve);
        ResizeChannels(md.ModuleGain, n, preserve);
        ResizeChannels(md.ModuleType, n, preserve);
        ResizeChannels(md.CardOffset, n, preserve);
        for (BoundedArray<float>* a : {&geo.Bore, &geo.Stroke, &geo.PolytropicExponent, &geo.PistonRodDiameter,
                                       &geo.ConRodLength, &geo.CompressionRatio, &geo.CrankOffset}) {
          ResizeChannels(*a, n, preserve);
        }
        ResizeChannels(geo.CylinderOfChannel, n, preserve);
        // The count is stored as a variant and may hold something other than a 16-bit number, so
        // it is brought into range before it serves as an upper bound.
        const int16_t aqTop = ClampToInt16(geo.AQChannelCount.NumberOr(0));
        AcquisitionChannelsRecord& aq = AcquisitionChannels();
        ResizeChannels(aq.ChannelName, aqTop, preserve);
        ResizeChannels(aq.ChannelType, aqTop, preserve);
        ResizeChannels(aq.ChannelInfo, aqTop, preserve);
        BerechnungsParameterRecord& bp = BerechnungsParameter();
        ResizeChannels(bp.SoiUse, md.AdditionalChannels, preserve);
        ResizeChannels(bp.SoiChannel, md.AdditionalChannels, preserve);
        ResizeChannels(bp.SoiLimit, md.AdditionalChannels, preserve);
      },
      [&] { ResultSlots().ReDimPreserveLast(kResultSlotTop, md.CylinderCount + md.AdditionalChannels); },
      [&] {
        // A direct call does not pass through ForceParameterDefaults, so ScopeBuffer may still be
        // below 1 here; the lists then get the single element 0.
        const int32_t n = MessParameter().ScopeBuffer;
        const BoundedArray<Variant> empty(0, n < 1 ? 0 : n);
        for (ResultSlot& slot : ResultSlots()) {
          slot.Values = empty;
          slot.Mean = empty;
          slot.Max = empty;
          slot.Min = empty;
          slot.StdDev = empty;
        }
      },
  });
}

void InitStructures(bool allCurves) {
  // Rebuilding the cycle buffer inside another operation that walks it (and lets messages run) would
  // pull the records from under it.
  const BufferOperation operation(NewParameterSetOperationName());
  // Stands outside the guarded steps so that the refusal reaches the caller as an exception,
  // before anything has been altered.
  operation.ThrowIfRefused();
  ResetGeometryReports();
  RunGuardedSteps("ModCommon InitStructures", {
      [] { CurrentCycle() = 0; },
      [] { ShowStatus(GetText(5001), 0); },
      [] {
        MessParameter().WindowWidthRef = 30;
        MessParameter().WindowWidthKnock = 30;
      },
      [] { ParamHooks().bindAnalysisControls(); },
      [] { ForceParameterDefaults(); },
      [] {
        // One record more than ScopeBuffer, for the indexes 0 to ScopeBuffer. Swapping with a
        // temporary vector gives the memory back, whereas clear() would keep the capacity.
        const size_t records = static_cast<size_t>(MessParameter().ScopeBuffer) + 1;
        // Release the old buffer before the new one is allocated, so both never coexist.
        std::vector<CycleRecord>().swap(Cycles());
        std::vector<CycleSummary>().swap(CycleSummaries());
        Cycles().resize(records);
        CycleSummaries().resize(records);
      },
      [] { CheckChannelColors(); },
      [] { ReDimStructures(true); },
      [] {
        VolumeTables().DisplacementVolume.ReDim(0, MotorData().CylinderCount + MotorData().AdditionalChannels);
      },
      [allCurves] { BuildCycleRecords(allCurves); },
      [] { SizeVolumeTables(); },
      [] { PosVolBerechnung(); },
  });
  // Closed on every path: a progress window left up would keep the main window disabled.
  HideStatus();
}

}  // namespace ignova
