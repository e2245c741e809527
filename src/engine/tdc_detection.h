// TDC determination: the engine's TDC detection run (OTBestimmung) and the TDC position of one cycle
// (GetOTPos).
//
// The run is started only by the TDC dialog (StartScope mode 1, through RunHook().otBestimmung) and works
// on that dialog while it lasts: it reads the slider and the stop request and writes the result box,
// the result labels, the progress bar and the graph, all through TdcView, so that it runs and is tested
// without a display. Two methods:
// - cranking: the engine is turned over unfired; each used cycle's pressure maximum of the reference
//   cylinder is a TDC position; their mean plus the loss angle is the TDC value, with min, average, max
//   and standard deviation in the labels;
// - strobe light (channel and loss angle both -99): the slider moves the driver's trigger delay, which
//   drives a strobe light, until the user stops the run; the slider angle is the TDC value.
// Numbers in the dialog use the system locale's decimal separator and are read back with ParseNumber.
#pragma once

#include "calc/array2d.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ignova {

// What the run reads and writes of the TDC dialog.
class TdcView {
 public:
  virtual ~TdcView() = default;

  // Cranking: the progress of used cycles, the curve of the last used cycle, the results.
  virtual void SetProgressMaximum(int32_t maximum) = 0;
  virtual void SetProgressValue(int32_t value) = 0;
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void PlotCurve(const std::vector<double>& curve) = 0;  // over the sample index from 0
  virtual void SetResultLabels(const std::string& minimum, const std::string& average, const std::string& maximum,
                               const std::string& deviation) = 0;

  // The TDC value box (txtOTWert).
  virtual void SetTdcValueText(const std::string& text) = 0;

  // Strobe light: the slider's angle and the angle of one of its steps (one sample), the slider with its
  // step buttons, and the current trigger delay.
  virtual double SliderAngle() = 0;
  virtual double SliderIncrement() = 0;
  virtual void SetStepControlsEnabled(bool enabled) = 0;
  virtual void SetTriggerDelayText(const std::string& text) = 0;
  virtual void SetTriggerDelayVisible(bool visible) = 0;

  // The user asked the run to end: Stop (strobe light), Cancel or the close box (cranking).
  virtual bool StopRequested() = 0;
};

// The dialog installs itself while it is open; nullptr: none (a run then does nothing).
void InstallTdcView(TdcView* view);
TdcView* InstalledTdcView();

// How the run waits; tests replace them to move a test clock instead.
struct TdcWaitHooks {
  std::function<void(int32_t ms)> sleep;           // blocks messages (the pause at the start)
  std::function<void(int32_t ms)> wait;            // WaitMs: messages keep running
  std::function<void()> letMessagesRun;
  TdcWaitHooks();
};
TdcWaitHooks& TdcWaits();

// The dialog's number formats ("0.0", "0.000", "#0.0") with the system locale's decimal separator.
std::string FormatTdcNumber(double value, std::string_view pattern);

// The texts that mean "no result": the TDC value box and the result labels.
inline constexpr char kNoTdcValue[] = "******";
inline constexpr char kNoTdcStatistic[] = "*******";

// GetOTPos: the channel's row of the raw cycle, scaled with its ScaleFactor and ScaleOffset, is the
// curve; the position of its (first) maximum is CycleStartAngle + index × sampleAngle. Failures go to
// the error handler ("ClsMessen GetOTPos"); when the position was not reached it is 0.
void GetOTPos(const Array2D& data, float sampleAngle, int16_t channel, std::vector<double>& curve,
              float& position);

// The statistics of the used positions of a cranking run, after unwrapping.
class TdcPositions {
 public:
  // Adds one cycle's position: a negative one gets CycleEndAngle added; from the second on a position
  // more than 10° above the first loses CycleEndAngle, more than 10° below it gains it.
  void Add(float position, int16_t cycleEndAngle);
  int32_t Used() const { return static_cast<int32_t>(positions_.size()); }
  const std::vector<float>& Positions() const { return positions_; }
  float Minimum() const { return minimum_; }
  float Maximum() const { return maximum_; }
  double Mean() const;       // fails with Error 11 when no position was used
  double Deviation() const;  // population form; 0 unless the variance is above 0

 private:
  std::vector<float> positions_;
  float first_ = 0.0F;
  float minimum_ = 9999999.0F;
  float maximum_ = -9999999.0F;
  float sum_ = 0.0F;
};

// The texts a cranking run shows: the TDC value (mean + loss angle, the mean raised by CycleEndAngle
// when it is negative) and the four labels (the average before that raise).
struct TdcResultTexts {
  std::string tdcValue;
  std::string minimum;
  std::string average;
  std::string maximum;
  std::string deviation;  // "0.125  ( 48 cycles used )"
};
TdcResultTexts CrankingResultTexts(const TdcPositions& positions, float lossAngle, int16_t cycleEndAngle);

// OTBestimmung(channel, loss angle, cycles): the whole run on the installed view; returns when it has
// ended. Failures go to the error handler ("ClsMessen OT-Bestimmung").
void OTBestimmung(int16_t channel, float lossAngle, int32_t& cycles);

}  // namespace ignova
