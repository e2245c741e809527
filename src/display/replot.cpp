/*
 * Brings one cycle's data into the open display windows, one channel at a time. RePlotData walks
 * the layouts and hands each open window to Refresh::Window, which prepares the x values and then
 * fills curves, result charts or table rows, depending on the window type. Plots and rows are
 * found by name: a result-name prefix plus the 1-based channel number. Each piece of work runs as
 * a RefreshStep, which decides whether a failure skips that piece or ends the whole refresh. False
 * handed up through the methods means the refresh has ended, so no later window and no status text
 * is written.
 */
#include "display/replot.h"

#include "display/channel_captions.h"
#include "display/display_hooks.h"
#include "display/layout_registry.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace ignova {

namespace {

constexpr int32_t kNotSupported = 438;       // object does not support the operation
constexpr int32_t kGraphRefused = 20018;
constexpr int32_t kNoSuchControl = 340;      // control-array element does not exist
constexpr int32_t kObjectNotSet = 91;
constexpr int32_t kGraphSkipped = 30002;
constexpr int kKindCount = 100;

// A depth rather than a flag: if a refresh starts inside another one, the end of the inner one
// still leaves the outer one marked as active.
int& ActiveDepth() {
  static int depth = 0;
  return depth;
}

// The destructor lowers the depth on every way out of RePlotData, including the early return when
// a window ends the refresh and an exception passing through.
struct ActiveScope {
  ActiveScope() { ++ActiveDepth(); }
  ~ActiveScope() { --ActiveDepth(); }
};

[[noreturn]] void OutOfRange() { throw Error(err::kSubscriptOutOfRange, "Subscript out of range"); }
[[noreturn]] void InvalidArgument() { throw Error(err::kInvalidProcedureCall, "Invalid procedure call or argument"); }

// Next goes on with the step that follows, whether this one succeeded or was skipped. End makes
// the callers return false up to RePlotData.
enum class Flow { Next, End };

// One step of the refresh under its failure rules.
template <typename Step>
Flow RefreshStep(Step&& step) {
  // The loop repeats only for answer 4 of the central handler. A step can therefore run again from
  // its beginning and must not depend on having run only once.
  for (;;) {
    try {
      step();
      return Flow::Next;
    } catch (const std::exception& e) {
      const int32_t n = ErrorNumber(e);
      if (n == kNotSupported || n == kGraphRefused) return Flow::End;
      if (n == err::kSubscriptOutOfRange || n == kNoSuchControl || n == err::kInvalidProcedureCall ||
          n == kObjectNotSet || n == kGraphSkipped) {
        return Flow::Next;
      }
      // Tested before HandleError, so in this case the failure is only written as a message and no
      // answer is waited for.
      if (DisplayHook().remoteStarted()) {
        // A non-negative number gets a leading blank where a minus sign would stand: 13 gives
        // "ErrorNr:  13", -5 gives "ErrorNr: -5".
        AddMessage("ClsMessen RePlotData ErrorNr: " + std::string(n >= 0 ? " " : "") + std::to_string(n), true);
        return Flow::End;
      }
      const int16_t answer = HandleError("ClsMessen RePlotData", e);
      if (answer == 4) continue;
      if (answer == 5) return Flow::Next;
      return Flow::End;
    }
  }
}

// The result-name prefixes of this refresh; a kind without a name has none.
struct Prefixes {
  // Pointers into ResultNames, not copies, taken once when the Refresh is constructed. The names
  // have to stay in place as long as the Refresh lives.
  std::array<const std::string*, kKindCount> byKind{};
  Prefixes() {
    const BoundedArray<std::string>& names = MessParameter().ResultNames;
    for (int k = 0; k < kKindCount; ++k) byKind[k] = names.Has(k) ? &names[k] : nullptr;
  }
  // True when `name` is the prefix of `kind` followed by `suffix`.
  bool Matches(std::string_view name, int kind, std::string_view suffix) const {
    const std::string* p = byKind[kind];
    if (p == nullptr) return false;
    // The length test keeps prefix and suffix from overlapping and allows nothing between them.
    // With prefix "Pmax" and suffix "1", "Pmax1" matches, while "Pmax11" has six characters
    // instead of five and does not.
    return name.size() == p->size() + suffix.size() && name.starts_with(*p) && name.ends_with(suffix);
  }
};

// Row `row` of a (channel, sample) array, at most `limit` samples (all when negative).
void CopyRow(const BoundedArray<double>& a, int32_t row, int32_t limit, std::vector<double>& out) {
  // Both exceptions thrown here carry numbers that RefreshStep skips, so a missing row costs one
  // plot and not the refresh.
  if (a.Rank() != 2) OutOfRange();
  const int32_t rows = a.Count(0);
  // `row` is given in the array's own bounds; subtracting the lower bound makes it a zero-based
  // offset.
  const int32_t r = row - a.Lower(0);
  if (r < 0 || r >= rows) OutOfRange();
  int32_t n = a.Count(1);
  if (limit >= 0) {
    if (limit > n) InvalidArgument();  // the head is longer than the row
    n = limit;
  }
  out.resize(static_cast<size_t>(n));
  const double* data = a.data();
  // The first index runs fastest in memory, so neighbouring samples of a row lie `rows` elements
  // apart. With 4 rows and r = 1 the elements read are 1, 5, 9 and so on.
  for (int32_t j = 0; j < n; ++j) out[j] = data[r + static_cast<size_t>(j) * rows];
}

const BoundedArray<double>& DoubleArray(const Variant& v) {
  // A Variant that holds no array of doubles counts as a subscript error, so the curve is skipped
  // like one with a missing row.
  const BoundedArray<double>* a = v.ArrayIf<double>();
  if (a == nullptr) OutOfRange();
  return *a;
}

// An empty value is charted as 0, so the chart still gets its point. Text that cannot be parsed,
// or another non-numeric value, throws and the point is left out.
double NumberForChart(const Variant& v) {
  if (v.IsEmpty()) return 0;
  if (!v.IsNumeric()) {
    const std::optional<double> parsed = v.IsText() ? ParseVariantNumber(*v.TextIf()) : std::nullopt;
    if (!parsed) InvalidArgument();
    return *parsed;
  }
  return v.ToDouble();
}

// `channel` is 1-based and the arrays are read at channel - 1. The values may be stored as float,
// double or Variant; any other content throws, which skips the plot or row.
double AcquisitionValue(const CycleRecord& record, int32_t channel) {
  const Variant& values = record.AQChannelValues;
  if (const auto* f = values.ArrayIf<float>()) return (*f)[channel - 1];
  if (const auto* d = values.ArrayIf<double>()) return (*d)[channel - 1];
  if (const auto* v = values.ArrayIf<Variant>()) return NumberForChart((*v)[channel - 1]);
  OutOfRange();
}

// The acquisition channel an "SLMMOD" row or plot shows: the one its element's result kind names (kinds
// 51 to 74 are the acquisition channels 1 to 24). The name alone cannot tell "SLMMOD1" on channel 21
// from "SLMMOD12" on channel 1.
int32_t AcquisitionChannelOf(const DisplayLayout& layout, int32_t element) {
  if (layout.Channels.Rank() != 1 || !layout.Channels.Has(element)) OutOfRange();
  // Kind 51 gives channel 1 and kind 62 gives channel 12. A kind of 50 or less gives a number
  // below 1 and is rejected, because it names no acquisition channel.
  const int32_t c = layout.Channels[element].ResultKind - 50;
  if (c < 1) InvalidArgument();
  return c;
}

// Carries one refresh request through all windows, with sample buffers that are reused from plot
// to plot. Window must run first for each display window, because it sets record_, suffix_ and
// xData_, which the private methods read.
class Refresh {
 public:
  Refresh(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType)
      : cycle_(cycle), mode_(mode), layoutName_(layoutName), windowType_(windowType) {}

