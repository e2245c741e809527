/*
 * Turns a layout record into the axes and plots of a window's graph model. The window type selects
 * the X axis setup; after that each channel adds a Y axis, names it and adds a plot that finds the
 * axis again by that name, so naming must come before plotting. Settings are applied in small
 * separately skipped steps, so one failure does not cost the others. Start values that a
 * logarithmic axis cannot show are raised and written back to the record, which keeps record and
 * graph in agreement.
 */
#include "display/graph_setup.h"

#include "display/channel_captions.h"
#include "display/skip_failures.h"
#include "params/parameter_records.h"
#include "shell/texts.h"

namespace ignova {

namespace {

constexpr int kDesignXAxis = 0;  // the axis "XAxis" every new graph has

// The minor grid depends on the major one: a record with MajorGrid 0 and MinorGrid 1 shows no grid
// at all.
void SetGrids(GraphAxis& axis, const DisplayLayout& record) {
  axis.majorGrid = record.MajorGrid != 0;
  axis.minorGrid = axis.majorGrid && record.MinorGrid != 0;
}

void SetGridColors(GraphAxis& axis) {
  axis.majorGridColor = kMajorGridColor;
  axis.minorGridColor = kMinorGridColor;
}

void ColorAxis(GraphAxis& axis, int32_t color) {
  axis.labelColor = color;
  axis.captionColor = color;
  axis.majorTickColor = color;
  axis.minorTickColor = color;
}

void ConfigureCurveXAxis(DiagramWindow& window, DisplayLayout& record, int32_t index) {
  GraphModel& graph = window.Model();
  const bool overVolume = record.WindowType == 2;
  SkipOnFailure([&] {
    GraphAxis& x = graph.EditAxis(kDesignXAxis);
    x.minimum = record.XStart;
    x.maximum = record.XEnd;
  });
  SkipOnFailure([&] { graph.EditAxis(kDesignXAxis).name = kXAxisName; });
  SkipOnFailure([&] { graph.EditAxis(kDesignXAxis).caption = GetText(overVolume ? 5005 : 5004); });
  SkipOnFailure([&] { SetGrids(graph.EditAxis(kDesignXAxis), record); });
  if (overVolume) {
    SkipOnFailure([&] {
      GraphAxis& x = graph.EditAxis(kDesignXAxis);
      x.logarithmic = record.LogScale != 0;
      // A logarithmic axis has no place for zero or negative values, so an XStart of 0 becomes
      // 0.01. The copy back to the record runs after the correction and therefore stores the value
      // the axis really uses.
      if (x.logarithmic) {
        if (x.minimum <= 0) x.minimum = 0.01;
        record.XStart = static_cast<float>(x.minimum);
      }
    });
    graph.SetParametric(true);
  }
  SkipOnFailure([&] { SetGridColors(graph.EditAxis(kDesignXAxis)); });
  SkipOnFailure([&] { graph.EditAxis(kDesignXAxis).discrete = false; });
  if (record.WindowType == 1) {
    window.SetTag(std::to_string(index));
    SkipOnFailure([&] {
      // The span comes from the axis as it was set above, not from the record: a range of -360 to
      // 360 gives 720.
      const GraphAxis& x = graph.Axes()[kDesignXAxis];
      window.SetXAxis("", x.maximum - x.minimum);
    });
  }
}

// The axis covers the whole cycle buffer, for example 1 to 100 for a ScopeBuffer of 100.
// FillWindows may later shorten it to the cycles recorded.
void ConfigureCyclesXAxis(DiagramWindow& window, const DisplayLayout& record) {
  GraphModel& graph = window.Model();
  const int16_t buffer = MessParameter().ScopeBuffer;
  SkipOnFailure([&] { graph.SetChartLength(buffer); });
  SkipOnFailure([&] { graph.EditAxis(kDesignXAxis).name = kXAxisName; });
  SkipOnFailure([&] {
    GraphAxis& x = graph.EditAxis(kDesignXAxis);
    x.minimum = 1;
    x.maximum = buffer;
    x.autoScale = false;
  });
  SkipOnFailure([&] { graph.EditAxis(kDesignXAxis).caption = GetText(5008); });
  SkipOnFailure([&] { SetGrids(graph.EditAxis(kDesignXAxis), record); });
  SkipOnFailure([&] { SetGridColors(graph.EditAxis(kDesignXAxis)); });
}

}  // namespace

void ConfigureXAxis(DiagramWindow& window, DisplayLayout& record, int32_t index) {
  switch (record.WindowType) {
    case 1:
    case 2:
      // The curve axes take the range of the record; a diagram's fixed X range is never rescaled to data.
      SkipOnFailure([&] { window.Model().EditAxis(kDesignXAxis).autoScale = false; });
      ConfigureCurveXAxis(window, record, index);
      break;
    case 5: ConfigureCyclesXAxis(window, record); break;
    default: break;
  }
}

// The axis called `name` must already exist, because the plot is tied to it by lookup. AddPlot
// itself is not a skipped step, so its failure reaches the caller.
int AddNamedPlot(GraphModel& graph, const std::string& name, int32_t color) {
  const int p = graph.AddPlot();
  SkipOnFailure([&] {
    GraphPlot& plot = graph.EditPlot(p);
    plot.name = name;
    plot.lineColor = color;
  });
  SkipOnFailure([&] {
    const int y = graph.FindAxis(name);
    graph.EditPlot(p).yAxis = y;
    ColorAxis(graph.EditAxis(y), color);
  });
  SkipOnFailure([&] { graph.EditPlot(p).xAxis = graph.FindAxis(kXAxisName); });
  return p;
}

void AddDiagramChannel(DiagramWindow& window, DisplayLayout& record, int32_t k) {
  GraphModel& graph = window.Model();
  DisplayChannel& channel = record.Channels[k];
  const int y = graph.AddAxis();
  SkipOnFailure([&] {
    // Channel numbers count from 1 and the colour array from 0, so channel 3 reads element 2. The
    // colour is settled first because the plot at the end uses it.
    if (channel.Color == 0) channel.Color = MessParameter().ChannelColor[channel.ChannelNumber - 1].ToInt32();
  });
  std::string name;
  SkipOnFailure([&] {
    name = DiagramElementName(channel);
    graph.EditAxis(y).name = name;
  });
  SkipOnFailure([&] { graph.EditAxis(y).caption = DiagramAxisCaption(channel); });
  SkipOnFailure([&] {
    GraphAxis& axis = graph.EditAxis(y);
    axis.autoScale = channel.Autoscale;
    axis.visible = channel.AxisVisible;
  });
  SkipOnFailure([&] {
    GraphAxis& axis = graph.EditAxis(y);
    // Only element 0 draws grid lines; several Y axes with different scales would otherwise
    // overlay their grids.
    axis.majorGrid = k == 0 && record.MajorGrid != 0;
    axis.minorGrid = axis.majorGrid && record.MinorGrid != 0;
  });
  SkipOnFailure([&] { graph.EditAxis(y).logarithmic = record.LogScale > 0 && record.WindowType == 2; });
  SkipOnFailure([&] { SetGridColors(graph.EditAxis(y)); });
  SkipOnFailure([&] {
    GraphAxis& axis = graph.EditAxis(y);
    // An automatic axis ignores YMin and YMax. For a fixed one the logarithmic flag must already
    // be set, since the check below reads it: a YMin of -2 becomes 0.1 on a logarithmic axis and
    // stays -2 on a linear one.
    if (axis.autoScale) return;
    axis.minimum = channel.YMin;
    axis.maximum = channel.YMax;
    if (axis.logarithmic && axis.minimum <= 0) {
      axis.minimum = 0.1;
      channel.YMin = static_cast<float>(axis.minimum);
    }
  });
  SkipOnFailure([&] { AddNamedPlot(graph, name, channel.Color); });
}

// The channel is read-only here, so unlike in a diagram a Color of 0 is used as it stands and no
// default is looked up.
void AddBarChannel(GraphModel& graph, const DisplayChannel& channel) {
  std::string name;
  const int axis = graph.AddAxis();
  SkipOnFailure([&] {
    name = BarElementName(channel);
    graph.EditAxis(axis).name = name;
  });
  const int p = graph.AddPlot();
  SkipOnFailure([&] {
    GraphPlot& plot = graph.EditPlot(p);
    plot.name = name;
    plot.lineColor = channel.Color;
  });
  SkipOnFailure([&] {
    const int y = graph.FindAxis(name);
    graph.EditPlot(p).yAxis = y;
    ColorAxis(graph.EditAxis(y), channel.Color);
  });
}

}  // namespace ignova
