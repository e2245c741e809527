// How the axes of a graph are drawn on the screen: as QCustomPlot draws them, without measuring and laying
// out the axis caption and rebuilding the key of the tick-label cache at every replot, as long as neither
// changed.
#pragma once

class QCPAxis;

namespace ignova {

// Gives `axis` the painter of this file in place of QCustomPlot's own, with all its settings. An axis that
// has it already keeps it.
void InstallAxisPainter(QCPAxis* axis);

}  // namespace ignova
