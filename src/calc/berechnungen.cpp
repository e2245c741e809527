#include "calc/berechnungen.h"

#include "calc/calc_hooks.h"
#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "calc/fresh_curves.h"
#include "calc/heat_release.h"
#include "calc/injection.h"
#include "calc/knock.h"
#include "calc/mean_pressure_stage.h"
#include "calc/peak_pressure.h"
#include "calc/pressure_rise.h"
#include "calc/result_statistics.h"
#include "calc/worker_pool.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/stopwatch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace ignova {

namespace {

constexpr char kSource[] = "ClsMessen Berechnungen";
constexpr int kUntimed = -1;

// Performance-window row of each stage time.
constexpr int kRowOfStage[] = {7, 5, 4, 6, 8, 9, 10};

StageTimes& LastTimes() {
  static StageTimes times{};
  return times;
}

bool FlagOn(const Variant& v) { return v.NumberOr(0.0) != 0.0; }

// Runs one stage of the call, timed into times[index] unless untimed. Returns false when the call must
// end: a record or table smaller than the parameters imply ends it silently, any other failure as the
// error handler answers (Retry runs the stage again, Ignore goes on with the next one).
template <typename Stage>
bool RunStage(bool trap, StageTimes& times, int index, Stage&& stage) {
  for (;;) {
    int16_t answer = 0;
    try {
      if (index == kUntimed) {
        stage();
        return true;
      }
      CTimer& timer = CalcTimer();
      timer.Start();
      stage();
      timer.Halt();
      times[static_cast<size_t>(index)] += std::max(0.0, timer.RunTime());
      return true;
    } catch (const std::exception& e) {
      if (!trap) throw;
      if (ErrorNumber(e) == err::kSubscriptOutOfRange) return false;
      answer = HandleError(kSource, e);
    }
    if (answer == 4) continue;
    return answer == 5;
  }
}

// The per-cylinder failures of one stage that ran on the workers, replayed in cylinder order on the
// calling thread: a cylinder whose stage failed takes the failure through RunStage as if it had
// happened there (the same error, the same question; Retry runs its stage again on the calling thread),
// and `after` follows each cylinder. False when the call must end.
template <typename Stage, typename After>
bool ReplayCylinders(bool trap, StageTimes& times, int index, int32_t cylinders,
                     std::vector<std::exception_ptr>& failures, Stage&& stage, After&& after) {
  for (int32_t c = 0; c < cylinders; ++c) {
    std::exception_ptr failure = failures[static_cast<size_t>(c)];
    if (failure != nullptr && !RunStage(trap, times, index, [&] {
          if (failure == nullptr) {
            stage(c);
            return;
          }
          std::exception_ptr first = failure;
          failure = nullptr;
          std::rethrow_exception(first);
        })) {
      return false;
    }
    if (!after(c)) return false;
  }
  return true;
}

// A stage's task for one cylinder on a worker: a failure is kept for the replay, never thrown.
template <typename Stage>
void KeepFailure(std::vector<std::exception_ptr>& failures, size_t cylinder, Stage& stage) {
  try {
    stage(static_cast<int32_t>(cylinder));
  } catch (...) {
    failures[cylinder] = std::current_exception();
  }
}

// A search done ahead on a worker for a stage that runs later on the calling thread: its result, or
// nothing when it failed (the stage then searches itself and meets the failure in its place).
template <typename T, typename Search>
void FindAhead(std::optional<T>& found, Search&& search) noexcept {
  try {
    found = search();
  } catch (...) {
    found.reset();
  }
}

template <typename T>
const T* FoundOrNull(const std::optional<T>& found) {
  return found ? &*found : nullptr;
}

// One batch on the calculation's workers made of the tasks of several stages, each stage one or more
// runs of consecutive task indices (the first added are taken first). Within the batch the stages
// overlap, so the time of each stays its wall time this way: the span from the earliest start to the
// latest end of all its own tasks, on whichever threads they ran, noted per task and combined after the
// join. The stages' parts on the calling thread before and after the batch are timed as usual and add
// to it.
class StageBatch {
 public:
  // Forgets the tasks of the last batch (the buffers stay for the next).
  void Clear() {
    parts_.clear();
    total_ = 0;
  }

