/*
 * Renders the widget with its children and converts the result to an image.
 */
#include "display/ui/window_capture.h"

#include <QPixmap>
#include <QWidget>

namespace ignova {

QImage CaptureWindow(QWidget& window) { return window.grab().toImage(); }

}  // namespace ignova