  // False when the refresh ended.
  bool Window(DisplayWindow& w, const DisplayLayout& layout);

 private:
  bool CurvePlots(GraphModel& graph, int32_t n);
  bool ResultPlots(GraphModel& graph, const DisplayLayout& layout, int32_t n);
  bool TableRows(DisplayWindow& w, const DisplayLayout& layout, int32_t n);
  // With no cycle recorded yet the value starts the chart of plot `p`; afterwards each call
  // appends to it.
  void Chart(GraphModel& graph, int p, double value) {
    if (CyclesRecorded() == 0) {
      graph.ChartStart(p, value);
    } else {
      graph.ChartAppend(p, value);
    }
  }

  int32_t cycle_;
  int32_t mode_;
  // A reference to the caller's string, which must outlive this object.
  const std::string& layoutName_;
  int32_t windowType_;
  // Set by Window for the window in hand; it points into the cycle buffer and is not kept across
  // windows.
  const CycleRecord* record_ = nullptr;
  Prefixes prefixes_;
  std::vector<double> x_;
  std::vector<double> y_;
  // Views either the angle axis or x_. While it views x_, that buffer must not be resized, which
  // is why the curves are copied into the separate y_.
  std::span<const double> xData_;
  std::string suffix_;
};

bool Refresh::Window(DisplayWindow& w, const DisplayLayout& layout) {
  // Looked up per window: messages let run between windows may have rebuilt the cycle buffer.
  if (cycle_ >= static_cast<int32_t>(Cycles().size())) return false;
  record_ = &Cycles()[cycle_];
  const int16_t t = layout.WindowType;
  const int32_t channels = MotorData().CylinderCount + MotorData().AdditionalChannels;
  for (int32_t n = 0; n < channels; ++n) {
    // A window that fails the filter returns true, since only this window is left out and the
    // refresh goes on. Window type 4 and an empty layout name each switch off their half of the
    // test.
    if (mode_ == kReplotFiltered &&
        ((t != windowType_ && windowType_ != 4) || (layout.Name != layoutName_ && !layoutName_.empty()))) {
      return true;
    }
    // Channels count from 0 in the code but from 1 in plot names and row tags, so n = 0 looks for
    // names ending in "1".
    suffix_ = std::to_string(n + 1);
    // Emptied for each channel, so a failed or unneeded x step cannot leave the previous channel's
    // values in use.
    xData_ = {};
    if (RefreshStep([&] {
          if (t == 1) {
            xData_ = VolumeTables().AngleAxis.values();
          } else if (t == 2) {
            // Volumes are looked up by cylinder, and an additional channel borrows row 0. With 4
            // cylinders and 2 additional channels, n = 4 and n = 5 are both drawn over the volume
            // of the first cylinder.
            CopyRow(VolumeTables().VolumeTable, n < MotorData().CylinderCount ? n : 0, -1, x_);
            xData_ = x_;
          }
        }) == Flow::End) {
      return false;
    }
    // ResultPlots adds a point to a chart each time it handles a plot, so these modes must leave
    // before it.
    if ((mode_ == kReplotChosen || mode_ == kReplotCursor) && t == 5) continue;
    if (t == 1 || t == 2 || t == 5) {
      GraphModel* graph = w.Graph();
      if (graph == nullptr) continue;
      if (!(t == 5 ? ResultPlots(*graph, layout, n) : CurvePlots(*graph, n))) return false;
      // Done after the curves of the channel are in place, so the cursor display works on the new
      // data.
      if (graph->CursorCount() > 0) {
        if (RefreshStep([&] { DisplayHook().refreshCursorInfo(*graph); }) == Flow::End) return false;
      }
    } else if (t == 6) {
      if (!TableRows(w, layout, n)) return false;
    }
  }
  return true;
}

// Finds the kind of each plot from its name and gives it channel n's curve. Plots of other
// channels match nothing here and are filled when Window calls again with their n.
bool Refresh::CurvePlots(GraphModel& graph, int32_t n) {
  static constexpr std::array<int, 9> kCurveKinds = {0, 1, 2, 3, 4, 5, 6, 7, 9};
  const MessParameterRecord& mp = MessParameter();
  const int32_t points = VolumeTables().WindowPoints;
  const int plots = static_cast<int>(graph.Plots().size());
  for (int p = 0; p < plots; ++p) {
    const std::string& name = graph.Plots()[p].name;
    int kind = -1;
    for (int k : kCurveKinds) {
      // The speed plot carries no channel number, so its name must equal the bare prefix. It
      // therefore matches for every n, not just for one channel.
      if (prefixes_.Matches(name, k, k == kind::kSpeed ? std::string_view() : std::string_view(suffix_))) {
        kind = k;
        break;
      }
    }
    if (kind < 0) continue;
    const Flow flow = RefreshStep([&] {
      switch (kind) {
        case 0:
        case 9: CopyRow(record_->Curves, n, -1, y_); break;
        case 1:
          // Returning from the step while the calculation is switched off leaves the plot with the
          // data it already has; it is not cleared.
          if (!mp.DerivativeOn.NumberOr(0) && !mp.MaxPressureRiseOn.NumberOr(0)) return;
          // The calculated curves are cut to the window's number of points. A stored row shorter
          // than that throws in CopyRow, and the plot is skipped.
          CopyRow(record_->DerivativeCurves, n, points, y_);
          break;
        case 2:
          if (!mp.HeatReleaseOn) return;
          CopyRow(DoubleArray(record_->IHCurves), n, points, y_);
          break;
        case 3:
          if (!mp.HeatReleaseOn) return;
          CopyRow(DoubleArray(record_->QHCurves), n, points, y_);
          break;
        case 4:
          if (!mp.KnockOn) return;
          CopyRow(record_->LowPassCurves, n, points, y_);
          break;
        case 5:
          if (!mp.KnockOn) return;
          CopyRow(record_->HighPassCurves, n, points, y_);
          break;
        case 6: CopyRow(VolumeTables().VolumeTable, n, -1, y_); break;
        // Takes the last row of the array whatever n is, unlike the other cases.
        case 7: CopyRow(record_->Curves, record_->Curves.Upper(0), -1, y_); break;
        default: return;
      }
      // y_ is filled afresh by CopyRow before every hand-over, so nothing depends on what this
      // call leaves in it.
      graph.PlotXvsYTaking(p, xData_, y_);
    });
    if (flow == Flow::End) return false;
  }
  return true;
}

bool Refresh::ResultPlots(GraphModel& graph, const DisplayLayout& layout, int32_t n) {
  const int plots = static_cast<int>(graph.Plots().size());
  for (int p = 0; p < plots; ++p) {
    const std::string& name = graph.Plots()[p].name;
    int kind = -1;
    for (int k = 10; k <= 81; ++k) {
      // Kinds 51 to 74 are left out because acquisition plots are recognised by their "SLMMOD"
      // name below.
      if (k == 42 || (k > 50 && k < 75)) continue;
      if (prefixes_.Matches(name, k, suffix_)) {
        kind = k;
        break;
      }
    }
    // Stays Next for a plot that belongs to another channel. Acquisition plots are handled only in
    // the pass n = 0, so each gets one point per refresh and not one per channel.
    Flow flow = Flow::Next;
    if (kind >= 0) {
      flow = RefreshStep([&] {
        const Variant v = DisplayHook().getResultValue(static_cast<int16_t>(kind), n, cycle_);
        Chart(graph, p, NumberForChart(v));
      });
    } else if (n == 0 && name.starts_with("SLMMOD")) {
      // The window has one plot per element, in the order of the elements.
      flow = RefreshStep([&] { Chart(graph, p, AcquisitionValue(*record_, AcquisitionChannelOf(layout, p))); });
    }
    if (flow == Flow::End) return false;
  }
  return true;
}

bool Refresh::TableRows(DisplayWindow& w, const DisplayLayout& layout, int32_t n) {
  // Read once per pass; the position in this list is the row number that ShowValue expects.
  const std::vector<std::string> tags = w.RowTags();
  for (int32_t k = 0; k < layout.ChannelCount; ++k) {
    const Flow flow = RefreshStep([&] {
      // A record can name more channels than the window has rows. The number thrown is one that
      // RefreshStep skips, so the surplus elements are passed over.
      if (k >= static_cast<int32_t>(tags.size())) throw Error(kNoSuchControl, "Control array element does not exist");
      const std::string& tag = tags[k];
      if (tag.starts_with("SLMMOD")) {
        if (n != 0) return;
        const Variant value(AcquisitionValue(*record_, AcquisitionChannelOf(layout, k)));
        w.ShowValue(k, "000.000", value, cycle_, mode_);
        return;
      }
      // Reads the channel from the last one or two characters of the tag. A tag ending in "12"
      // matches n = 1 through "2" and n = 11 through "12". Both passes write the same value,
      // because it is fetched with the row's own channel and not with n.
      const auto endsWithChannel = [&](size_t digits) {
        if (tag.size() < digits) return false;
        const std::optional<double> v = ParseVariantNumber(std::string_view(tag).substr(tag.size() - digits));
        return v && *v == n + 1;
      };
      if (!endsWithChannel(1) && !endsWithChannel(2)) return;
      const DisplayChannel& channel = layout.Channels[k];
      // The record counts channels from 1 and the hook from 0, as in ResultPlots.
      const Variant v = DisplayHook().getResultValue(channel.ResultKind, channel.ChannelNumber - 1, cycle_);
      w.ShowValue(k, "000.000", v, cycle_, mode_);
    });
    if (flow == Flow::End) return false;
  }
  return true;
}

}  // namespace

