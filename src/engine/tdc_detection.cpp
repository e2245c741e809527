/*
 * Finds the engine's TDC angle for an installed view, either from pressure maxima or from the
 * delay at which the user stops a strobe light. OTBestimmung picks the method. Cranking takes
 * cycles from the driver or the recording, turns the usable ones into positions with GetOTPos,
 * gathers them in TdcPositions and formats the statistics at the end. StrobeLight polls the slider
 * and passes changes to the driver. Both depend on waits that let messages run, since that is how
 * a stop request reaches them.
 */
#include "engine/tdc_detection.h"

#include "calc/analysis_ops.h"
#include "engine/engine_state.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/simulation_recorder.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QLocale>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace ignova {
namespace {

constexpr char kRunSource[] = "ClsMessen OT-Bestimmung";
constexpr char kPositionSource[] = "ClsMessen GetOTPos";
constexpr int32_t kStartPauseMs = 2000;
constexpr int32_t kCrankingWaitMs = 100;
constexpr int32_t kStrobeWaitMs = 50;
constexpr float kUnwrapWindow = 10.0F;

// Not owned: the view must take itself out with InstallTdcView(nullptr) before it is destroyed,
// and must outlive a run, which keeps the pointer it fetched at the start.
TdcView* g_view = nullptr;

// Marks the run as active for as long as it lasts, whichever way it ends.
class ActiveRun {
 public:
  ActiveRun() { EngineState().TdcRunActive = true; }
  ~ActiveRun() { EngineState().TdcRunActive = false; }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};

// One cycle as the run takes it: the raw block, the count (> 0: a cycle to look at) and the clock
// pulses per sample (> 0: usable).
struct TdcCycle {
  Array2D data;
  int32_t count = 0;
  int16_t pulsesPerSample = 0;
};

// Simulation: the next recorded cycle, counted as pass `pass`; the playback wraps round like the scope
// playback does.
TdcCycle RecordedCycle(int32_t pass) {
  const std::vector<SimulationCycle>& rows = CycleInfo();
  int64_t rowCount = PlaybackCycleCount();
  // A playback count outside 1 to the table's size falls back to the whole table, so the modulo
  // below stays within it.
  if (rowCount <= 0 || rowCount > static_cast<int64_t>(rows.size())) rowCount = static_cast<int64_t>(rows.size());
  if (rowCount == 0) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  const int64_t current = std::max<int64_t>(0, CurrentCycle());
  const SimulationCycle& row = rows[static_cast<size_t>(current % rowCount)];
  TdcCycle cycle;
  cycle.data = BlockOfRawTable(row.rawData);
  cycle.pulsesPerSample = row.cycleStatus;
  cycle.count = pass;
  ++CurrentCycle();
  // The position wraps on ScopeBuffer, not on the row count: with 30 rows and a ScopeBuffer of 50
  // it runs from 0 to 50, and position 50 reads row 20.
  if (CurrentCycle() > MessParameter().ScopeBuffer) CurrentCycle() = 0;
  return cycle;
}

TdcCycle DriverCycle() {
  NornRead read = Messen().Driver().ReadCycle();
  TdcCycle cycle;
  cycle.data = std::move(read.block);
  cycle.count = read.count;
  cycle.pulsesPerSample = read.status;
  return cycle;
}

enum class PassOutcome { Used, Skipped, NoCycle, Cancelled };

PassOutcome CrankingPass(TdcView& view, int16_t channel, int32_t pass, TdcPositions& positions) {
  TdcCycle cycle = SimulationMode() ? RecordedCycle(pass) : DriverCycle();
  // The question comes back at each empty read until a first cycle was used; from then on an empty
  // read is simply waited out by the caller.
  if (cycle.count == 0 && positions.Used() == 0) {
    if (MsgBox(GetText(7000), MsgButtons::OkCancel, MsgIcon::Information) == MsgCancel) {
      return PassOutcome::Cancelled;
    }
  }
  if (cycle.count <= 0) return PassOutcome::NoCycle;
  if (cycle.pulsesPerSample <= 0) return PassOutcome::Skipped;
  view.SetProgressValue(positions.Used() + 1);
  // Degrees per sample: 720° with 3600 pulses per cycle and 2 pulses per sample makes 720 / (3600
  // / 2) = 0.4°.
  const double sampleAngle = static_cast<double>(EngineCycle().DegreesPerCycle) /
                             (static_cast<double>(MessParameter().CdmPerCycle) / cycle.pulsesPerSample);
  std::vector<double> curve;
  float position = 0.0F;
  GetOTPos(cycle.data, static_cast<float>(sampleAngle), channel, curve, position);
  view.PlotCurve(curve);
  positions.Add(position, EngineCycle().CycleEndAngle);
  return PassOutcome::Used;
}

void Cranking(TdcView& view, int16_t channel, float lossAngle, int32_t cycles) {
  TdcPositions positions;
  view.SetProgressMaximum(cycles);
  view.SetProgressValue(0);
  view.SetProgressVisible(true);
  if (SimulationMode()) CurrentCycle() = 0;
  int32_t pass = 1;
  while (pass <= cycles) {
    if (view.StopRequested()) return;
    PassOutcome outcome = PassOutcome::Skipped;
    try {
      outcome = CrankingPass(view, channel, pass, positions);
    } catch (const std::exception& e) {
      const int16_t answer = HandleError(kRunSource, e);
      // Retry repeats the same pass number, while Ignore uses the pass up without a position.
      if (answer == MsgRetry) continue;
      if (answer == MsgIgnore) {
        ++pass;
        continue;
      }
      return;
    }
    if (outcome == PassOutcome::Cancelled) return;
    // A pass without a cycle waits too, so that the dialog stays responsive while the engine stands.
    TdcWaits().wait(kCrankingWaitMs);
    // A skipped cycle uses up its pass, so 50 passes with 2 unusable cycles give a mean of 48
    // positions. Without a cycle the pass stays open, and the loop goes on until cycles arrive or
    // the user stops.
    if (outcome != PassOutcome::NoCycle) ++pass;
  }
  // The last wait may have let a stop request in, and a stopped run shows no result.
  if (view.StopRequested()) return;
  if (positions.Used() == 0) {
    // Without a usable cycle there is no mean: reported once, and the fields keep what they showed.
    HandleError(kRunSource, err::kDivisionByZero, "Division by zero");
    return;
  }
  const TdcResultTexts texts = CrankingResultTexts(positions, lossAngle, EngineCycle().CycleEndAngle);
  view.SetTdcValueText(texts.tdcValue);
  view.SetResultLabels(texts.minimum, texts.average, texts.maximum, texts.deviation);
  view.SetProgressVisible(false);
}

// The trigger delay in samples for the slider's angle.
int16_t DelaySamples(float angle, float increment) {
  const double samples = static_cast<double>(angle) / static_cast<double>(increment);
  // A zero increment gives infinity or NaN and ends here. The check after rounding is still
  // needed, as 32767.5 passes this one and then rounds to 32768.
  if (!std::isfinite(samples) || std::fabs(samples) > std::numeric_limits<int16_t>::max() + 0.5) {
    throw Error(err::kOverflow, "Overflow");
  }
  const int64_t rounded = RoundHalfEven(samples);
  if (rounded > std::numeric_limits<int16_t>::max() || rounded < std::numeric_limits<int16_t>::min()) {
    throw Error(err::kOverflow, "Overflow");
  }
  return static_cast<int16_t>(rounded);
}

void StrobeLight(TdcView& view) {
  // The last angle the driver accepted. It starts at 0, so a slider resting at 0 sends nothing.
  float angle = 0.0F;
  view.SetStepControlsEnabled(true);
  view.SetTriggerDelayText(FormatTdcNumber(angle, "0.000"));
  view.SetTriggerDelayVisible(true);
  TdcWaits().letMessagesRun();
  do {
    try {
      const float slider = static_cast<float>(view.SliderAngle());
      if (slider != angle) {
        // Only the value at this check reaches the driver, however often the slider moved since the last.
        Messen().Driver().SetTriggerDelay(DelaySamples(slider, static_cast<float>(view.SliderIncrement())));
        // Must follow the driver call: if that fails, the old angle stays, and the next turn after
        // Retry or Ignore sends the slider's value again.
        angle = slider;
        view.SetTriggerDelayText(FormatTdcNumber(angle, "0.000"));
      }
    } catch (const std::exception& e) {
      const int16_t answer = HandleError(kRunSource, e);
      if (answer != MsgRetry && answer != MsgIgnore) return;
    }
    TdcWaits().wait(kStrobeWaitMs);
  } while (!view.StopRequested());
  view.SetTriggerDelayVisible(false);
  view.SetTdcValueText(FormatTdcNumber(angle, "0.0"));
  TdcWaits().letMessagesRun();
}

}  // namespace

