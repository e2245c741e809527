// The axes and plots of a diagram or bar-chart window, set up from its layout record while the windows
// are built: the X axis by window type, then one Y axis and one plot per channel, named so that the
// refresh finds them again ("XAchse" for the X axis, DiagramElementName for the channels).
//
// Each step that fails is skipped without a report; the graph then lacks what the step would have set.
#pragma once

#include "display/display_window.h"
#include "params/layout_records.h"

#include <cstdint>
#include <string>

namespace ignova {

inline constexpr const char* kXAxisName = "XAchse";

// The X axis for window types 1 (crank angle), 2 (volume) and 5 (cycles); other types keep the designed
// axis. May update the record's XStart (logarithmic volume axis). `index` is the record index, which a
// crank-angle window takes as its Tag before its tick spacing is chosen.
void ConfigureXAxis(DiagramWindow& window, DisplayLayout& record, int32_t index);

// Y axis and plot of channel element k of a diagram window. May update the element's Color (0 becomes the
// channel's default colour) and YMin (fixed logarithmic range).
void AddDiagramChannel(DiagramWindow& window, DisplayLayout& record, int32_t k);

// Axis and plot of a bar-chart channel: names and colours only.
void AddBarChannel(GraphModel& graph, const DisplayChannel& channel);

// Adds a plot named `name` in `color`, tied to the first axis of that name (its labels, caption and ticks
// take the colour) and to the X axis "XAchse". Returns the plot's index.
int AddNamedPlot(GraphModel& graph, const std::string& name, int32_t color);

}  // namespace ignova