  void Add(int stage, size_t count, std::function<void(size_t)> task) {
    if (count > 0) parts_.push_back({stage, total_, count, std::move(task)});
    total_ += count;
  }

  void Run(StageTimes& times) {
    using Clock = std::chrono::steady_clock;
    starts_.resize(total_);
    ends_.resize(total_);
    RunSideBySide(total_, [&](size_t i) {
      const Part& part = PartOf(i);
      starts_[i] = Clock::now();
      part.task(i - part.first);
      ends_[i] = Clock::now();
    });
    // Parts of one stage make one span.
    std::array<std::optional<std::pair<Clock::time_point, Clock::time_point>>, std::tuple_size_v<StageTimes>> spans;
    for (const Part& part : parts_) {
      const auto from = starts_.begin() + static_cast<std::ptrdiff_t>(part.first);
      const auto to = ends_.begin() + static_cast<std::ptrdiff_t>(part.first + part.count);
      const Clock::time_point first = *std::min_element(from, from + static_cast<std::ptrdiff_t>(part.count));
      const Clock::time_point last = *std::max_element(to - static_cast<std::ptrdiff_t>(part.count), to);
      auto& span = spans[static_cast<size_t>(part.stage)];
      span = span ? std::pair{std::min(span->first, first), std::max(span->second, last)} : std::pair{first, last};
    }
    for (size_t stage = 0; stage < spans.size(); ++stage) {
      if (spans[stage]) {
        times[stage] += std::chrono::duration<double, std::milli>(spans[stage]->second - spans[stage]->first).count();
      }
    }
  }

 private:
  struct Part {
    int stage;
    size_t first;
    size_t count;
    std::function<void(size_t)> task;
  };
  const Part& PartOf(size_t i) const {
    size_t k = 0;
    while (i >= parts_[k].first + parts_[k].count) ++k;
    return parts_[k];
  }