void InstallTdcView(TdcView* view) { g_view = view; }
TdcView* InstalledTdcView() { return g_view; }

TdcWaitHooks::TdcWaitHooks()
    : sleep([](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      wait([](int32_t ms) { WaitMs(ms); }),
      letMessagesRun([] { LetMessagesRun(); }) {}

TdcWaitHooks& TdcWaits() {
  static TdcWaitHooks hooks;
  return hooks;
}

std::string FormatTdcNumber(double value, std::string_view pattern) {
  std::string text = FormatWithPoint(value, pattern);
  const QString point = QLocale().decimalPoint();
  if (point != ".") ReplaceAll(text, ".", point.toStdString());
  return text;
}

void GetOTPos(const Array2D& data, float sampleAngle, int16_t channel, std::vector<double>& curve,
              float& position) {
  position = 0.0F;
  std::vector<double> raw;
  PeakSearchResult peak;
  // The steps build on one another through `raw`, `curve` and `peak`, so their order is fixed.
  RunGuardedSteps(kPositionSource,
                  {
                      [&] { raw = ArrayRow(data, channel); },
                      [&] {
                        const MotorDataRecord& md = MotorData();
                        curve = ArrayLinear(raw, md.ScaleFactor(channel), md.ScaleOffset(channel));
                      },
                      [&] { peak = ArrayPeakSearch(curve); },
                      [&] {
                        // With a start angle of -360, a maximum at index 905 and 0.4° per sample,
                        // the position is -360 + 362 = 2°.
                        position = static_cast<float>(EngineCycle().CycleStartAngle +
                                                      static_cast<double>(peak.maxIndex) * sampleAngle);
                      },
                  });
}

void TdcPositions::Add(float position, int16_t cycleEndAngle) {
  float p = position;
  const auto end = static_cast<float>(cycleEndAngle);
  if (p < 0) p += end;
  // Positions on either side of the cycle's seam are brought together, or their mean would land
  // half a cycle away. With an end angle of 720, a first position of 1 and a second of 719, the
  // second becomes -1 and the mean is 0, not 360. The comparison is with the first position, so
  // the result depends on which came first.
  if (positions_.empty()) {
    first_ = p;
  } else if (p > first_ + kUnwrapWindow) {
    p -= end;
  } else if (p < first_ - kUnwrapWindow) {
    p += end;
  }
  if (p < minimum_) minimum_ = p;
  if (p > maximum_) maximum_ = p;
  positions_.push_back(p);
  sum_ += p;
}

double TdcPositions::Mean() const {
  if (positions_.empty()) throw Error(err::kDivisionByZero, "Division by zero");
  return static_cast<double>(sum_) / static_cast<double>(positions_.size());
}

double TdcPositions::Deviation() const {
  const double mean = Mean();
  double squares = 0;
  for (const float p : positions_) squares += (p - mean) * (p - mean);
  const double variance = squares / static_cast<double>(positions_.size());
  return variance > 0 ? std::sqrt(variance) : 0.0;
}

TdcResultTexts CrankingResultTexts(const TdcPositions& positions, float lossAngle, int16_t cycleEndAngle) {
  const double average = positions.Mean();
  // A mean of -1 with an end angle of 720 and a loss angle of 0.7 shows 719.7 as the TDC value but
  // -1.0 as the average.
  const double mean = average < 0 ? average + cycleEndAngle : average;
  TdcResultTexts texts;
  texts.tdcValue = FormatTdcNumber(mean + lossAngle, "0.0");
  texts.maximum = FormatTdcNumber(positions.Maximum(), "0.0");
  texts.minimum = FormatTdcNumber(positions.Minimum(), "0.0");
  texts.average = FormatTdcNumber(average, "0.0");
  texts.deviation = FormatTdcNumber(positions.Deviation(), "0.000") + "  ( " +
                    FormatTdcNumber(positions.Used(), "0") + " cycles used )";
  return texts;
}

void OTBestimmung(int16_t channel, float lossAngle, int32_t& cycles) {
  TdcView* view = InstalledTdcView();
  if (view == nullptr) return;
  // Declared outside the try block, so the flag is still set while HandleError deals with a
  // failure.
  ActiveRun active;
  try {
    TdcWaits().sleep(kStartPauseMs);
    if (channel == -99 && lossAngle == -99.0F) {
      StrobeLight(*view);
    } else {
      Cranking(*view, channel, lossAngle, cycles);
    }
  } catch (const std::exception& e) {
    HandleError(kRunSource, e);
  }
}

}  // namespace ignova
