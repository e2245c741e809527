/*
 * Finds the graph that holds the focus in the active display window, turns it into a pixmap and
 * paints that onto a printer page. One guarded step wraps the whole run, so errors thrown while
 * printing end there. The default printer is looked up only when the caller passes none, through a
 * function that can be replaced by assignment.
 */
#include "display/ui/print_graph.h"

#include "display/ui/display_windows.h"
#include "display/ui/graph_view.h"
#include "shell/errors.h"
#include "shell/prompt.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace ignova {

namespace {

constexpr int32_t kPrinterError = 482;
constexpr double kTwipsPerInch = 1440;

// The graph that has the focus in the active display window; nullptr when the focus is elsewhere.
QWidget* FocusedGraph() {
  QtWindowHost* host = DisplayWindowHost();
  if (host == nullptr || host->Area() == nullptr) return nullptr;
  QMdiSubWindow* active = host->Area()->activeSubWindow();
  if (active == nullptr) return nullptr;
  QWidget* focus = active->focusWidget();
  if (focus == nullptr || focus->objectName().toUpper() != QStringLiteral("CWGRAPH1")) return nullptr;
  return focus;
}

// A printer made here is held by `defaultPrinter`, declared before the painter so that it outlives
// the painter drawing on it.
void Print(QWidget& graph, QPrinter* printer) {
  const QPixmap image = GraphImage(&graph);
  std::unique_ptr<QPrinter> defaultPrinter;
  if (printer == nullptr) {
    const QPrinterInfo info = DefaultPrinterSource()();
    if (info.isNull()) throw Error(kPrinterError, "Printer error: there is no default printer");
    defaultPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer = defaultPrinter.get();
  }
  QPainter painter;
  if (!painter.begin(printer)) throw Error(kPrinterError, "Printer error: the printer refused the job");
  // The printer's own resolution turns twips into dots: at 600 dpi the target is 2000 / 1440 * 600
  // = 833.3 wide and 3000 / 1440 * 600 = 1250 high. The image is stretched to fill it, whatever
  // its proportions.
  const QRectF target(0, 0, kPrintWidthTwips / kTwipsPerInch * printer->logicalDpiX(),
                      kPrintHeightTwips / kTwipsPerInch * printer->logicalDpiY());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, image, QRectF(image.rect()));
  if (!painter.end()) throw Error(kPrinterError, "Printer error: the page could not be printed");
}

}  // namespace

std::function<QPrinterInfo()>& DefaultPrinterSource() {
  static std::function<QPrinterInfo()> source = [] { return QPrinterInfo::defaultPrinter(); };
  return source;
}

void PrintActiveGraph(QPrinter* printer) {
  GuardedStep("ModLayout PrintActiveGraph", [printer] {
    QWidget* graph = FocusedGraph();
    if (graph == nullptr) {
      MsgBox("Keine Grafik zum Drucken ausgewählt");
      return;
    }
    Print(*graph, printer);
  });
}

}  // namespace ignova