  std::vector<Part> parts_;
  size_t total_ = 0;
  std::vector<std::chrono::steady_clock::time_point> starts_;
  std::vector<std::chrono::steady_clock::time_point> ends_;
};

// The cylinder's curve smoothed at the heat-release order where the heat release reads it. The filter
// reaches `order` samples to either side, so smoothing the read span widened by that much gives the same
// values there as smoothing the whole curve. The other samples of `smoothed` are not read and are left
// as they are.
void SmoothForHeatRelease(std::span<const double> curve, int32_t cylinder, float resolution,
                          std::vector<double>& smoothed) {
  smoothed.resize(curve.size());
  const BoundedArray<double>& axis = VolumeTables().AngleAxis;
  if (axis.size() < curve.size() || curve.empty()) ThrowSubscriptOutOfRange();
  const SampleSpan span = HeatReleaseSamples(std::span<const double>(axis.data(), curve.size()),
                                             HeatReleaseSettingsFor(cylinder, resolution));
  if (span.last < span.first) return;
  const auto last = static_cast<int32_t>(curve.size()) - 1;
  const int32_t from = std::max(0, span.first - kHeatReleaseFilterOrder);
  const int32_t to = std::min(last, span.last + kHeatReleaseFilterOrder);
  thread_local std::vector<double> part;
  CalcHooks().signalFilter(curve.subspan(static_cast<size_t>(from), static_cast<size_t>(to - from + 1)),
                           kHeatReleaseFilterOrder, part);
  if (part.size() != static_cast<size_t>(to - from + 1)) ThrowSubscriptOutOfRange();
  std::copy(part.begin(), part.end(), smoothed.begin() + from);
}

void ReportStageTimes(StageTimes& times) {
  times[kStageTotal] = 0.0;
  for (int i = kStageKnock; i <= kStageInjection; ++i) times[kStageTotal] += times[i];
  // Rows 4 to 10 in order: statistics, derivation, heat release, knocking, mean pressures, injection, total.
  for (const int stage : {kStageStatistics, kStageDerivative, kStageHeatRelease, kStageKnock, kStageMeanPressures,
                          kStageInjection, kStageTotal}) {
    SetPerformanceTime(kRowOfStage[stage], times[static_cast<size_t>(stage)]);
  }
  LastTimes() = times;
}

// What tells apart calculations that take different times, for the choice of the way their batches
// run: the size of the record's curves (the engine's channels and samples) and the stages on.
uint64_t KindOfCalculation(const CycleRecord& rec, std::initializer_list<bool> stagesOn) {
  uint64_t kind = rec.Curves.size();
  for (const bool on : stagesOn) kind = kind << 1 | (on ? 1U : 0U);
  return kind;
}

// The whole call; false when it ended early.
bool Calculate(int32_t cycle, const FreshCurves& fresh, bool trap) {
  std::vector<CycleRecord>& cycles = Cycles();
  std::vector<CycleSummary>& summaries = CycleSummaries();
  if (cycle < 0 || static_cast<size_t>(cycle) >= cycles.size() || static_cast<size_t>(cycle) >= summaries.size()) {
    if (!trap) ThrowSubscriptOutOfRange();
    return false;
  }
  CycleRecord& rec = cycles[static_cast<size_t>(cycle)];
  CycleSummary& summary = summaries[static_cast<size_t>(cycle)];
  if (rec.SampleStep < 1) return false;

  StageTimes times{};
  Program().DisplaysRefreshed = true;  // the program's close reads that calculations have run

  const MessParameterRecord& mp = MessParameter();
  const bool knockOn = mp.KnockOn;
  const bool statisticsOn = mp.StatisticsOn;
  const bool heatReleaseOn = mp.HeatReleaseOn;
  const bool xmepOn = mp.XmepOn;
  const bool maxRiseOn = FlagOn(mp.MaxPressureRiseOn);
  const bool derivativeOn = maxRiseOn || FlagOn(mp.DerivativeOn);
  const bool windowMeanPressures = xmepOn && !VolumeTables().FullCycleMode;
  SideBySideCalculation calculation(KindOfCalculation(
      rec, {knockOn, statisticsOn, heatReleaseOn, xmepOn, maxRiseOn, derivativeOn, windowMeanPressures}));

  // Every channel's curve: the kernel's own buffers when it offers them for this record, else in one
  // pass over the record. The stages' rows are written table by table after the cylinder loop, timed
  // with their stage (and before the call ends early, so that what was computed stays).
  static std::vector<std::vector<double>> curves;
  static std::vector<double> smoothed;
  static RowWriter rows(true);
  const int32_t channels = MotorData().CylinderCount + MotorData().AdditionalChannels;
  if (!RunStage(trap, times, kUntimed, [&] { TakeOrReadCurves(rec.Curves, fresh, channels, curves); })) return false;
  struct FlushOnExit {
    ~FlushOnExit() {
      try {
        rows.Flush();
      } catch (...) {
      }
    }
  } flushRows;
  const int32_t cylinders = MotorData().CylinderCount;
  if (static_cast<size_t>(cylinders) > curves.size()) return false;
  // What the derivative and mean-pressure stages compute from the curves alone, for every cylinder at
  // once; the stages take it from there in their turn.
  static DerivativesAhead derivatives;
  static MeanPressuresAhead meanPressures;
  derivatives.rowsReady = derivatives.peaksReady = false;
  meanPressures.ready = false;
  const bool sideBySide = cylinders > 1 && CalculationThreads() > 1 && CalcHooks().signalFilterOnWorkers;
  if (!sideBySide) {
    if (derivativeOn) {
      RunStage(trap, times, kStageDerivative,
               [&] { ComputeDerivativesAhead(rec, curves, cylinders, maxRiseOn, derivatives); });
    }
    if (windowMeanPressures) {
      RunStage(trap, times, kStageMeanPressures, [&] { ComputeMeanPressuresAhead(curves, cylinders, meanPressures); });
    }
  }
  // Side by side: what every cylinder needs of the derivative, knock, heat-release and mean-pressure
  // stages and depends on nothing but the curves runs in one batch, so that the other threads fill the
  // time of the derivative's low-pass recursion (its groups come first and start at once). After the
  // join, on the calling thread and in the order of the one-thread loop: the failures replayed, the
  // statistics, and the parts of the stages that read across cylinders or were computed ahead.
  static std::vector<std::exception_ptr> knockFailures;
  static std::vector<std::exception_ptr> burnFailures;
  static std::vector<HeatReleaseResult> burns;
  // Found ahead in the batch (FindAhead): each cylinder's peak pressure, each additional channel's
  // injection and the additional channels' means.
  static std::vector<std::optional<PeakSearchResult>> pressurePeaks;
  static std::vector<std::optional<InjectionTiming>> injections;
  static std::optional<std::vector<double>> channelMeans;
  const auto additional = static_cast<size_t>(std::max<int32_t>(0, MotorData().AdditionalChannels));
  injections.assign(additional, std::nullopt);
  channelMeans.reset();
  const auto knockStage = [&](int32_t k) { KnockStage(rec, k, curves[static_cast<size_t>(k)], rows); };
  // The heat release has an error handler of its own, which asks the user; a worker must not. There the
  // failure is thrown instead and the cylinder left to the calling thread, which runs its heat release
  // again after the join and meets the failure with the same question and the same Retry.
  static std::vector<char> burnsAsking;
  const auto heatRelease = [&](int32_t k, FailureHandling failures) {
    thread_local std::vector<double> smoothedHere;
    SmoothForHeatRelease(curves[static_cast<size_t>(k)], k, rec.Resolution, smoothedHere);
    try {
      burns[static_cast<size_t>(k)] = Thermodynamik(smoothedHere, k, rec, summary, rows, failures);
    } catch (const std::exception&) {  // thrown on a worker only
      burnsAsking[static_cast<size_t>(k)] = 1;
      return;
    }
    summary.CombustionDuration[k] = summary.CombustionEnd[k] - summary.CombustionStart[k];
  };
  const auto heatReleaseStage = [&](int32_t k) { heatRelease(k, FailureHandling::Ask); };
  const auto heatReleaseOnWorker = [&](int32_t k) { heatRelease(k, FailureHandling::Throw); };
  if (sideBySide) {
    const auto count = static_cast<size_t>(cylinders);
    knockFailures.assign(count, nullptr);
    burnFailures.assign(count, nullptr);
    burns.assign(count, HeatReleaseResult{});
    burnsAsking.assign(count, 0);
    pressurePeaks.assign(count, std::nullopt);
    static StageBatch batch;
    batch.Clear();
    if (derivativeOn) {
      size_t groups = 0;
      RunStage(trap, times, kStageDerivative,
               [&] { groups = PrepareDerivativesAhead(rec, curves, cylinders, maxRiseOn, derivatives); });
      batch.Add(kStageDerivative, groups, [&](size_t g) { DerivativesAheadTask(rec, curves, derivatives, g); });
    }
    if (knockOn) batch.Add(kStageKnock, count, [&](size_t k) { KeepFailure(knockFailures, k, knockStage); });
    if (heatReleaseOn) {
      batch.Add(kStageHeatRelease, count, [&](size_t k) { KeepFailure(burnFailures, k, heatReleaseOnWorker); });
    }
    if (statisticsOn) {
      batch.Add(kStageStatistics, count,
                [&](size_t k) { FindAhead(pressurePeaks[k], [&] { return ArrayPeakSearch(curves[k]); }); });
    }
    // Only the channels in use: a channel without an injector signal costs nothing.
    static std::vector<size_t> injectors;
    injectors.clear();
    for (size_t n = 0; n < additional; ++n) {
      try {
        if (BerechnungsParameter().SoiUse[static_cast<int32_t>(n)] != 0.0F && count + n < curves.size()) {
          injectors.push_back(n);
        }
      } catch (...) {  // met in its place after the batch
      }
    }
    batch.Add(kStageInjection, injectors.size(), [&](size_t k) {
      const size_t n = injectors[k];
      FindAhead(injections[n], [&] { return ChannelInjection(static_cast<int32_t>(n), curves[count + n]); });
    });
    if (statisticsOn) {
      batch.Add(kStageStatistics, 1, [&](size_t) {
        FindAhead(channelMeans, [&] {
          std::vector<double> means;
          AdditionalChannelMeans(curves, means);
          return means;
        });
      });
    }
    if (windowMeanPressures) {
      size_t groups = 0;
      RunStage(trap, times, kStageMeanPressures, [&] { groups = PrepareMeanPressuresAhead(curves, cylinders, meanPressures); });
      batch.Add(kStageMeanPressures, groups, [&](size_t g) { MeanPressuresAheadTask(curves, meanPressures, g); });
    }
    batch.Run(times);
    if (derivativeOn) RunStage(trap, times, kStageDerivative, [&] { FinishDerivativesAhead(derivatives); });
    if (windowMeanPressures) RunStage(trap, times, kStageMeanPressures, [&] { FinishMeanPressuresAhead(meanPressures); });
  }
  if (sideBySide && knockOn &&
      !ReplayCylinders(trap, times, kStageKnock, cylinders, knockFailures, knockStage, [&](int32_t k) {
        return !statisticsOn || RunStage(trap, times, kStageStatistics, [&] { KnockStatistics(cycle, k); });
      })) {
    return false;
  }
  if (sideBySide) {
    for (int32_t c = 0; c < cylinders; ++c) {
      const std::span<const double> curve = curves[static_cast<size_t>(c)];
      if (derivativeOn && !RunStage(trap, times, kStageDerivative,
                                    [&] { DerivativeStage(rec, c, curve, maxRiseOn, rows, derivatives); })) {
        return false;
      }
      const PeakSearchResult* peak = FoundOrNull(pressurePeaks[static_cast<size_t>(c)]);
      if (statisticsOn && !RunStage(trap, times, kStageStatistics, [&] { PeakPressureStage(rec, c, curve, peak); })) {
        return false;
      }
    }
    if (heatReleaseOn &&
        !ReplayCylinders(trap, times, kStageHeatRelease, cylinders, burnFailures, heatReleaseStage, [&](int32_t k) {
          if (burnsAsking[static_cast<size_t>(k)] != 0 &&
              !RunStage(trap, times, kStageHeatRelease, [&] { heatReleaseStage(k); })) {
            return false;
          }
          return !statisticsOn || RunStage(trap, times, kStageStatistics, [&] {
            BurnPointStatistics(cycle, k, burns[static_cast<size_t>(k)].userReached);
          });
        })) {
      return false;
    }
    for (int32_t c = 0; windowMeanPressures && c < cylinders; ++c) {
      if (!RunStage(trap, times, kStageMeanPressures,
                    [&] { MeanPressureStage(rec, summary, c, curves[static_cast<size_t>(c)], meanPressures); })) {
        return false;
      }
    }
  }
  for (int32_t c = 0; !sideBySide && c < cylinders; ++c) {
    const std::span<const double> curve = curves[static_cast<size_t>(c)];
    if (knockOn) {
      if (!RunStage(trap, times, kStageKnock, [&] { KnockStage(rec, c, curve, rows); })) return false;
      if (statisticsOn && !RunStage(trap, times, kStageStatistics, [&] { KnockStatistics(cycle, c); })) return false;
    }
    if (derivativeOn && !RunStage(trap, times, kStageDerivative,
                                  [&] { DerivativeStage(rec, c, curve, maxRiseOn, rows, derivatives); })) {
      return false;
    }
    if (statisticsOn && !RunStage(trap, times, kStageStatistics, [&] { PeakPressureStage(rec, c, curve); })) return false;
    if (heatReleaseOn) {
      HeatReleaseResult burn;
      if (!RunStage(trap, times, kStageHeatRelease, [&] {
            SmoothForHeatRelease(curve, c, rec.Resolution, smoothed);
            burn = Thermodynamik(smoothed, c, rec, summary, rows);
            summary.CombustionDuration[c] = summary.CombustionEnd[c] - summary.CombustionStart[c];
          })) {
        return false;
      }
      if (statisticsOn &&
          !RunStage(trap, times, kStageStatistics, [&] { BurnPointStatistics(cycle, c, burn.userReached); })) {
        return false;
      }
    }
    if (windowMeanPressures && !RunStage(trap, times, kStageMeanPressures,
                                         [&] { MeanPressureStage(rec, summary, c, curve, meanPressures); })) {
      return false;
    }
  }

  const struct {
    const BoundedArray<double>* table;
    bool on;
    int stage;
  } tables[] = {
      {&rec.LowPassCurves, knockOn, kStageKnock},
      {&rec.HighPassCurves, knockOn, kStageKnock},
      {&rec.DerivativeCurves, derivativeOn, kStageDerivative},
      {rec.QHCurves.ArrayIf<double>(), heatReleaseOn, kStageHeatRelease},
      {rec.IHCurves.ArrayIf<double>(), heatReleaseOn, kStageHeatRelease},
  };
  // Every table kept whole is written in one batch of sample ranges, each table's time going to its
  // stage; a table not kept whole is written row by row on this thread first.
  static StageBatch flushes;
  static std::array<RowWriter::TablePass, std::size(tables)> passes;
  std::array<bool, std::size(tables)> inBatch{};
  flushes.Clear();
  for (size_t t = 0; t < std::size(tables); ++t) {
    if (!tables[t].on || tables[t].table == nullptr) continue;
    inBatch[t] = rows.PrepareTablePass(*tables[t].table, passes[t]);
    if (inBatch[t]) {
      flushes.Add(tables[t].stage, passes[t].Ranges(), [&pass = passes[t]](size_t k) { pass.WriteRange(k); });
    } else if (!RunStage(trap, times, tables[t].stage, [&] { rows.FlushTable(*tables[t].table); })) {
      return false;
    }
  }
  flushes.Run(times);
  for (size_t t = 0; t < std::size(tables); ++t) {
    if (inBatch[t]) rows.ForgetTable(*tables[t].table);
  }

  if (xmepOn && !RunStage(trap, times, kUntimed, [&] { CylinderMeanPressureStatistics(rec, summary); })) return false;
  for (int32_t n = 0; n < MotorData().AdditionalChannels; ++n) {
    bool used = false;
    if (!RunStage(trap, times, kUntimed, [&] { used = BerechnungsParameter().SoiUse[n] != 0.0F; })) return false;
    const auto row = static_cast<size_t>(cylinders + n);
    if (row >= curves.size()) return false;
    const InjectionTiming* found = FoundOrNull(injections[static_cast<size_t>(n)]);
    if (used && !RunStage(trap, times, kStageInjection, [&] { InjectionStage(rec, n, curves[row], found); })) return false;
  }
  if (statisticsOn && !RunStage(trap, times, kStageStatistics, [&] {
        AdditionalChannelAverages(cycle, curves, FoundOrNull(channelMeans));
      })) {
    return false;
  }

  calculation.Completed();
  RunStage(trap, times, kUntimed, [&] { ReportStageTimes(times); });
  return true;
}

}  // namespace

void Berechnungen(int32_t cycle, bool trapErrors) { Berechnungen(cycle, FreshCurves{}, trapErrors); }

void Berechnungen(int32_t cycle, FreshCurves fresh, bool trapErrors) {
  if (!trapErrors) {
    Calculate(cycle, fresh, false);
    return;
  }
  try {
    Calculate(cycle, fresh, true);
  } catch (...) {
    // The stages hand their failures to the error handler; nothing leaves the calculations.
  }
}

const StageTimes& LastStageTimes() { return LastTimes(); }

}  // namespace ignova