bool DisplayRefreshActive() { return ActiveDepth() > 0; }

// `cycle` only decides whether the average text is shown; the numbers come from CurrentCycle. With
// current cycle 4 and 9 recorded, the text ends in "5 (10)" when the Average button is enabled and
// debug mode is off. With the button disabled the bracket appears only in debug mode.
std::string CycleStatusText(int32_t cycle) {
  if (cycle == MessParameter().ScopeBuffer) return GetText(60046);
  const bool debug = Settings().DebugMode;
  const std::string recorded = " (" + std::to_string(CyclesRecorded() + 1) + ")";
  const std::string prefix = GetText(5031) + ". ";
  if (!Controls().ButtonEnabled("Average")) {
    return prefix + std::to_string(CurrentCycle() + 1) + (debug ? recorded : "");
  }
  if (!debug) return prefix + std::to_string(CurrentCycle() + 1) + recorded;
  // In debug mode the cycle number stored in the record replaces the position in the buffer.
  return prefix + std::to_string(Cycles()[CurrentCycle()].CycleNumber + 1) + recorded;
}

void RePlotData(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType, bool noStatus) {
  if (!Program().ScopeVisible) return;
  if (cycle < 0 || cycle >= static_cast<int32_t>(Cycles().size())) return;
  // A record with a sample step below 1 is not drawn, and the status text stays as it was.
  if (Cycles()[cycle].SampleStep < 1) return;
  ActiveScope active;

  Refresh refresh(cycle, mode, layoutName, windowType);
  // Fixed before the loop, so layouts added by messages in the meantime are not visited in this
  // refresh.
  const int32_t upper = static_cast<int32_t>(Layouts().size()) - 1;
  for (int32_t i = 0; i <= upper; ++i) {
    Program().DisplaysRefreshed = true;
    DisplayWindow* w = FindLayout(i);
    if (w != nullptr) {
      const std::optional<int32_t> tag = w->TagIndex();
      const std::vector<DisplayLayout>& layouts = Layouts();
      // The window's own tag, not i, selects its record, so it is checked against the current size
      // before use.
      if (tag && *tag >= 0 && *tag < static_cast<int32_t>(layouts.size())) {
        if (!refresh.Window(*w, layouts[*tag])) return;
      }
    }
    // Other code can run here and change windows, records or cycles. Nothing looked up in one pass
    // may be used in the next, which is why the window and the layouts are fetched again each
    // time.
    LetMessagesRun();
    // The messages may have removed records; the loop never reads past the array.
    if (upper >= static_cast<int32_t>(Layouts().size())) break;
  }
  if (!noStatus) {
    // The result is ignored because nothing follows. Leaving the loop by `break` still reaches
    // this text, while a refresh ended by a window does not.
    RefreshStep([&] { Controls().SetPanelText(2, CycleStatusText(cycle)); });
  }
}

}  // namespace ignova
